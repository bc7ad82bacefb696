#pragma once

namespace mirl {

class SongDetailScreen;

// The song's actions of the overflow menu. Each checks after every wait that the screen is
// still open and reports its outcome through the transient message.
namespace song_actions {

// Asks first, then rewrites the chords in the key shown without the capo and sets the
// transposition back to 0.
void makeTransposedKeyOriginal(SongDetailScreen *screen);
void addToPlaylist(SongDetailScreen *screen);
void exportSong(SongDetailScreen *screen);
void share(SongDetailScreen *screen);
void print(SongDetailScreen *screen);

} // namespace song_actions
} // namespace mirl
