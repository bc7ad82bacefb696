/*
 * Checks the triggers and constraints of AppDatabase's schema on a database file in a temporary
 * directory, using plain SQL through its connection. The fixture's helpers insert songs and
 * playlists, read their changed_at clocks and query the songs_fts full-text table. windBack sets a
 * clock to 1 before a change, so a test can see whether a trigger stamped a newer value. Tests
 * cover which updates stamp the clock, tombstones for deleted or replaced guids, link rows removed
 * on delete, the full-text index following edits, constraints, and guids filled in for playlists.
 */
#include "data/app_database.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The triggers keep the change clocks, the tombstones and the full-text index; these tests
// drive them with plain SQL, as the repositories do.
class SyncTriggersTest : public ::testing::Test
{
protected:
    // Declared before database because members are initialised in declaration order, so the
    // directory exists when the file is opened in it.
    test::TempDir dir;
    AppDatabase database { dir.filePath(u"mirl_chords.sqlite"_s) };
    // A reference into database, valid as long as the fixture lives.
    sql::Connection &db = database.connection();

    // Fills lyrics_text and chords_text, the columns the full-text tests search, and returns the
    // new row's id.
    std::int64_t addSong(const QString &guid, const QString &lyrics = u"la la"_s)
    {
        db.run(u"INSERT INTO songs (guid, title, chordpro, lyrics_text, chords_text) "
               "VALUES (?, ?, ?, ?, ?)",
               guid, u"Title"_s, u"{title: Title}"_s, lyrics, u"C G"_s);
        return db.lastInsertRowId();
    }
    std::int64_t addPlaylist(const QString &guid)
    {
        db.run(u"INSERT INTO playlists (guid, name) VALUES (?, ?)", guid, u"Set"_s);
        return db.lastInsertRowId();
    }
    // Sets a row's clock to 1 (an update that names changed_at is never stamped), so a later
    // stamp is seen even within the same millisecond.
    void windBack(const char16_t *table, std::int64_t id)
    {
        // Picks between two fixed statements: any table name other than songs updates playlists.
        db.run(table == std::u16string_view(u"songs")
                   ? u"UPDATE songs SET changed_at = 1 WHERE id = ?"
                   : u"UPDATE playlists SET changed_at = 1 WHERE id = ?",
               id);
    }
    std::int64_t songClock(std::int64_t id)
    {
        return *db.queryInt64(u"SELECT changed_at FROM songs WHERE id = ?", id);
    }
    std::int64_t playlistClock(std::int64_t id)
    {
        return *db.queryInt64(u"SELECT changed_at FROM playlists WHERE id = ?", id);
    }
    // Binds value as text to the single parameter of a COUNT query.
    std::int64_t count(QStringView sql, const QString &value) { return *db.queryInt64(sql, value); }
    std::int64_t matches(const QString &word)
    {
        // Without a column filter, MATCH searches every indexed column.
        return count(u"SELECT COUNT(*) FROM songs_fts WHERE songs_fts MATCH ?", word);
    }
    void expectIndexConsistent()
    {
        // The integrity-check command makes FTS5 compare its index with the stored rows; a
        // mismatch throws through execute.
        EXPECT_NO_THROW(
            db.execute("INSERT INTO songs_fts (songs_fts, rank) VALUES ('integrity-check', 1)"));
    }
};

TEST_F(SyncTriggersTest, InsertStampsTheClockUnlessOneIsGiven)
{
    // Reads the current time from SQLite before the insert; the stamped clock must be no earlier
    // than it.
    const auto before
        = *db.queryInt64(u"SELECT CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)");
    const auto song = addSong(u"a"_s);
    EXPECT_GE(songClock(song), before);
    const auto playlist = addPlaylist(u"p"_s);
    EXPECT_GE(playlistClock(playlist), before);

    // Naming changed_at in the insert keeps the given value 42 instead of a stamp.
    db.run(u"INSERT INTO songs (guid, title, chordpro, changed_at) VALUES (?, ?, ?, ?)", u"b", u"T",
           u"x", 42);
    EXPECT_EQ(songClock(db.lastInsertRowId()), 42);
}

