#pragma once

// Full-text search over the library: turning what the user types into an FTS5 query, and
// running that query against the index of song words and chord names and the index of titles
// and artists (search_names.h).

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace mirl {

namespace sql {
class Connection;
}

// The user's words as prefix terms that must all occur, in any order and in either indexed
// column: "Amazing  grace!" becomes "amazing* grace*". Only letters and digits reach the
// result, lower-cased, so it never holds an FTS5 operator or anything FTS5 could reject.
// Gives the empty text when the input has no letter or digit.
QString buildFtsQuery(QStringView text);

// Ids of the songs matching `query` (user text, built with buildFtsQuery): every word occurs in
// the song's title, artists, lyrics, section labels or chords. Songs whose title and artists
// hold more of the words come first; among equals, the full-text relevance of the lyrics
// decides, and songs found only through their artists follow. A query without letters or
// digits gives an empty list without touching the database.
QList<std::int64_t> searchSongIds(sql::Connection &connection, QStringView query);

} // namespace mirl
