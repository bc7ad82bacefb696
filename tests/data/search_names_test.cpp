#include "library_fixture.h"

#include "data/search.h"
#include "data/song_queries.h"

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

TEST_F(SearchNamesTest, EveryWayOfReadingAListGivesTheArtists)
{
    // Enough songs that a whole list takes its artists from one pass over their table, and a
    // search result reads its first records by id.
    constexpr int count = 2'100;
    database.transaction([&] {
        for (int i = 0; i < count; ++i) {
            songs.upsertFromChordPro(u"{title: Song %1}\n{artist: Singer %1}\ncommon words\n"_s.arg(
                i, 4, 10, QChar(u'0')));
        }
    });
    const QList<SongListItem> whole = songs.listSongs(SongSort::title);
    ASSERT_EQ(whole.size(), count);
    EXPECT_EQ(whole.first().artist, u"Singer 0000"_s);
    EXPECT_EQ(whole.last().artist, u"Singer 2099"_s);

    const QList<SongListItem> starredOnly
        = songs.listSongs(SongSort::title, { .starredOnly = true });
    EXPECT_TRUE(starredOnly.isEmpty());
    songs.setStarred(whole.at(7).id, true);
    EXPECT_EQ(songs.listSongs(SongSort::title, { .starredOnly = true }).value(0).artist,
              u"Singer 0007"_s);
    // Two songs whose ids lie far apart for so short a list.
    songs.setStarred(whole.at(2'000).id, true);
    const QList<SongListItem> farApart = songs.listSongs(SongSort::title, { .starredOnly = true });
    ASSERT_EQ(farApart.size(), 2);
    EXPECT_EQ(farApart.at(0).artist, u"Singer 0007"_s);
    EXPECT_EQ(farApart.at(1).artist, u"Singer 2000"_s);

    const QList<SongListItem> found = songs.listSongs(SongSort::title, { .query = u"common"_s });
    ASSERT_EQ(found.size(), count);
    EXPECT_EQ(found.first().artist, u"Singer "_s + found.first().title.mid(5));
    QList<std::int64_t> everyId;
    for (const SongListItem &item : whole)
        everyId.append(item.id);
    const QList<SongListItem> byId = listItemsOf(db(), everyId);
    ASSERT_EQ(byId.size(), count);
    for (const SongListItem &item : byId)
        ASSERT_EQ(item.artist, u"Singer "_s + item.title.mid(5));
}

} // namespace
} // namespace mirl
