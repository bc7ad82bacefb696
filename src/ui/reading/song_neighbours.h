#pragma once

#include "data/song_list_item.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace mirl {

class AppState;

// The songs around the one shown, which previous and next step to: a set list's, in its order,
// or the list the song was opened from. A set list's entries are read as its provider holds
// them, so the neighbours follow a reorder at once.
class SongNeighbours
{
public:
    SongNeighbours(AppState &state, std::int64_t songId, std::optional<std::int64_t> playlistId,
                   QList<std::int64_t> songIds);

    std::int64_t songId() const { return m_songId; }
    std::optional<std::int64_t> playlistId() const { return m_playlistId; }
    const QList<std::int64_t> &songIds() const { return m_songIds; }

    QList<std::int64_t> order() const;
    std::optional<std::int64_t> previous() const;
    std::optional<std::int64_t> next() const;
    std::optional<std::int64_t> toward(bool forward) const { return forward ? next() : previous(); }
    // The set list's entry of `songId`, once its songs have been read.
    std::optional<PlaylistSongItem> entry(std::int64_t songId) const;

private:
    AppState &m_state;
    std::int64_t m_songId;
    std::optional<std::int64_t> m_playlistId;
    QList<std::int64_t> m_songIds;
};

} // namespace mirl
