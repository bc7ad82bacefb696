#pragma once

// The slim song records of lists. A list shows titles, so it reads neither the ChordPro
// source nor the derived lyric and chord texts: at 100,000 songs those are most of the file,
// and decoding them was most of the time a list took. The full SongRow comes from
// SongsRepository::getById when a screen needs the song itself.
//
// Field names are SongRow's, so code that reads `row.title` or `row.id` reads either record.

#include "data/records.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

// One row of the library list: what the row shows and the values its filters look at. The
// list comes sorted by the database, so the sort dates stay there: turning 100,000 stored
// times into local date-times would cost more than the rest of the list together.
struct SongListItem
{
    std::int64_t id = 0;
    QString title;
    QString titleSort;
    std::optional<QString> subtitle;
    std::optional<QString> songKey;
    bool minor = false;
    bool starred = false;

    friend bool operator==(const SongListItem &, const SongListItem &) = default;
};

// The list record of a whole row.
inline SongListItem listItemOf(const SongRow &row)
{
    return SongListItem {
        .id = row.id,
        .title = row.title,
        .titleSort = row.titleSort,
        .subtitle = row.subtitle,
        .songKey = row.songKey,
        .minor = row.minor,
        .starred = row.starred,
    };
}

// One song of a playlist's list: the list record and the lyric text that the playlist screen's
// own filter searches.
struct PlaylistSongItem : SongListItem
{
    QString lyricsText;

    friend bool operator==(const PlaylistSongItem &, const PlaylistSongItem &) = default;
};

} // namespace mirl
