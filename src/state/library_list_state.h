#pragma once

// What every writer of library data calls after a change, so that the lists query again.
// Invalidating a provider that nothing watches only marks it for recomputation on its next
// watch.

#include "data/song_queries.h"

#include <cstdint>

namespace mirl {

class AppState;

// The sort order and direction of the library list are remembered across starts under this
// preference key, as the order's name and the direction: "title ascending",
// "createdAt descending".
inline constexpr char16_t sortPreferenceKey[] = u"mirl.songs.sort";

// Sets the sort providers to the remembered order; leaves them alone when none (or an unknown
// one) is stored.
void restoreSortOrder(AppState &state);

// Sets the sort providers and remembers them.
void setSortOrder(AppState &state, SongSort sort, bool ascending);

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