TEST_F(SyncTriggersTest, SongClockIgnoresOpeningOnly)
{
    const auto song = addSong(u"a"_s);
    windBack(u"songs", song);
    // Changing only opened_at leaves the clock at 1.
    db.run(u"UPDATE songs SET opened_at = ? WHERE id = ?", 1700000000, song);
    EXPECT_EQ(songClock(song), 1);
    // transpose counts as an edit, so the clock moves past 1.
    db.run(u"UPDATE songs SET transpose = ? WHERE id = ?", 3, song);
    EXPECT_GT(songClock(song), 1);

    windBack(u"songs", song);
    db.run(u"UPDATE songs SET opened_at = ?, starred = 1 WHERE id = ?", 1700000001, song);
    EXPECT_EQ(songClock(song), 1) << "an update that also opens the song is quiet";
}

TEST_F(SyncTriggersTest, PlaylistClockFollowsEntriesAndTagsButNotPlays)
{
    const auto song = addSong(u"a"_s);
    const auto playlist = addPlaylist(u"p"_s);
    db.run(u"INSERT INTO tags (name) VALUES (?)", u"rock");
    const auto tag = db.lastInsertRowId();

    windBack(u"playlists", playlist);
    // Play count and played time do not stamp the playlist's clock.
    db.run(u"UPDATE playlists SET play_count = play_count + 1, played_at = ? WHERE id = ?",
           1700000000, playlist);
    EXPECT_EQ(playlistClock(playlist), 1);

    // Cases run in order and depend on each other: moving and removing the entry need it added
    // first, and removing the tag needs it added.
    const std::vector<std::pair<const char *, std::function<void()>>> changes {
        { "add entry",
          [&] {
              db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) "
                     "VALUES (?, ?, 0)",
                     playlist, song);
          } },
        { "move entry",
          [&] {
              db.run(u"UPDATE playlist_entries SET position = 4 WHERE playlist_id = ?", playlist);
          } },
        { "remove entry",
          [&] { db.run(u"DELETE FROM playlist_entries WHERE playlist_id = ?", playlist); } },
        { "add tag",
          [&] {
              db.run(u"INSERT INTO playlist_tags (playlist_id, tag_id) VALUES (?, ?)", playlist,
                     tag);
          } },
        { "remove tag",
          [&] { db.run(u"DELETE FROM playlist_tags WHERE playlist_id = ?", playlist); } },
        { "rename",
          [&] { db.run(u"UPDATE playlists SET name = ? WHERE id = ?", u"New", playlist); } },
    };
    for (const auto &[name, change] : changes) {
        windBack(u"playlists", playlist);
        change();
        EXPECT_GT(playlistClock(playlist), 1) << name;
    }
}

TEST_F(SyncTriggersTest, DeletingSongLeavesTombstoneAndRemovesItsLinks)
{
    const auto song = addSong(u"gone"_s, u"farewell words"_s);
    const auto playlist = addPlaylist(u"p"_s);
    db.run(u"INSERT INTO authors (name) VALUES (?)", u"Ann");
    db.run(u"INSERT INTO song_authors (song_id, author_id) VALUES (?, ?)", song,
           db.lastInsertRowId());
    db.run(u"INSERT INTO tags (name) VALUES (?)", u"folk");
    db.run(u"INSERT INTO song_tags (song_id, tag_id) VALUES (?, ?)", song, db.lastInsertRowId());
    db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (?, ?, 0)",
           playlist, song);
    // Confirms the song is indexed before the delete, so a zero match afterwards shows the index
    // dropped it.
    ASSERT_EQ(matches(u"farewell"_s), 1);

    // This one delete must trigger everything checked below: the tombstone, the removed link rows
    // and the removed index entry.
    db.run(u"DELETE FROM songs WHERE id = ?", song);

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones WHERE kind = 'song' AND guid = ? AND "
                    "deleted_at > 0",
                    u"gone"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM song_authors WHERE song_id = ?", u"1"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM song_tags WHERE song_id = ?", u"1"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM playlist_entries WHERE song_id = ?", u"1"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM authors WHERE name = ?", u"Ann"_s), 1) << "authors stay";
    EXPECT_EQ(matches(u"farewell"_s), 0);

    // Inserting a song under the tombstoned guid clears its tombstone.
    addSong(u"gone"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones WHERE guid = ?", u"gone"_s), 0);
    // The deletes and inserts done through the triggers must leave the index in step with the
    // songs table.
    expectIndexConsistent();
}

