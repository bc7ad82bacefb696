/*
 * Checks that the record types read a result row by column name. SongRow is checked against every
 * songs column. Playlist, Tag, PlaylistTag and Tombstone are checked against rows inserted by hand
 * into a new AppDatabase in a temporary directory. The SongRow test reads the same row through two
 * selects with different column orders, so a read by position would fail one of them.
 */
#include "data/records.h"

#include "data/app_database.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Members are built in declaration order: the directory first, then the database file inside it,
// then the reference to its connection.
class RecordsTest : public ::testing::Test
{
protected:
    test::TempDir dir;
    AppDatabase database { dir.filePath(u"mirl_chords.sqlite"_s) };
    sql::Connection &db = database.connection();
};

// Every column set, read back through a select in table order and one in reverse order (as
// in a file whose later columns were added by upgrades).
TEST_F(RecordsTest, SongRowReadsEveryColumnByName)
{
    // Every column is set explicitly, changed_at included, so the expected record can spell out
    // every field.
    db.run(u"INSERT INTO songs (guid, title, title_sort, subtitle, chordpro, lyrics_text, "
           "chords_text, song_key, minor, capo, transpose, prefer_flats, scroll_duration, "
           "reading_font_size, reading_columns, tempo, time_sig, copyright, ccli, notes, "
           "language, starred, opened_at, created_at, updated_at, changed_at) VALUES "
           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           u"g", u"Title", u"title", u"Sub", u"{title: Title}", u"words", u"C G", u"Am", true, 2,
           -3, true, 180.5, 22.5, 3, 96, u"6/8", u"(c)", u"123", u"n", u"en", true,
           std::int64_t { 1700000300 }, std::int64_t { 1700000100 }, std::int64_t { 1700000200 },
           std::int64_t { 99 });
    const SongRow expected {
        .id = 1,
        .guid = u"g"_s,
        .title = u"Title"_s,
        .titleSort = u"title"_s,
        .subtitle = u"Sub"_s,
        .chordpro = u"{title: Title}"_s,
        .lyricsText = u"words"_s,
        .chordsText = u"C G"_s,
        .songKey = u"Am"_s,
        .minor = true,
        .capo = 2,
        .transpose = -3,
        .preferFlats = true,
        .scrollDuration = 180.5,
        .readingFontSize = 22.5,
        .readingColumns = 3,
        .tempo = 96,
        .timeSig = u"6/8"_s,
        .copyright = u"(c)"_s,
        .ccli = u"123"_s,
        .notes = u"n"_s,
        .language = u"en"_s,
        .starred = true,
        .openedAt = QDateTime::fromSecsSinceEpoch(1700000300),
        .createdAt = QDateTime::fromSecsSinceEpoch(1700000100),
        .updatedAt = QDateTime::fromSecsSinceEpoch(1700000200),
        .changedAt = 99,
    };
    auto inOrder = db.prepare(u"SELECT * FROM songs");
    ASSERT_TRUE(inOrder.step());
    EXPECT_EQ(SongRow::fromRow(inOrder), expected);
    // Timestamps come back in local time, not UTC.
    EXPECT_EQ(SongRow::fromRow(inOrder).createdAt.timeSpec(), Qt::LocalTime);

    auto reversed = db.prepare(
        u"SELECT changed_at, updated_at, created_at, opened_at, starred, language, notes, ccli, "
        "copyright, time_sig, tempo, reading_columns, reading_font_size, scroll_duration, "
        "prefer_flats, transpose, capo, minor, song_key, chords_text, lyrics_text, chordpro, "
        "subtitle, title_sort, title, guid, id FROM songs");
    ASSERT_TRUE(reversed.step());
    EXPECT_EQ(SongRow::fromRow(reversed), expected);

    // Absent values stay absent.
    db.run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)", u"h", u"T", u"x");
    auto sparse = db.prepare(u"SELECT * FROM songs WHERE guid = 'h'");
    ASSERT_TRUE(sparse.step());
    const SongRow row = SongRow::fromRow(sparse);
    // Nullable columns left out of the insert read back as empty optionals.
    EXPECT_FALSE(row.subtitle || row.scrollDuration || row.readingFontSize || row.openedAt);
    // changed_at and created_at, though not given, are still filled: changed_at is positive and
    // created_at lies within a minute of now.
    EXPECT_GT(row.changedAt, 0);
    EXPECT_LE(std::abs(row.createdAt.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(RecordsTest, PlaylistRecordsReadTheirColumns)
{
    db.run(u"INSERT INTO playlists (guid, name, position, color, play_count, played_at) "
           "VALUES (?, ?, ?, ?, ?, ?)",
           u"p", u"Set", 4, u"red", 2, std::int64_t { 1700000000 });
    db.run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)", u"s", u"T", u"x");
    db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position, notes) "
           "VALUES (1, 1, 7, ?)",
           u"slow");
    db.run(u"INSERT INTO tags (name) VALUES (?)", u"rock");
    db.run(u"INSERT INTO playlist_tags VALUES (1, 1)");
    // Deleting the song takes its playlist entry with it and leaves a song tombstone carrying its
    // guid, as the checks at the end show.
    db.run(u"DELETE FROM songs");

    auto playlist = db.prepare(u"SELECT * FROM playlists");
    ASSERT_TRUE(playlist.step());
    const Playlist p = Playlist::fromRow(playlist);
    EXPECT_EQ(p.guid, u"p"_s);
    EXPECT_EQ(p.position, 4);
    EXPECT_EQ(p.color, u"red"_s);
    EXPECT_EQ(p.playCount, 2);
    EXPECT_EQ(p.playedAt, QDateTime::fromSecsSinceEpoch(1700000000));
    // description was not inserted, so it reads back as nullopt.
    EXPECT_EQ(p.description, std::nullopt);

    auto tag = db.prepare(u"SELECT * FROM tags");
    ASSERT_TRUE(tag.step());
    EXPECT_EQ(Tag::fromRow(tag).name, u"rock"_s);
    auto playlistTag = db.prepare(u"SELECT * FROM playlist_tags");
    ASSERT_TRUE(playlistTag.step());
    EXPECT_EQ(PlaylistTag::fromRow(playlistTag), (PlaylistTag { .playlistId = 1, .tagId = 1 }));
    auto tombstone = db.prepare(u"SELECT * FROM tombstones");
    ASSERT_TRUE(tombstone.step());
    const Tombstone t = Tombstone::fromRow(tombstone);
    EXPECT_EQ(t.kind, u"song"_s);
    EXPECT_EQ(t.guid, u"s"_s);
    EXPECT_EQ(*db.queryInt64(u"SELECT COUNT(*) FROM playlist_entries"), 0);
}

} // namespace
} // namespace mirl
