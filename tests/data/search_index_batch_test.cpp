/*
 * Checks that songs written inside a database transaction reach the full-text index only when that
 * transaction commits. It also checks that a failed transaction leaves the index as it was, and
 * that opening a file puts the batching trigger back and indexes songs still listed in
 * songs_fts_pending. The fixture adds helpers that read id lists through SQL and check the index
 * against the songs table. Lyrics are written with one distinctive word each, so every search term
 * points to one known state of one song.
 */
#include "library_fixture.h"

#include "data/search.h"
#include "data/search_index_batch.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::LibraryTest;

class SearchIndexBatchTest : public LibraryTest
{
protected:
    // Steps the prepared statement to the end and collects column 0 as int64. The order comes from
    // the query's ORDER BY, so two lists can be compared element by element.
    QList<std::int64_t> idsOf(QStringView sqlText)
    {
        QList<std::int64_t> ids;
        auto statement = db().prepare(sqlText);
        while (statement.step())
            ids.append(statement.int64(0));
        return ids;
    }

    // The index holds exactly the stored songs, each once, and none is left noted.
    void expectIndexMatchesSongs()
    {
        // songs_fts_docsize holds one row per indexed document, so equal ordered id lists mean
        // every song is indexed exactly once and no deleted song is left behind.
        EXPECT_EQ(idsOf(u"SELECT id FROM songs_fts_docsize ORDER BY id"),
                  idsOf(u"SELECT id FROM songs ORDER BY id"));
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs_fts_pending"), 0);
        // FTS5's 'integrity-check' command raises an error when the index disagrees with its
        // content, so no throw means the index is consistent.
        EXPECT_NO_THROW(
            db().execute("INSERT INTO songs_fts (songs_fts) VALUES ('integrity-check')"));
    }

    QList<std::int64_t> found(const QString &word) { return searchSongIds(db(), word); }

    // Every song added this way also contains "night", which the later cases use to catch stale
    // index entries.
    std::int64_t addLyrics(const QString &title, const QString &word)
    {
        return addSong(title, u"[C]"_s + word + u" all night\n"_s);
    }

    void setLyrics(std::int64_t id, const QString &title, const QString &word)
    {
        // Replaces the whole source, so the song's old word and "night" must drop out of the index
        // while the new word and "dawn" come in.
        songs.updateChordpro(id, u"{title: "_s + title + u"}\n[G]"_s + word + u" at dawn\n"_s);
    }
};

TEST_F(SearchIndexBatchTest, SongsOfATransactionAreSearchableWhenItCommits)
{
    const std::int64_t before = addLyrics(u"S1"_s, u"echo"_s);
    const std::int64_t gone = addLyrics(u"S2"_s, u"golf"_s);
    std::int64_t alpha = 0, bravo = 0;

    // Everything in the lambda runs in one transaction, so songs stored here are noted rather than
    // indexed until it commits.
    database.transaction([&] {
        alpha = addLyrics(u"S3"_s, u"alpha"_s);
        bravo = addLyrics(u"S4"_s, u"bravo"_s);
        EXPECT_TRUE(found(u"alpha"_s).isEmpty()); // waits for the end of the batch
        setLyrics(bravo, u"S4"_s, u"charlie"_s); // changed while it waits
        const std::int64_t brief = addLyrics(u"S5"_s, u"delta"_s);
        // One song still waiting to be indexed and one indexed before the batch; both must leave
        // the index.
        songs.deleteMany(OrderedSet<std::int64_t> { brief, gone }); // one waiting, one indexed
        setLyrics(before, u"S1"_s, u"foxtrot"_s); // indexed before the batch
        // The savepoint rolls back when its body throws, so S6 and its word "hotel" must never be
        // indexed.
        EXPECT_THROW(db().savepoint([&] {
            addLyrics(u"S6"_s, u"hotel"_s);
            throw std::runtime_error("this file fails");
        }),
                     std::runtime_error);
    });

    expectIndexMatchesSongs();
    // Expected results: bravo, echo and golf lost their words through rewrites or deletion, delta
    // was deleted while waiting, and hotel was rolled back. "night" is left only in alpha, because
    // before and bravo were rewritten with "dawn".
    const struct
    {
        QString word;
        QList<std::int64_t> ids;
    } cases[] = {
        { u"alpha"_s, { alpha } }, { u"bravo"_s, {} }, { u"charlie"_s, { bravo } },
        { u"delta"_s, {} },        { u"echo"_s, {} },  { u"foxtrot"_s, { before } },
        { u"golf"_s, {} },         { u"hotel"_s, {} }, { u"night"_s, { alpha } },
    };
    for (const auto &[word, ids] : cases)
        EXPECT_EQ(found(word), ids) << word.toStdString();
}

TEST_F(SearchIndexBatchTest, AFailedTransactionLeavesTheIndexAsItWas)
{
    const std::int64_t kept = addLyrics(u"S7"_s, u"kilo"_s);

    // transaction rethrows the body's exception after rolling back.
    EXPECT_THROW(database.transaction([&] {
        addLyrics(u"S8"_s, u"lima"_s);
        setLyrics(kept, u"S7"_s, u"mike"_s);
        throw std::runtime_error("disk full");
    }),
                 std::runtime_error);

    expectIndexMatchesSongs();
    // "kilo" is still found, so the rewrite to "mike" was undone together with its index change.
    EXPECT_EQ(found(u"kilo"_s), QList<std::int64_t> { kept });
    EXPECT_TRUE(found(u"lima"_s).isEmpty());
    EXPECT_TRUE(found(u"mike"_s).isEmpty());
    // Outside a batch a song is searchable at once.
    const std::int64_t next = addLyrics(u"S9"_s, u"november"_s);
    EXPECT_EQ(found(u"november"_s), QList<std::int64_t> { next });
}

TEST_F(SearchIndexBatchTest, OpeningAFileInstallsTheBatchingAndIndexesSongsLeftNoted)
{
    const std::int64_t first = addLyrics(u"S10"_s, u"oscar"_s);
    // As written elsewhere: a song stored and noted in a batch of another program, and the
    // triggers that index at once.
    db().execute("DROP TRIGGER songs_ai_batched; DROP TRIGGER songs_ai;");
    // Both insert triggers are dropped here, so this song is stored but not indexed.
    const std::int64_t noted = addLyrics(u"S11"_s, u"papa"_s);
    // Id 0 matches no song, so reopening must clear a noted id that has no song as well as index
    // the real one.
    db().run(u"INSERT INTO songs_fts_pending (song_id) VALUES (0), (?)", noted);
    db().execute(R"sql(
CREATE TRIGGER songs_ai AFTER INSERT ON songs BEGIN
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
)sql");
    // Closing the database makes the reopen below run its open-time setup on the file exactly as
    // left.
    database.close();

    AppDatabase reopened(dir.filePath(u"mirl_chords.sqlite"_s));
    sql::Connection &connection = reopened.connection();
    EXPECT_EQ(
        connection.queryInt64(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'songs_ai_batched'")
            .value_or(0),
        1);
    // value_or(-1) makes a missing result fail instead of passing as zero.
    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM songs_fts_pending").value_or(-1), 0);
    EXPECT_EQ(searchSongIds(connection, u"oscar"_s), QList<std::int64_t> { first });
    EXPECT_EQ(searchSongIds(connection, u"papa"_s), QList<std::int64_t> { noted });
}

} // namespace
} // namespace mirl
