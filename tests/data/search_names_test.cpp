#include "library_fixture.h"

#include "data/search.h"

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::LibraryTest;

class SearchNamesTest : public LibraryTest
{
protected:
    // The file as the version before the names index left it: no names tables or triggers,
    // and the stored columns folded without spelling out ligatures.
    void makeFileOfOlderVersion()
    {
        db().execute("DROP TRIGGER songs_names_ai; DROP TRIGGER songs_names_au;"
                     "DROP TRIGGER songs_names_ad; DROP TABLE songs_names;"
                     "DROP TABLE songs_names_pending; DROP TABLE songs_artist;"
                     "DROP TABLE search_folding;");
        db().execute("UPDATE songs SET lyrics_text = replace(lyrics_text, 'oe', 'œ')");
    }

    QList<std::int64_t> found(sql::Connection &connection, const QString &query)
    {
        return searchSongIds(connection, query);
    }
};

TEST_F(SearchNamesTest, OpeningAnOlderFileRefoldsItAndIndexesItsArtists)
{
    const std::int64_t coeur
        = songs.upsertFromChordPro(u"{title: Mon cœur}\n{artist: Édith}\n[C]cœur battant\n"_s);
    const std::int64_t plain = addSong(u"Plain"_s, u"nothing\n"_s);
    makeFileOfOlderVersion();
    const std::int64_t changedAt = song(plain).changedAt;
    database.close();

    AppDatabase reopened(dir.filePath(u"mirl_chords.sqlite"_s));
    sql::Connection &connection = reopened.connection();
    EXPECT_EQ(found(connection, u"coeur battant"_s), QList<std::int64_t> { coeur });
    EXPECT_EQ(found(connection, u"edith"_s), QList<std::int64_t> { coeur });
    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM songs_names").value_or(-1), 2);
    // Songs whose folded text did not change are not written.
    EXPECT_EQ(connection.queryInt64(u"SELECT changed_at FROM songs WHERE id = ?", plain),
              changedAt);
    EXPECT_NO_THROW(connection.execute("INSERT INTO songs_fts (songs_fts) VALUES "
                                       "('integrity-check')"));
}

TEST_F(SearchNamesTest, SongsWrittenByAnOlderVersionAreFoundByArtist)
{
    songs.upsertFromChordPro(u"{title: First}\n{artist: Anna}\n"_s);
    // What an older version writes: the song with its derived columns, with none of the
    // indexing this version adds.
    db().execute(R"sql(
INSERT INTO songs (guid, title, chordpro, lyrics_text)
    VALUES ('g2', 'Second', '{title: Second}' || char(10) || '{artist: Zoltan}', 'Second');
)sql");
    const std::int64_t second = db().queryInt64(u"SELECT id FROM songs WHERE guid = 'g2'").value();
    EXPECT_EQ(found(db(), u"zoltan second"_s), QList<std::int64_t> { second });
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs_names_pending"), 0);
    EXPECT_EQ(songs.listSongs(SongSort::title, { .query = u"zoltan"_s }).value(0).artist,
              u"Zoltan"_s);
}

TEST_F(SearchNamesTest, ListsAndSearchesIndexSongsStoredOneByOne)
{
    // Stored on its own, outside a batch: noted, and indexed by the next list or search.
    songs.upsertFromChordPro(u"{title: First}\n{artist: Anna}\n"_s);
    EXPECT_EQ(songs.listSongs(SongSort::title).value(0).artist, u"Anna"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM songs_names_pending"), 0);
    songs.updateChordpro(1, u"{title: First}\n{artist: Bea}\n"_s);
    EXPECT_EQ(found(db(), u"bea"_s).size(), 1);
    EXPECT_TRUE(found(db(), u"anna"_s).isEmpty());

    // A file with nothing left to index is not written when it opens.
    database.close();
    const QString path = dir.filePath(u"mirl_chords.sqlite"_s);
    const QByteArray before = test::readAll(path);
    AppDatabase reopened(path);
    EXPECT_EQ(found(reopened.connection(), u"bea"_s).size(), 1);
    reopened.close();
    EXPECT_EQ(test::readAll(path), before);
}

} // namespace
} // namespace mirl
