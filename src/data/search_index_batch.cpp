#include "data/search_index_batch.h"

#include "data/search_names.h"
#include "data/sqlite.h"

namespace mirl {

namespace {

// The batch's mark and the songs noted in it.
#define MIRL_IN_BATCH "EXISTS (SELECT 1 FROM songs_fts_pending WHERE song_id = 0)"
#define MIRL_NOTED(id) "EXISTS (SELECT 1 FROM songs_fts_pending WHERE song_id = " id ")"

// Each trigger decides on a condition that no other trigger changes, so the order in which
// SQLite fires them does not matter. An update of a noted song leaves it noted: the batch
// indexes the text the song has when it ends. A deleted noted song was never indexed, so it
// only leaves the notes.
constexpr const char *batchingTriggers = R"sql(
CREATE TABLE IF NOT EXISTS songs_fts_pending (song_id INTEGER NOT NULL PRIMARY KEY);
DROP TRIGGER IF EXISTS songs_ai;
DROP TRIGGER IF EXISTS songs_ai_batched;
DROP TRIGGER IF EXISTS songs_au;
DROP TRIGGER IF EXISTS songs_ad;
CREATE TRIGGER songs_ai AFTER INSERT ON songs WHEN NOT )sql" MIRL_IN_BATCH R"sql( BEGIN
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
CREATE TRIGGER songs_ai_batched AFTER INSERT ON songs WHEN )sql" MIRL_IN_BATCH R"sql( BEGIN
    INSERT OR IGNORE INTO songs_fts_pending (song_id) VALUES (new.id);
END;
CREATE TRIGGER songs_au AFTER UPDATE OF lyrics_text, chords_text ON songs
WHEN NOT )sql" MIRL_NOTED("old.id") R"sql( BEGIN
    INSERT INTO songs_fts (songs_fts, rowid, lyrics_text, chords_text)
        VALUES ('delete', old.id, old.lyrics_text, old.chords_text);
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
CREATE TRIGGER songs_ad AFTER DELETE ON songs BEGIN
    INSERT INTO songs_fts (songs_fts, rowid, lyrics_text, chords_text)
        SELECT 'delete', old.id, old.lyrics_text, old.chords_text
        WHERE NOT )sql" MIRL_NOTED("old.id") R"sql(;
    DELETE FROM songs_fts_pending WHERE song_id = old.id;
END;
)sql";

#undef MIRL_NOTED
#undef MIRL_IN_BATCH

constexpr const char *indexNotedSongs = R"sql(
INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
    SELECT id, lyrics_text, chords_text FROM songs
    WHERE id IN (SELECT song_id FROM songs_fts_pending WHERE song_id != 0);
DELETE FROM songs_fts_pending;
)sql";

} // namespace

void installSearchIndexBatching(sql::Connection &connection)
{
    prepareSearchNames(connection);
    const auto holds
        = [&](QStringView sqlText) { return connection.queryInt64(sqlText).value_or(0) != 0; };
    const bool installed = holds(u"SELECT EXISTS (SELECT 1 FROM sqlite_master "
                                 u"WHERE type = 'trigger' AND name = 'songs_ai_batched')");
    // Nothing is noted between transactions, unless another program left a batch unfinished.
    if (installed && !holds(u"SELECT EXISTS (SELECT 1 FROM songs_fts_pending)"))
        return;
    connection.transaction([&] {
        if (!installed)
            connection.execute(batchingTriggers);
        if (holds(u"SELECT EXISTS (SELECT 1 FROM songs_fts_pending)"))
            connection.execute(indexNotedSongs);
    });
}

SearchIndexBatch::SearchIndexBatch(sql::Connection &connection) : m_connection(connection)
{
    m_connection.execute("INSERT INTO songs_fts_pending (song_id) VALUES (0)");
}

void SearchIndexBatch::finish()
{
    m_connection.execute(indexNotedSongs);
    indexNotedNames(m_connection);
}

} // namespace mirl
