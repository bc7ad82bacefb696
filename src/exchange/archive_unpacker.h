#pragma once

#include "exchange/folder_scan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mirl {

// What unpacking left: the folder holding the unpacked files, and every entry that could not
// be written (a full disk, a folder that cannot be made) as a source whose import fails with
// the reason. An import of the unpacked files imports these with them, so its results count
// each entry that was lost:
//
//     const UnpackedArchives unpacked = unpackArchives(archives, QDir::tempPath());
//     const FolderScan scan = walkFolder(unpacked.folder);
//     importer.importSources(scan.sources() + unpacked.unwritten, ...);
struct UnpackedArchives
{
    QString folder;
    ImportSources unwritten;
};

// Writes one unpacked entry: none when written whole, else the reason. A file cut short is
// removed.
using EntryWriter
    = std::function<std::optional<QString>(const QString &path, const QByteArray &bytes)>;
std::optional<QString> writeEntryFile(const QString &path, const QByteArray &bytes);

// Unpacks ZIP archives into a new folder "import-…" inside `parentFolder`; removing that folder
// is the caller's duty. Each archive goes to a sub-folder named after the archive without its
// extension, so its files always sit below the folder's root.
//
// Archives are untrusted: an archive over 50 MiB, one that is not a readable ZIP, and one with
// more than 5,000 file entries or more than 100 MiB of declared entry sizes is skipped whole.
// Entries declared over 1 MiB, with more than 8 path components, whose path leads out of the
// archive's sub-folder (or is absolute or starts with a drive letter), and symbolic links are
// skipped; so is an entry whose bytes run past 1 MiB whatever its header says. Unpacking an
// archive stops once 100 MiB have been written from it. Those are skipped quietly; an entry
// that passes them and cannot be written is listed in `unwritten`. Only failing to make the
// folder throws (ImportSourceError). It blocks: call it off the user-interface thread.
// `write` stores each entry (tests pass one that plays a disk filling up).
UnpackedArchives unpackArchives(const QStringList &archives, const QString &parentFolder,
                                const EntryWriter &write = writeEntryFile);

} // namespace mirl
