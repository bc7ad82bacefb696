/*
 * Reads the current row of a song select by column position, in the order of songRowColumns or
 * songListItemColumns, into a SongRow or a SongListItem. Each of the three time columns has its
 * own LocalTimes cache, which converts seconds only when they differ from the last value that
 * column saw. sharedText keeps each distinct UTF-8 text once per reader, so records with the same
 * text share one QString.
 */
#include "data/song_row_reader.h"

#include "data/sqlite.h"

namespace mirl {

QDateTime SongRowReader::LocalTimes::at(std::int64_t seconds)
{
    // The first call always converts, since m_seconds starts empty; created_at values 100, 100,
    // 200 convert twice.
    if (m_seconds != seconds) {
        m_time = fromEpochSeconds(seconds);
        m_seconds = seconds;
    }
    return m_time;
}

SongRow SongRowReader::read(const sql::Statement &row)
{
    // NULL for a song never opened; only then does openedAt stay empty and its cache go unused.
    const auto openedAt = row.optionalInt64(23);
    return SongRow {
        .id = row.int64(0),
        .guid = row.text(1),
        .title = row.text(2),
        .titleSort = row.text(3),
        .subtitle = row.optionalText(4),
        .chordpro = row.text(5),
        .lyricsText = row.text(6),
        .chordsText = row.text(7),
        .songKey = row.optionalText(8),
        .minor = row.boolean(9),
        .capo = row.integer(10),
        .transpose = row.integer(11),
        .preferFlats = row.boolean(12),
        .scrollDuration = row.optionalReal(13),
        .readingFontSize = row.optionalReal(14),
        .readingColumns = row.optionalInt(15),
        .tempo = row.optionalInt(16),
        .timeSig = row.optionalText(17),
        .copyright = row.optionalText(18),
        .ccli = row.optionalText(19),
        .notes = row.optionalText(20),
        .language = row.optionalText(21),
        .starred = row.boolean(22),
        .openedAt = openedAt ? std::optional(m_openedAt.at(*openedAt)) : std::nullopt,
        .createdAt = m_createdAt.at(row.int64(24)),
        .updatedAt = m_updatedAt.at(row.int64(25)),
        .changedAt = row.int64(26),
    };
}

SongListItem SongRowReader::readListItem(const sql::Statement &row)
{
    return SongListItem {
        .id = row.int64(0),
        .title = row.text(1),
        .subtitle = row.optionalText(2),
        .starred = row.boolean(3),
    };
}

std::optional<QString> SongRowReader::sharedText(const sql::Statement &row, int column)
{
    const std::optional<QByteArrayView> bytes = row.utf8(column);
    // NULL and empty text both give none, so the map never holds an empty key.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    const std::string_view key(bytes->data(), static_cast<std::size_t>(bytes->size()));
    // The transparent hash with std::equal_to<> lets find take the view as it is; only a miss
    // copies the bytes into an owned key.
    auto found = m_sharedTexts.find(key);
    if (found == m_sharedTexts.end())
        found = m_sharedTexts.emplace(std::string(key), QString::fromUtf8(*bytes)).first;
    return found->second;
}

} // namespace mirl
