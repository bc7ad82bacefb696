/*
 * Keeps each song's chord notation as an optional row in song_chord_notation, holding a fixed
 * integer code for numbers or roman. Letters is the default and never has a row. Reads fall back
 * to letters whenever the table, the row or a known code is missing.
 */
#include "data/chord_notation_store.h"

#include "data/sqlite.h"

namespace mirl {

namespace {

// The stored values; never renumbered, since files keep them.
constexpr std::int64_t numbersValue = 1;
constexpr std::int64_t romanValue = 2;

bool hasTable(sql::Connection &connection)
{
    return connection
        .queryInt64(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                    u"'song_chord_notation'")
        .has_value();
}

} // namespace

void installChordNotationTable(sql::Connection &connection)
{
    connection.execute("CREATE TABLE IF NOT EXISTS song_chord_notation ("
                       " song_id INTEGER NOT NULL PRIMARY KEY"
                       "  REFERENCES songs (id) ON DELETE CASCADE,"
                       " notation INTEGER NOT NULL)");
}

ChordNotation storedChordNotation(sql::Connection &connection, std::int64_t songId)
{
    // A file opened without this table would make the SELECT fail, so a missing table reads as
    // letters.
    if (!hasTable(connection))
        return ChordNotation::letters;
    const std::optional<std::int64_t> value = connection.queryInt64(
        u"SELECT notation FROM song_chord_notation WHERE song_id = ?", songId);
    // A missing row gives nullopt, which equals neither code, so it falls through to letters, as
    // any unknown stored code does.
    if (value == numbersValue)
        return ChordNotation::numbers;
    if (value == romanValue)
        return ChordNotation::roman;
    return ChordNotation::letters;
}

void storeChordNotation(sql::Connection &connection, std::int64_t songId, ChordNotation notation)
{
    // Letters is stored as the absence of a row, so choosing it deletes the row; deleting a row
    // that is not there changes nothing.
    if (notation == ChordNotation::letters) {
        connection.run(u"DELETE FROM song_chord_notation WHERE song_id = ?", songId);
        return;
    }
    // An upsert, so a song that already has a row gets its code replaced rather than a
    // duplicate-key error.
    connection.run(u"INSERT INTO song_chord_notation (song_id, notation) VALUES (?, ?) "
                   u"ON CONFLICT (song_id) DO UPDATE SET notation = excluded.notation",
                   songId, notation == ChordNotation::numbers ? numbersValue : romanValue);
}

} // namespace mirl
