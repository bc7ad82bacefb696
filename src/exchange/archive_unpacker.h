#pragma once

#include <QString>
#include <QStringList>

namespace mirl {

// Unpacks ZIP archives into a new folder "import-…" inside `parentFolder` and returns that
// folder; removing it is the caller's duty. Each archive goes to a sub-folder named after the
// archive without its extension, so its files always sit below the returned folder's root.
//
// Archives are untrusted: an archive over 50 MiB, one that is not a readable ZIP, and one with
// more than 5,000 file entries or more than 100 MiB of declared entry sizes is skipped whole.
// Entries declared over 1 MiB, with more than 8 path components, whose path leads out of the
// archive's sub-folder (or is absolute or starts with a drive letter), and symbolic links are
// skipped; so is an entry whose bytes run past 1 MiB whatever its header says. Unpacking an
// archive stops once 100 MiB have been written from it. Only failing to make the folder throws
// (ImportSourceError). It blocks: call it off the user-interface thread.
QString unpackArchives(const QStringList &archives, const QString &parentFolder);

} // namespace mirl
