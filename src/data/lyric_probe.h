#pragma once

// Which of a few songs hold some words in their lyrics, section labels or chords, without a
// pass over the library's index. A prefix term of a common word ("love*") makes the index read
// every entry of every word it starts, however few songs are asked about; a small index of
// just those songs' texts, made with the same tokenizer, answers as the library's would.
//
// The small index is a contentless FTS5 table in the connection's temporary database: it never
// reaches the library file, works with a file opened read-only, and is emptied after use.

#include <QList>
#include <QSet>
#include <QStringList>

#include <cstdint>

namespace mirl {

namespace sql {
class Connection;
}

// Per term (an FTS5 query such as "love*"), the songs among `songs` whose lyrics, section
// labels or chords match it, as a MATCH on songs_fts would find them.
QList<QSet<std::int64_t>> lyricMatchesOfFew(sql::Connection &connection,
                                            const QList<std::int64_t> &songs,
                                            const QStringList &terms);

} // namespace mirl
