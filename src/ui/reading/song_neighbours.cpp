/*
 * Works out which song comes before and after the shown one. With a set list, the order is read
 * from the playlist-songs provider on every call; otherwise it is the id list captured at
 * construction. Because `previous` and `next` each rebuild the order, a reorder held by the
 * provider shows at once. `entry` looks up one song's item in that same provider data.
 */
#include "ui/reading/song_neighbours.h"

#include "state/app_state.h"

namespace mirl {

SongNeighbours::SongNeighbours(AppState &state, std::int64_t songId,
                               std::optional<std::int64_t> playlistId, QList<std::int64_t> songIds)
    : m_state(state), m_songId(songId), m_playlistId(playlistId), m_songIds(std::move(songIds))
{ }

QList<std::int64_t> SongNeighbours::order() const
{
    if (!m_playlistId)
        return m_songIds;
    QList<std::int64_t> ids;
    // With no provider entry for the playlist, or one whose songs are not read yet, the order is
    // empty, so `previous` and `next` both give none.
    const auto *provider = m_state.playlistSongsProvider.find(*m_playlistId);
    if (provider && provider->value().hasValue()) {
        for (const auto &song : provider->value().value())
            ids.append(song.id);
    }
    return ids;
}

std::optional<std::int64_t> SongNeighbours::previous() const
{
    const QList<std::int64_t> ids = order();
    const qsizetype index = ids.indexOf(m_songId);
    // `indexOf` gives -1 when the song is absent, so `> 0` rules out both the first song and a
    // missing one.
    if (index > 0)
        return ids.at(index - 1);
    return std::nullopt;
}

std::optional<std::int64_t> SongNeighbours::next() const
{
    const QList<std::int64_t> ids = order();
    const qsizetype index = ids.indexOf(m_songId);
    // For ids [4, 7, 9] with song 9 at index 2, `3 < 3` fails and there is no next.
    if (index >= 0 && index + 1 < ids.size())
        return ids.at(index + 1);
    return std::nullopt;
}

std::optional<PlaylistSongItem> SongNeighbours::entry(std::int64_t songId) const
{
    if (!m_playlistId)
        return std::nullopt;
    const auto *songs = m_state.playlistSongsProvider.find(*m_playlistId);
    if (!songs || !songs->value().hasValue())
        return std::nullopt;
    std::optional<PlaylistSongItem> found;
    // A song in the set twice is known by its last entry.
    for (const auto &song : songs->value().value()) {
        if (song.id == songId)
            found = song;
    }
    return found;
}

} // namespace mirl
