/*
 * Turns the current row of a prepared statement into the library's record structs, one fromRow per
 * record, and converts stored epoch seconds into date-times. Each fromRow builds a Columns reader
 * over the row and asks for the fields in record order, which is also the order of the table's own
 * columns. Columns remembers where it found the last column and starts the next lookup just after
 * it, so the reads of one record share one moving position. A reader lives only inside one fromRow
 * call and holds a reference to the statement, which must stay on the same row meanwhile.
 */
#include "data/records.h"

#include "data/sqlite.h"

namespace mirl {

QDateTime fromEpochSeconds(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

namespace {

// Reads the current row of a statement by column name. Fields are read in table order, so
// in a select of the table's columns the next column is almost always the one after the last
// one read; only files whose columns were added by upgrades need the search.
class Columns
{
public:
    // Holds only a reference: the statement must outlive the reader and must not step while its
    // fields are read.
    explicit Columns(const sql::Statement &row) : m_row(row) { }

    std::int64_t int64(const char *name) { return m_row.int64(index(name)); }
    int integer(const char *name) { return m_row.integer(index(name)); }
    bool boolean(const char *name) { return m_row.boolean(index(name)); }
    QString text(const char *name) { return m_row.text(index(name)); }
    QDateTime time(const char *name) { return fromEpochSeconds(int64(name)); }
    std::optional<int> optionalInt(const char *name) { return m_row.optionalInt(index(name)); }
    std::optional<double> optionalReal(const char *name) { return m_row.optionalReal(index(name)); }
    std::optional<QString> optionalText(const char *name)
    {
        return m_row.optionalText(index(name));
    }
    // Unlike time above, a NULL column gives none here rather than a date-time at the epoch.
    std::optional<QDateTime> optionalTime(const char *name)
    {
        const auto seconds = m_row.optionalInt64(index(name));
        return seconds ? std::optional(fromEpochSeconds(*seconds)) : std::nullopt;
    }

private:
    // Passes the position after the last column found as the starting hint and keeps the answer,
    // so reading fields in table order walks forward through the row. m_last starts at -1, so the
    // first lookup starts at column 0.
    int index(const char *name)
    {
        m_last = m_row.columnIndex(name, m_last + 1);
        return m_last;
    }

    const sql::Statement &m_row;
    int m_last = -1;
};

} // namespace

// The fields follow the songs table's column order in a new file, so each lookup starts at its own
// column. chordNotation is no column and keeps its default.
SongRow SongRow::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return SongRow {
        .id = c.int64("id"),
        .guid = c.text("guid"),
        .title = c.text("title"),
        .titleSort = c.text("title_sort"),
        .subtitle = c.optionalText("subtitle"),
        .chordpro = c.text("chordpro"),
        .lyricsText = c.text("lyrics_text"),
        .chordsText = c.text("chords_text"),
        .songKey = c.optionalText("song_key"),
        .minor = c.boolean("minor"),
        .capo = c.integer("capo"),
        .transpose = c.integer("transpose"),
        .preferFlats = c.boolean("prefer_flats"),
        .scrollDuration = c.optionalReal("scroll_duration"),
        .readingFontSize = c.optionalReal("reading_font_size"),
        .readingColumns = c.optionalInt("reading_columns"),
        .tempo = c.optionalInt("tempo"),
        .timeSig = c.optionalText("time_sig"),
        .copyright = c.optionalText("copyright"),
        .ccli = c.optionalText("ccli"),
        .notes = c.optionalText("notes"),
        .language = c.optionalText("language"),
        .starred = c.boolean("starred"),
        .openedAt = c.optionalTime("opened_at"),
        .createdAt = c.time("created_at"),
        .updatedAt = c.time("updated_at"),
        .changedAt = c.int64("changed_at"),
    };
}

Author Author::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return Author {
        .id = c.int64("id"),
        .name = c.text("name"),
        .aliases = c.text("aliases"),
        .createdAt = c.time("created_at"),
    };
}

SongAuthor SongAuthor::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return SongAuthor {
        .songId = c.int64("song_id"),
        .authorId = c.int64("author_id"),
        .role = c.text("role"),
    };
}

Tag Tag::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return Tag {
        .id = c.int64("id"),
        .name = c.text("name"),
        .color = c.optionalText("color"),
        .createdAt = c.time("created_at"),
    };
}

SongTag SongTag::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return SongTag { .songId = c.int64("song_id"), .tagId = c.int64("tag_id") };
}

// In a file upgraded to version 11, guid comes after every other column, appended by the last
// upgrade step, so reading it second is where such a file needs the search by name.
Playlist Playlist::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return Playlist {
        .id = c.int64("id"),
        .guid = c.text("guid"),
        .name = c.text("name"),
        .description = c.optionalText("description"),
        .position = c.integer("position"),
        .color = c.optionalText("color"),
        .playCount = c.integer("play_count"),
        .playedAt = c.optionalTime("played_at"),
        .createdAt = c.time("created_at"),
        .updatedAt = c.time("updated_at"),
        .changedAt = c.int64("changed_at"),
    };
}

PlaylistEntry PlaylistEntry::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return PlaylistEntry {
        .id = c.int64("id"),
        .playlistId = c.int64("playlist_id"),
        .songId = c.int64("song_id"),
        .position = c.integer("position"),
        .transposeOverride = c.optionalInt("transpose_override"),
        .capoOverride = c.optionalInt("capo_override"),
        .notes = c.optionalText("notes"),
    };
}

PlaylistTag PlaylistTag::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return PlaylistTag { .playlistId = c.int64("playlist_id"), .tagId = c.int64("tag_id") };
}

// The tombstones table has no id column; kind and guid together are its primary key.
Tombstone Tombstone::fromRow(const sql::Statement &row)
{
    Columns c(row);
    return Tombstone {
        .kind = c.text("kind"),
        .guid = c.text("guid"),
        .deletedAt = c.int64("deleted_at"),
    };
}

} // namespace mirl
