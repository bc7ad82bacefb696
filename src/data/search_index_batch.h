#pragma once

// Indexing the songs of one transaction together.
//
// The full-text index is kept by triggers on the songs table. SQLite opens a statement
// savepoint for every song it stores inside a transaction, and the index writes out what it
// holds in memory at each savepoint, so songs indexed one by one cost a small index segment
// each and the merging of thousands of them: most of the time an import took. Inside a batch
// the triggers note the new songs instead, and the batch indexes them all in one statement
// when it ends, still inside the transaction.
//
// A row with song id 0 in songs_fts_pending marks the batch (song ids start at 1); the other
// rows are the songs stored meanwhile. Marking, noting and indexing all happen inside the
// caller's transaction, so a rollback (of the whole or of a savepoint) takes them back with
// the songs, and the table is empty whenever no transaction is open. Any other writer of the
// file never marks a batch, and for it the triggers index at once, as they always did.

namespace mirl {

namespace sql {
class Connection;
}

// Installs the table and the triggers above in place of the ones that index every song at
// once; does nothing when they are there. Songs left noted by a file written elsewhere are
// indexed. One transaction. Prepares the index of titles and artists first (search_names.h).
void installSearchIndexBatching(sql::Connection &connection);

// One batch inside the caller's transaction: constructed, new songs are noted instead of
// indexed; `finish()` indexes them and ends the batch. Not finished (an exception left the
// block), the caller's rollback takes the mark back.
class SearchIndexBatch
{
public:
    explicit SearchIndexBatch(sql::Connection &connection);
    SearchIndexBatch(const SearchIndexBatch &) = delete;
    SearchIndexBatch &operator=(const SearchIndexBatch &) = delete;

    // Indexes the songs noted in the batch, their titles and artists too (search_names.h).
    void finish();

private:
    sql::Connection &m_connection;
};

} // namespace mirl
