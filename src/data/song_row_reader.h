#pragma once

// Reading song rows fast. A select that names the columns in this fixed order is read by
// position: the list of 100,000 songs would otherwise spend most of its time finding each
// column by name. The explicit list also keeps positions fixed in files whose upgrades
// appended columns at the end of the table.

#include "data/records.h"
#include "data/song_list_item.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirl {

namespace sql {
class Statement;
}

// Every column of `songs`, in the order SongRowReader expects; use it as "SELECT " +
// songRowColumns + " FROM songs ...".
inline constexpr char16_t songRowColumns[]
    = u"id, guid, title, title_sort, subtitle, chordpro, lyrics_text, chords_text, song_key, "
      u"minor, capo, transpose, prefer_flats, scroll_duration, reading_font_size, "
      u"reading_columns, tempo, time_sig, copyright, ccli, notes, language, starred, "
      u"opened_at, created_at, updated_at, changed_at";

// The columns of a SongListItem, in the order SongRowReader::readListItem expects. They are
// all in the index songs_list (made when the library opens), so a list reads that index and
// never the rows with their long texts.
inline constexpr char16_t songListItemColumns[]
    = u"songs.id, songs.title, songs.subtitle, songs.starred";
// Columns selected after songListItemColumns start at this position.
inline constexpr int songListItemColumnCount = 4;

// Reads the rows of one select of songRowColumns (or songListItemColumns). Turning stored seconds
// into a local date-time costs more than the rest of a row's small columns, and songs stored by one
// import share their times, so each time column keeps the last one it converted.
class SongRowReader
{
public:
    SongRow read(const sql::Statement &row);
    // From a select of songListItemColumns first.
    SongListItem readListItem(const sql::Statement &row);
    // A text that repeats from row to row, such as an artist's name (none for NULL or empty):
    // each distinct text is made into a string once per reader and shared by the records that
    // hold it, which costs less than decoding and storing it again for each.
    std::optional<QString> sharedText(const sql::Statement &row, int column);

private:
    class LocalTimes
    {
    public:
        QDateTime at(std::int64_t seconds);

    private:
        std::optional<std::int64_t> m_seconds;
        QDateTime m_time;
    };

    // Shared texts by their bytes as stored; the look-up takes the bytes as they are, so
    // finding a text makes no key.
    struct BytesHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept
        {
            return std::hash<std::string_view> {}(bytes);
        }
    };
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_sharedTexts;

    LocalTimes m_openedAt;
    LocalTimes m_createdAt;
    LocalTimes m_updatedAt;
};

// The current row of a statement that selected songRowColumns first.
inline SongRow readSongRow(const sql::Statement &row)
{
    return SongRowReader().read(row);
}

} // namespace mirl
