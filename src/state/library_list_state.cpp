#include "state/library_list_state.h"

#include "state/app_state.h"

namespace mirl {

void clearAllFilters(AppState &state)
{
    state.selectedTagsProvider.set({});
    state.selectedAuthorsProvider.set({});
    state.selectedKeysProvider.set({});
}

void invalidateLibraryProviders(AppState &state)
{
    state.songListProvider.invalidate();
    state.totalSongCountProvider.invalidate();
    state.tagsWithCountsProvider.invalidate();
    state.allAuthorsProvider.invalidate();
    state.allKeysProvider.invalidate();
}

void invalidateSongProviders(AppState &state, std::int64_t songId)
{
    state.songByIdProvider.invalidate(songId);
    state.parsedSongProvider.invalidate(songId);
}

void invalidatePlaylistProviders(AppState &state, std::int64_t playlistId)
{
    state.playlistsListProvider.invalidate();
    state.playlistSongCountProvider.invalidate(playlistId);
    state.playlistSongsProvider.invalidate(playlistId);
    state.songListProvider.invalidate();
    state.tagsWithCountsProvider.invalidate();
}

} // namespace mirl
