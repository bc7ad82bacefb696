#pragma once

// What every writer of library data calls after a change, so that the lists query again.
// Invalidating a provider that nothing watches only marks it for recomputation on its next
// watch.

#include <cstdint>

namespace mirl {

class AppState;

// Empties the tag, artist and key filters, in that order. The starred-only switch, the search
// text and the sort stay.
void clearAllFilters(AppState &state);

// After songs or their tags were added, changed or removed: the song list, the total count,
// the tag counts, the artists and the keys.
void invalidateLibraryProviders(AppState &state);

// After the source of one song changed: its row, then its parsed form.
void invalidateSongProviders(AppState &state, std::int64_t songId);

// After songs were added to or removed from one playlist: the playlist list, the playlist's
// count and songs, and the song list and tag counts (a playlist's tags count for its songs).
void invalidatePlaylistProviders(AppState &state, std::int64_t playlistId);

} // namespace mirl
