#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace mirl {

class PlaylistsRepository;
class SongsRepository;

// The outcome of one export call. Per-item problems never stop an export; they are listed
// here, one line each.
struct ExportResult
{
    // Song files written (playlist manifests are not counted).
    int exported = 0;
    // "song 12 no longer exists", "playlist 3 no longer exists".
    QStringList skipped;
    // "Title: error", "Playlist/Title: error", "Playlist/playlist.json: error".
    QStringList failed;

    friend bool operator==(const ExportResult &, const ExportResult &) = default;
};

// The export cannot even start or finish: the target folder, the temporary folder or the
// archive cannot be made. The message says which and why.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes songs and playlists of the library out as files: each song as one ChordPro file
// named after its title holding its stored source unchanged, each playlist as a folder of
// numbered ChordPro files with a "playlist.json" manifest.
//
// Every file is written under a temporary name and renamed into place, so a crash never
// leaves a half-written file where a complete one was. Runs where the repositories run (the
// library worker); database errors propagate.
class ExportService
{
public:
    ExportService(SongsRepository &songs, PlaylistsRepository &playlists)
        : m_songs(songs), m_playlists(playlists)
    { }

    // One "<title>.chordpro" per song, in the order given, into `folder` (made with any
    // missing parents). Titles that give the same file name, ignoring case, are told apart
    // with " (2)", " (3)"...; a file of the chosen name already in the folder is replaced.
    // Throws ExportError when the folder cannot be made.
    ExportResult exportSongs(const QList<std::int64_t> &songIds, const QString &folder);

    // One sub-folder per playlist, named after the playlist, holding "01 <title>.chordpro"...
    // in playlist order (as many digits as the song count needs, 2 to 6) and
    // "playlist.json". Playlists whose names give the same folder name get " (2)", " (3)"...
    // so one never overwrites another. Throws ExportError when `folder` cannot be made.
    ExportResult exportPlaylists(const QList<std::int64_t> &playlistIds, const QString &folder);

    // The file-system-safe form of a title or playlist name.
    static QString safeName(const QString &name);

private:
    SongsRepository &m_songs;
    PlaylistsRepository &m_playlists;
};

} // namespace mirl
