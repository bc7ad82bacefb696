#pragma once

// The slim song records of lists. A list shows titles, so it reads neither the ChordPro
// source nor the derived lyric and chord texts: at 100,000 songs those are most of the file,
// and decoding them was most of the time a list took. The full SongRow comes from
// SongsRepository::getById when a screen needs the song itself.
//
// Field names are SongRow's, so code that reads `row.title` or `row.id` reads either record.

#include "data/entry_stage.h"
#include "data/records.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

// One row of the library list: what the row shows. The database sorts and filters the list,
// so the sort keys, dates and keys stay there: every text read costs a decoding and an
// allocation per song, which at 100,000 songs is most of what a list takes.
struct SongListItem
{
    std::int64_t id = 0;
    QString title {};
    std::optional<QString> subtitle {};
    bool starred = false;
    // The artist as the sheet writes it, so songs of one title can be told apart; none when the
    // sheet names none or the list does not show it.
    std::optional<QString> artist {};
    // False for a record not read yet, of which only the id is set: a long search result reads
    // the records a screen shows first, and the rest as the list is scrolled
    // (listItemsOf).
    bool loaded = true;

    friend bool operator==(const SongListItem &, const SongListItem &) = default;
};

// The list record of a whole row.
inline SongListItem listItemOf(const SongRow &row)
{
    return SongListItem {
        .id = row.id,
        .title = row.title,
        .subtitle = row.subtitle,
        .starred = row.starred,
    };
}

// One song of a playlist's list: the list record, the lyric text that the playlist screen's
// own filter searches, and how the set list plays it (with the song's key, to show the key as
// played).
struct PlaylistSongItem : SongListItem
{
    QString lyricsText;
    EntryStage stage {};
    std::optional<QString> songKey {};

    friend bool operator==(const PlaylistSongItem &, const PlaylistSongItem &) = default;
};

} // namespace mirl

// Lists of records grow by moving their bytes instead of moving each text one by one.
Q_DECLARE_TYPEINFO(mirl::SongListItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(mirl::PlaylistSongItem, Q_RELOCATABLE_TYPE);
