#include "data/song_row_reader.h"

#include "data/sqlite.h"

namespace mirl {

SongRow readSongRow(const sql::Statement &row)
{
    const auto optionalTime = [&row](int column) -> std::optional<QDateTime> {
        if (row.isNull(column))
            return std::nullopt;
        return fromEpochSeconds(row.int64(column));
    };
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
        .openedAt = optionalTime(23),
        .createdAt = fromEpochSeconds(row.int64(24)),
        .updatedAt = fromEpochSeconds(row.int64(25)),
        .changedAt = row.int64(26),
    };
}

} // namespace mirl
