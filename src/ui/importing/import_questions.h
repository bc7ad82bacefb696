#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace mirl {

class FolderScan;
class SongsRepository;

// "Import this file?" for one file, else "Import 3 files?".
QString confirmOpenedTitle(qsizetype fileCount);

// The base names of the first five files, one per line, "…and 2 more" for the rest, then what
// the import would replace.
QString confirmOpenedMessage(const QStringList &files, int replacingCount);

// How many songs of the library importing `files` would replace: by x_guid, else by title and
// artist, each file read and titled exactly as the import reads it. Reads the files and the
// library and writes nothing; files the import would skip or fail (archives, empty files, files
// over the import limit, unreadable ones) replace nothing. Runs on the library worker.
int countReplacing(SongsRepository &songs, const QStringList &files);

// The folder question: import the scan's folders as playlists (true), as songs only (false),
// or nothing when the dialog is dismissed. A test answers through ModalAnswers (a bool, or an
// invalid QVariant for dismissed).
QFuture<std::optional<bool>> askImportAsPlaylists(QWidget *context, const FolderScan &scan);

} // namespace mirl