TEST_F(SyncTriggersTest, ChangingGuidLeavesTombstoneForTheOldOne)
{
    const auto playlist = addPlaylist(u"old-p"_s);
    // Replacing a playlist's guid leaves a tombstone for the old value.
    db.run(u"UPDATE playlists SET guid = ? WHERE id = ?", u"new-p", playlist);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM tombstones WHERE kind = 'playlist' AND guid = ?", u"old-p"_s),
        1);
    const auto song = addSong(u"old-s"_s);
    db.run(u"UPDATE songs SET guid = ? WHERE id = ?", u"new-s", song);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM tombstones WHERE kind = 'song' AND guid = ?", u"old-s"_s), 1);
    // Taking a guid back revives it.
    db.run(u"UPDATE songs SET guid = ? WHERE id = ?", u"old-s", song);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones WHERE guid = ?", u"old-s"_s), 0);
    // The guid given up in turn gets its own tombstone.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tombstones WHERE guid = ?", u"new-s"_s), 1);
}

TEST_F(SyncTriggersTest, FullTextIndexFollowsTheIndexedColumns)
{
    const auto song = addSong(u"a"_s, u"Amazing grace"_s);
    addSong(u"b"_s, u"Café del mar"_s);
    EXPECT_EQ(matches(u"grace"_s), 1);
    // Matching ignores case and accents both ways: both cafe and CAFÉ find Café.
    EXPECT_EQ(matches(u"cafe"_s), 1) << "diacritics are removed";
    EXPECT_EQ(matches(u"CAFÉ"_s), 1);

    // Replacing lyrics_text drops the old words from the index.
    db.run(u"UPDATE songs SET lyrics_text = ? WHERE id = ?", u"Silent night", song);
    EXPECT_EQ(matches(u"grace"_s), 0);
    EXPECT_EQ(matches(u"silent"_s), 1);
    db.run(u"UPDATE songs SET chords_text = ? WHERE id = ?", u"Dm7 Bb", song);
    // The column filter limits the match to chords_text.
    EXPECT_EQ(matches(u"chords_text:dm7"_s), 1);

    // Columns outside the index change without disturbing the entry: silent still matches once.
    db.run(u"UPDATE songs SET reading_font_size = ?, transpose = ? WHERE id = ?", 20.0, 2, song);
    EXPECT_EQ(matches(u"silent"_s), 1);
    expectIndexConsistent();
}

TEST_F(SyncTriggersTest, DeletingTagUnlinksItEverywhere)
{
    const auto song = addSong(u"a"_s);
    const auto playlist = addPlaylist(u"p"_s);
    db.run(u"INSERT INTO tags (name) VALUES (?)", u"jazz");
    const auto tag = db.lastInsertRowId();
    db.run(u"INSERT INTO song_tags (song_id, tag_id) VALUES (?, ?)", song, tag);
    db.run(u"INSERT INTO playlist_tags (playlist_id, tag_id) VALUES (?, ?)", playlist, tag);

    // Deleting the tag removes its rows from both link tables.
    db.run(u"DELETE FROM tags WHERE id = ?", tag);
    EXPECT_EQ(*db.queryInt64(u"SELECT COUNT(*) FROM song_tags"), 0);
    EXPECT_EQ(*db.queryInt64(u"SELECT COUNT(*) FROM playlist_tags"), 0);
}

TEST_F(SyncTriggersTest, ConstraintsHold)
{
    const auto song = addSong(u"a"_s);
    const auto playlist = addPlaylist(u"p"_s);
    // guid must be unique among songs.
    EXPECT_THROW(addSong(u"a"_s), sql::DatabaseError) << "duplicate guid";
    // A constraint refuses 2 as a value for starred.
    EXPECT_THROW(db.run(u"UPDATE songs SET starred = 2 WHERE id = ?", song), sql::DatabaseError);
    db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (?, ?, 0)",
           playlist, song);
    EXPECT_THROW(db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) "
                        "VALUES (?, ?, 1)",
                        playlist, song),
                 sql::DatabaseError)
        << "a song once per playlist";
    EXPECT_THROW(db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) "
                        "VALUES (?, ?, 0)",
                        playlist, 999),
                 sql::DatabaseError)
        << "foreign keys are on";
}

TEST_F(SyncTriggersTest, PlaylistWithoutGuidGetsAFreshOne)
{
    // No guid is given, so the schema fills one in.
    db.run(u"INSERT INTO playlists (name) VALUES (?)", u"A");
    db.run(u"INSERT INTO playlists (name) VALUES (?)", u"B");
    auto guids = db.prepare(u"SELECT guid FROM playlists");
    QStringList seen;
    while (guids.step())
        seen.append(guids.text(0));
    ASSERT_EQ(seen.size(), 2);
    // Each filled-in guid is 32 characters long, and the two inserts get different values.
    EXPECT_EQ(seen[0].size(), 32);
    EXPECT_NE(seen[0], seen[1]);
}

} // namespace
} // namespace mirl
