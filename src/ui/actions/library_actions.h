#pragma once

#include <QFuture>
#include <QList>

#include <cstdint>
#include <functional>

class QWidget;

namespace mirl {

class AppState;

// What several screens do with songs and playlists, written once. A screen says which ids, in
// their order, and whether they are the one song or playlist it shows or a selection (some
// texts differ). Each action asks for what it needs (a folder, a playlist, a confirmation),
// reports its outcome as a transient message in the window of `context` (a failure as
// "<Action> failed: <error>", also logged), and stops quietly when `context` closes meanwhile.
// The future says whether the action was carried out: false when the user cancelled or it
// failed. Printing is printSongs (print_songs.h).

enum class ActionScope {
    shown, // the one song or playlist the screen shows
    selection, // what the user selected in a list
};

// Asks for a folder and writes the songs there as ChordPro files.
QFuture<bool> exportSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds,
                          ActionScope scope);

// Writes the songs into a temporary folder and opens the share sheet with them; the subject
// is the title of a shown song, else "Song" or the number of songs.
QFuture<bool> shareSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds,
                         ActionScope scope);

// The "Add to playlist" sheet, then which playlist the songs went to.
QFuture<bool> addSongsToPlaylist(QWidget *context, AppState &state,
                                 const QList<std::int64_t> &songIds);

// Asks first, then deletes the songs and refreshes every list that showed them. `onConfirmed`
// runs once the user agreed, before the delete (a list hides the rows then).
QFuture<bool> deleteSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds,
                          const std::function<void()> &onConfirmed = {});

// Asks for a folder and writes one numbered folder with its manifest per playlist.
QFuture<bool> exportPlaylists(QWidget *context, AppState &state,
                              const QList<std::int64_t> &playlistIds, ActionScope scope);

// Packs the playlists into one archive and opens the share sheet with it; the subject is the
// playlist's name for one, else the number of playlists.
QFuture<bool> sharePlaylists(QWidget *context, AppState &state,
                             const QList<std::int64_t> &playlistIds);

} // namespace mirl
