#pragma once

// Text the editor could not store, kept beside the library until it is stored. A failed store
// writes one small file per editor into the folder "unsaved-songs" of the data folder; the
// next start offers to put the texts back into the library.
//
// A file is the ChordPro text to store, in the song's own key, after one first line
// "{x_unsaved_song: <id>}" naming the song it belongs to (left out for a song that was never
// stored). The parser drops "x_" directives, so the file also reads as a song by itself.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace mirl {

class AppState;
class SongsRepository;

namespace unsaved_songs {

// The folder beside the library file `databasePath`.
QString folder(const QString &databasePath);
// A new file name in `folder` for one editor.
QString newFile(const QString &databasePath);

// Writes the text for song `id` (none for a new song) to `file`, replacing what was there.
// Never throws: false when it could not be written.
bool keep(const QString &file, std::optional<std::int64_t> id, const QString &source);
// Removes `file` when it exists.
void discard(const QString &file);

struct UnsavedSong
{
    QString file;
    std::optional<std::int64_t> id;
    QString source;
};

// The texts waiting in the folder, oldest first.
QList<UnsavedSong> waiting(const QString &databasePath);

// Stores each text (over its song when that still exists, else as a new song) and removes its
// file. Returns how many were stored. Runs on the library worker.
int restore(SongsRepository &songs, const QList<UnsavedSong> &unsaved);

// At start: when texts are waiting, asks whether to put them back and does so. Answering
// "Not now" leaves them for the next start.
void offerRestore(QWidget *context, AppState &state);

} // namespace unsaved_songs
} // namespace mirl
