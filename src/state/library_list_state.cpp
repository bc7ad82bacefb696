/*
 * Keeps the library list's sort preference in step with its providers, and groups the provider
 * invalidations that each kind of library write needs. The `sortNames` table is the one mapping
 * between sort orders and their stored names, so restoring and remembering always agree.
 */
#include "state/library_list_state.h"

#include "state/app_state.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Stored names of the sort orders; an order missing here can be set but is never remembered.
constexpr std::array<std::pair<SongSort, QStringView>, 4> sortNames { {
    { SongSort::title, u"title" },
    { SongSort::createdAt, u"createdAt" },
    { SongSort::updatedAt, u"updatedAt" },
    { SongSort::openedAt, u"openedAt" },
} };

} // namespace

void restoreSortOrder(AppState &state)
{
    const std::optional<QString> stored
        = state.preferences.text(QString::fromUtf16(sortPreferenceKey));
    if (!stored)
        return;
    // "createdAt descending" splits into "createdAt" and "descending"; a double space or a
    // trailing word gives a part count other than two and is ignored.
    const QStringList parts = stored->split(u' ');
    if (parts.size() != 2 || (parts[1] != u"ascending"_s && parts[1] != u"descending"_s))
        return;
    // The providers change only once both the name and the direction have matched.
    for (const auto &[sort, name] : sortNames) {
        if (parts[0] == name) {
            state.sortOrderProvider.set(sort);
            state.sortAscendingProvider.set(parts[1] == u"ascending"_s);
            return;
        }
    }
}

void setSortOrder(AppState &state, SongSort sort, bool ascending)
{
    // The providers are set before the preference, so the list re-sorts even when the write fails;
    // its result is not checked.
    state.sortOrderProvider.set(sort);
    state.sortAscendingProvider.set(ascending);
    for (const auto &[known, name] : sortNames) {
        if (known == sort) {
            state.preferences.setText(QString::fromUtf16(sortPreferenceKey),
                                      name + (ascending ? u" ascending"_s : u" descending"_s));
        }
    }
}

void clearAllFilters(AppState &state)
{
    // Each set is separate, so watchers may hear up to three changes.
    state.selectedTagsProvider.set({});
    state.selectedAuthorsProvider.set({});
    state.selectedKeysProvider.set({});
}

void invalidateLibraryProviders(AppState &state)
{
    // Clears cached results; only watched providers query again at once.
    state.songListProvider.invalidate();
    state.totalSongCountProvider.invalidate();
    state.tagsWithCountsProvider.invalidate();
    state.allAuthorsProvider.invalidate();
    state.allKeysProvider.invalidate();
}

void invalidateSongProviders(AppState &state, std::int64_t songId)
{
    // Both are families keyed by the song id; other songs' entries stay.
    state.songByIdProvider.invalidate(songId);
    state.parsedSongProvider.invalidate(songId);
}

void invalidatePlaylistProviders(AppState &state, std::int64_t playlistId)
{
    state.playlistsListProvider.invalidate();
    state.playlistSongCountProvider.invalidate(playlistId);
    state.playlistSongsProvider.invalidate(playlistId);
    // The song list and tag counts go too, because they depend on playlist membership.
    state.songListProvider.invalidate();
    state.tagsWithCountsProvider.invalidate();
}

} // namespace mirl
