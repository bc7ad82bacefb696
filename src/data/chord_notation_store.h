#pragma once

// How each song shows its chords (letters, numbers or Roman numerals), kept in a table of its
// own beside the songs. The table is made when the library opens, so the file's version stays
// what it was: an older version of the application still opens it and simply shows letters.
// A song that shows letters has no row; deleting the song deletes its row.

#include "domain/chord_numbers.h"

#include <cstdint>

namespace mirl {

namespace sql {
class Connection;
}

void installChordNotationTable(sql::Connection &connection);

// Letters when the song has no row, or the file has no table (a library that could not be
// written to when it opened).
ChordNotation storedChordNotation(sql::Connection &connection, std::int64_t songId);

void storeChordNotation(sql::Connection &connection, std::int64_t songId, ChordNotation notation);

} // namespace mirl
