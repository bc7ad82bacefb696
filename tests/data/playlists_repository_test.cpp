/*
 * Tests the playlists repository against a real library database from the LibraryTest fixture,
 * which provides playlists, songs, database, db(), addSong() and count(). Each test creates
 * playlists and songs through the repository. Where a test needs known values, it forces columns
 * such as position or updated_at with raw SQL. It then checks the repository's answers and the
 * stored rows. The recurring themes are where new playlists and entries are placed, which calls
 * bump updated_at and which leave it alone, how repeats and missing songs are handled, how entry
 * stage settings and tags are normalised, and how each playlist sort breaks ties.
 */
#include "library_fixture.h"

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::LibraryTest;

// Adds helpers that read playlist columns straight from SQL, so tests can check what was stored
// without relying on the repository's own readers.
class PlaylistsTest : public LibraryTest
{
protected:
    std::int64_t entryPosition(std::int64_t playlist, std::int64_t songId)
    {
        // value_or(-1) yields -1 when the song is not an entry of the playlist; stored positions
        // in these tests start at 0.
        return db()
            .queryInt64(u"SELECT position FROM playlist_entries "
                        u"WHERE playlist_id = ? AND song_id = ?",
                        playlist, songId)
            .value_or(-1);
    }

    // Returns song ids in the order getPlaylistSongs gives them, which the tests treat as playlist
    // order.
    QList<std::int64_t> songIds(std::int64_t playlist)
    {
        QList<std::int64_t> ids;
        for (const SongRow &row : playlists.getPlaylistSongs(playlist))
            ids.append(row.id);
        return ids;
    }

    QStringList names(const QList<Playlist> &list)
    {
        QStringList result;
        for (const Playlist &p : list)
            result.append(p.name);
        return result;
    }

    // Pins updated_at to a small known value, so a later EXPECT_GT or EXPECT_EQ shows whether a
    // call touched the playlist.
    void setTimes(std::int64_t id, std::int64_t updated)
    {
        db().run(u"UPDATE playlists SET updated_at = ? WHERE id = ?", updated, id);
    }

    std::int64_t updatedAt(std::int64_t id)
    {
        return db().queryInt64(u"SELECT updated_at FROM playlists WHERE id = ?", id).value_or(-1);
    }
};

TEST_F(PlaylistsTest, NewPlaylistsGoAfterAllOthers)
{
    const std::int64_t first = playlists.createPlaylist(u"First"_s);
    EXPECT_EQ(playlists.getPlaylist(first)->position, 0);
    // Moving the first playlist to position 7 shows that new playlists go after the largest
    // position (8, 9, 10), not after the number of playlists.
    db().run(u"UPDATE playlists SET position = 7 WHERE id = ?", first);

    const std::int64_t a = playlists.createPlaylist(u"A"_s);
    // A guid passed in is kept as given; without one the repository makes a 32-character guid,
    // different for each playlist.
    const std::int64_t b = playlists.createPlaylist(u"B"_s, u"0123456789abcdef0123456789abcdef"_s);
    const std::int64_t c = playlists.createPlaylist(u" C "_s);
    EXPECT_EQ(playlists.getPlaylist(a)->position, 8);
    EXPECT_EQ(playlists.getPlaylist(b)->position, 9);
    EXPECT_EQ(playlists.getPlaylist(c)->position, 10);
    EXPECT_EQ(playlists.getPlaylist(b)->guid, u"0123456789abcdef0123456789abcdef"_s);
    EXPECT_EQ(playlists.getPlaylist(a)->guid.size(), 32);
    EXPECT_NE(playlists.getPlaylist(a)->guid, playlists.getPlaylist(c)->guid);
    // Names are stored as given, surrounding spaces included.
    EXPECT_EQ(playlists.getPlaylist(c)->name, u" C "_s);
    EXPECT_EQ(playlists.getPlaylist(c)->description, std::nullopt);
    // An unknown id yields an empty optional rather than an error.
    EXPECT_FALSE(playlists.getPlaylist(c + 1).has_value());
}

TEST_F(PlaylistsTest, UpsertByNameAndByGuid)
{
    const std::int64_t older = playlists.createPlaylist(u"Sunday"_s);
    playlists.createPlaylist(u"Sunday"_s);
    // With two playlists named Sunday, upsertByName returns the one created first. The match is
    // case-sensitive, so sunday creates a new playlist.
    EXPECT_EQ(playlists.upsertByName(u"Sunday"_s), older);
    const std::int64_t other = playlists.upsertByName(u"sunday"_s);
    EXPECT_NE(other, older);
    EXPECT_EQ(playlists.getPlaylist(other)->name, u"sunday"_s);

    const QString guid = playlists.getPlaylist(older)->guid;
    setTimes(older, 10);
    // Upserting a known guid with its current name leaves updated_at alone; a different name
    // renames the playlist and bumps updated_at.
    EXPECT_EQ(playlists.upsertByGuid(guid, u"Sunday"_s), older);
    EXPECT_EQ(updatedAt(older), 10); // same name: not touched
    EXPECT_EQ(playlists.upsertByGuid(guid, u"Sunday service"_s), older);
    EXPECT_EQ(playlists.getPlaylist(older)->name, u"Sunday service"_s);
    EXPECT_GT(updatedAt(older), 10);

    const QString fresh = u"abababababababababababababababab"_s;
    // An unknown guid creates a playlist that keeps exactly that guid.
    const std::int64_t made = playlists.upsertByGuid(fresh, u"Imported"_s);
    EXPECT_EQ(playlists.getPlaylist(made)->guid, fresh);
    EXPECT_EQ(playlists.getPlaylist(made)->name, u"Imported"_s);
}

TEST_F(PlaylistsTest, AddSongsIfMissingAppendsAfterTheLargestPosition)
{
    const std::int64_t s3 = addSong(u"3"_s), s5 = addSong(u"5"_s), s7 = addSong(u"7"_s);
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    // An entry placed directly at position 4 makes 4 the largest position, so the appends that
    // follow go to 5 and 6.
    db().run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (?, ?, 4)", id,
             s3);
    setTimes(id, 10);

    // In { s5, s3, s5, s7 }, s3 is already present and the second s5 repeats the first, so only s5
    // and s7 are added and the result is 2.
    EXPECT_EQ(playlists.addSongsIfMissing(id, { s5, s3, s5, s7 }), 2);
    EXPECT_EQ(entryPosition(id, s5), 5);
    EXPECT_EQ(entryPosition(id, s7), 6);
    EXPECT_GT(updatedAt(id), 10);

    setTimes(id, 10);
    // Calls that add nothing leave updated_at at 10. This covers a full repeat, adding an existing
    // song, and an empty list.
    EXPECT_EQ(playlists.addSongsIfMissing(id, { s5, s3, s5, s7 }), 0);
    EXPECT_EQ(playlists.addSongToPlaylist(id, s7), 0);
    EXPECT_EQ(playlists.addSongsIfMissing(id, {}), 0);
    EXPECT_EQ(updatedAt(id), 10);
    EXPECT_EQ(songIds(id), (QList<std::int64_t> { s3, s5, s7 }));
}

TEST_F(PlaylistsTest, RemovingLeavesAGapThatOrderIgnores)
{
    const std::int64_t a = addSong(u"a"_s), b = addSong(u"b"_s), c = addSong(u"c"_s),
                       d = addSong(u"d"_s);
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    playlists.replacePlaylistContents(id, { a, b, c });
    setTimes(id, 10);
    // removeSongFromPlaylist returns the number of entries removed and bumps updated_at only when
    // that number is 1.
    EXPECT_EQ(playlists.removeSongFromPlaylist(id, b), 1);
    EXPECT_GT(updatedAt(id), 10);
    setTimes(id, 10);
    EXPECT_EQ(playlists.removeSongFromPlaylist(id, b), 0);
    EXPECT_EQ(updatedAt(id), 10);

    EXPECT_EQ(songIds(id), (QList<std::int64_t> { a, c }));
    EXPECT_EQ(playlists.addSongToPlaylist(id, d), 1);
    // Removing b leaves positions 0 and 2. d goes after the largest, at 3, and the gap does not
    // show in songIds.
    EXPECT_EQ(entryPosition(id, d), 3);
    EXPECT_EQ(playlists.getPlaylistSongCount(id), 3);
}

TEST_F(PlaylistsTest, ReplaceContentsDropsRepeatsAndRenumbers)
{
    const std::int64_t s2 = addSong(u"2"_s), s4 = addSong(u"4"_s);
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    playlists.addSongsIfMissing(id, { s2 });
    // In { s4, s2, s4 }, the first s4 is kept, the earlier s2 entry is replaced, and positions
    // start again from 0.
    playlists.replacePlaylistContents(id, { s4, s2, s4 });
    EXPECT_EQ(entryPosition(id, s4), 0);
    EXPECT_EQ(entryPosition(id, s2), 1);
    EXPECT_EQ(playlists.getPlaylistSongCount(id), 2);
}

TEST_F(PlaylistsTest, AMissingSongRollsTheWholeReplacementBack)
{
    const std::int64_t a = addSong(u"a"_s), b = addSong(u"b"_s);
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    playlists.replacePlaylistContents(id, { a, b });
    setTimes(id, 10);

    // b + 100 names no song, so the write fails with DatabaseError. The checks below expect
    // neither call to leave partial rows or a bumped updated_at.
    EXPECT_THROW(playlists.replacePlaylistContents(id, { b, b + 100, a }), sql::DatabaseError);
    EXPECT_THROW(playlists.addSongsIfMissing(id, { b + 100 }), sql::DatabaseError);
    EXPECT_EQ(songIds(id), (QList<std::int64_t> { a, b }));
    EXPECT_EQ(updatedAt(id), 10);
}

TEST(EntryStageText, KeyAsPlayedAndCapo)
{
    struct Case
    {
        std::optional<QString> key;
        EntryStage stage;
        QString expected;
    };
    // Each case gives the song key, the stage (transpose, capo, note) and the expected summary. A
    // key is shown next to its transposed key, and a song without a key shows the signed shift. A
    // capo of 0 reads as no capo, and a zero shift with no capo summarises to an empty string even
    // when there is a note.
    const QList<Case> cases {
        { u"G"_s, { 2, std::nullopt, {} }, u"G → A"_s },
        { u"F"_s, { 5, 2, {} }, u"F → Bb · capo 2"_s },
        { u"Am"_s, { -2, std::nullopt, {} }, u"Am → Gm"_s },
        { std::nullopt, { 3, 0, {} }, u"+3 · no capo"_s },
        { u"G"_s, { 0, std::nullopt, u"segue"_s }, QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(stageSummary(c.key, c.stage), c.expected) << c.expected.toStdString();
}

TEST_F(PlaylistsTest, EntryStageIsStoredNormalisedAndSurvivesReordering)
{
    // Song a carries a {key: G} directive, which comes back later as songKey.
    const std::int64_t a = addSong(u"a"_s, u"{key: G}\n"_s), b = addSong(u"b"_s),
                       c = addSong(u"c"_s);
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    playlists.replacePlaylistContents(id, { a, b, c });
    setTimes(id, 10);

    // Out-of-range values are clamped; a blank note is no note.
    playlists.setEntryStage(id, a, { 14, 13, u"  start with the chorus\nthen verse  "_s });
    // A note of only spaces is stored as no note; the missing transpose stays missing while the
    // capo stays 2.
    playlists.setEntryStage(id, b, { std::nullopt, 2, u"   "_s });
    EXPECT_GT(updatedAt(id), 10);
    // Transpose 14 and capo 13 are clamped to 11, and the note is trimmed at both ends but keeps
    // its inner line break.
    const EntryStage aStage { 11, 11, u"start with the chorus\nthen verse"_s };
    EXPECT_EQ(playlists.getEntryStage(id, a), aStage);
    EXPECT_EQ(playlists.getEntryStage(id, b), (EntryStage { std::nullopt, 2, std::nullopt }));
    // An entry with no stage set reads back as a default EntryStage; nullopt is kept for songs
    // that are not entries of the playlist.
    EXPECT_EQ(playlists.getEntryStage(id, c), EntryStage {});
    EXPECT_EQ(aStage.noteFirstLine(), u"start with the chorus"_s);
    // G raised by 11 semitones is F#.
    EXPECT_EQ(stageSummary(u"G"_s, aStage), u"G → F# · capo 11"_s);

    // Not an entry: nothing is written, nothing is touched.
    const std::int64_t outside = addSong(u"outside"_s);
    setTimes(id, 10);
    playlists.setEntryStage(id, outside, { 3, 3, u"x"_s });
    EXPECT_EQ(playlists.getEntryStage(id, outside), std::nullopt);
    EXPECT_EQ(updatedAt(id), 10);

    // Reordering and dropping a song keep the values of the songs that stay.
    playlists.replacePlaylistContents(id, { c, a });
    EXPECT_EQ(playlists.getEntryStage(id, a), aStage);
    // b was dropped by the previous call, so its new entry starts with a default stage.
    playlists.replacePlaylistContents(id, { b, c, a });
    EXPECT_EQ(playlists.getEntryStage(id, b), EntryStage {});

    // listPlaylistSongs carries each entry's stage and its song's key; listEntries exposes the raw
    // override and the renumbered position.
    const QList<PlaylistSongItem> items = playlists.listPlaylistSongs(id);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(2).id, a);
    EXPECT_EQ(items.at(2).stage, aStage);
    EXPECT_EQ(items.at(2).songKey, u"G"_s);
    const QList<PlaylistEntry> entries = playlists.listEntries(id);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(2).transposeOverride, 11);
    EXPECT_EQ(entries.at(2).position, 2);
}

TEST_F(PlaylistsTest, TagsReuseExistingTagsOfAnyCase)
{
    addSong(u"s"_s, u"{tag: Live}\n"_s);
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    setTimes(id, 10);
    // Blank names are dropped, and names match after trimming and case folding. A spelling already
    // stored wins (Live, from the song's tag); otherwise the first spelling given wins (Acoustic).
    // The result comes back sorted by name.
    playlists.setTags(id, { u"live"_s, u"Live "_s, u""_s, u"Acoustic"_s, u"ACOUSTIC"_s });
    EXPECT_GT(updatedAt(id), 10);
    EXPECT_EQ(playlists.tagsByPlaylist().value(id), (QStringList { u"Acoustic"_s, u"Live"_s }));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM tags"), 2);

    // Names compare under full case folding (ΛΑΪΚΟΣ and Λαϊκος are one tag).
    playlists.setTags(id, { u"ΛΑΪΚΟΣ"_s, u"Λαϊκος"_s });
    EXPECT_EQ(playlists.tagsByPlaylist().value(id), (QStringList { u"ΛΑΪΚΟΣ"_s }));

    // acoustic reuses the stored Acoustic row, so the original spelling is what comes back.
    playlists.setTags(id, { u"acoustic"_s });
    EXPECT_EQ(playlists.tagsByPlaylist().value(id), (QStringList { u"Acoustic"_s }));
    playlists.setTags(id, {});
    // A playlist with no tags is absent from the map rather than mapped to an empty list.
    EXPECT_FALSE(playlists.tagsByPlaylist().contains(id));
}

TEST_F(PlaylistsTest, TagNamesInUseInNameOrder)
{
    addSong(u"s"_s, u"{tag: zeta}\n{tag: Émigré}\n"_s);
    const std::int64_t a = playlists.createPlaylist(u"A"_s);
    const std::int64_t b = playlists.createPlaylist(u"B"_s);
    playlists.setTags(a, { u"Beta"_s, u"alpha"_s });
    playlists.setTags(b, { u"Unused soon"_s });
    playlists.setTags(b, {});
    // Lists the names of tags in use by songs or playlists, in a case-insensitive order that puts
    // Émigré after Beta and before zeta. Unused soon is no longer listed once no playlist holds
    // it.
    EXPECT_EQ(playlists.listTagNames(),
              (QStringList { u"alpha"_s, u"Beta"_s, u"Émigré"_s, u"zeta"_s }));
    EXPECT_EQ(playlists.tagsByPlaylist(),
              (QMap<std::int64_t, QStringList> { { a, { u"alpha"_s, u"Beta"_s } } }));
}

TEST_F(PlaylistsTest, ColourNameAndPlaysTouchAsDescribed)
{
    const std::int64_t id = playlists.createPlaylist(u"P"_s);
    setTimes(id, 10);
    // setColor bumps updated_at, and nullopt clears the colour.
    playlists.setColor(id, u"teal"_s);
    EXPECT_EQ(playlists.getPlaylist(id)->color, u"teal"_s);
    EXPECT_GT(updatedAt(id), 10);
    playlists.setColor(id, std::nullopt);
    EXPECT_EQ(playlists.getPlaylist(id)->color, std::nullopt);

    setTimes(id, 10);
    db().run(u"UPDATE playlists SET changed_at = 1 WHERE id = ?", id);
    // recordPlay counts each call and sets playedAt, but does not bump updated_at.
    playlists.recordPlay(id);
    playlists.recordPlay(id);
    const Playlist played = *playlists.getPlaylist(id);
    EXPECT_EQ(played.playCount, 2);
    EXPECT_TRUE(played.playedAt.has_value());
    EXPECT_EQ(updatedAt(id), 10);

    playlists.renamePlaylist(id, u"Renamed"_s);
    EXPECT_EQ(playlists.getPlaylist(id)->name, u"Renamed"_s);
    EXPECT_GT(updatedAt(id), 10);
}

TEST_F(PlaylistsTest, ReorderAndDelete)
{
    const std::int64_t a = playlists.createPlaylist(u"A"_s);
    const std::int64_t b = playlists.createPlaylist(u"B"_s);
    const std::int64_t c = playlists.createPlaylist(u"C"_s);
    setTimes(a, 10);
    // Listed playlists get positions 0, 1, … in the given order. b is left out and keeps its
    // earlier position 1, now shared with a. Reordering does not bump updated_at.
    playlists.reorderPlaylists({ c, a });
    EXPECT_EQ(playlists.getPlaylist(c)->position, 0);
    EXPECT_EQ(playlists.getPlaylist(a)->position, 1);
    EXPECT_EQ(playlists.getPlaylist(b)->position, 1);
    EXPECT_EQ(updatedAt(a), 10);

    const std::int64_t song = addSong(u"s"_s);
    playlists.addSongToPlaylist(b, song);
    playlists.setTags(b, { u"T"_s });
    const QString guid = playlists.getPlaylist(b)->guid;
    // Unknown ids are skipped, so only b counts. Its entries and tag links go with it, the song
    // stays, and a tombstone of kind playlist records its guid.
    EXPECT_EQ(playlists.deletePlaylists({ b, c + 100 }), 1);
    EXPECT_FALSE(playlists.getPlaylist(b).has_value());
    EXPECT_TRUE(songs.getById(song).has_value());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM playlist_entries"), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM playlist_tags"), 0);
    EXPECT_EQ(db().queryInt64(u"SELECT COUNT(*) FROM tombstones WHERE kind = 'playlist' "
                              u"AND guid = ?",
                              guid),
              1);

    database.close();
    EXPECT_EQ(playlists.deletePlaylists({}), 0); // no statement: a closed file does not mind
}

TEST_F(PlaylistsTest, EverySortWithItsTies)
{
    // name, position, created, updated, plays, played (0 = never)
    struct Row
    {
        QString name;
        int position, created, updated, plays, played;
    };
    // Apple and apple share creation and update times and differ only in case, so several sorts
    // must fall back to a tie-break.
    const Row rows[] = { { u"banana"_s, 2, 300, 100, 5, 0 },
                         { u"Apple"_s, 0, 100, 300, 5, 50 },
                         { u"Éclair"_s, 1, 200, 200, 9, 20 },
                         { u"apple"_s, 3, 100, 300, 1, 0 } };
    for (const Row &row : rows) {
        const std::int64_t id = playlists.createPlaylist(row.name);
        db().run(u"UPDATE playlists SET position = ?, created_at = ?, updated_at = ?, "
                 u"play_count = ?, played_at = NULLIF(?, 0) WHERE id = ?",
                 row.position, row.created, row.updated, row.plays, row.played, id);
    }
    struct Case
    {
        PlaylistSort sort;
        bool ascending;
        QStringList names;
    };
    // custom follows position (Apple 0, Éclair 1, banana 2, apple 3). For createdAt, Apple and
    // apple tie at 100 and come in id order in both directions. updatedAt descending puts the two
    // 300s first, in the same order.
    const Case cases[] = {
        { PlaylistSort::custom, true, { u"Apple"_s, u"Éclair"_s, u"banana"_s, u"apple"_s } },
        { PlaylistSort::custom, false, { u"apple"_s, u"banana"_s, u"Éclair"_s, u"Apple"_s } },
        // Names equal but for case go by id.
        { PlaylistSort::name, true, { u"Apple"_s, u"apple"_s, u"banana"_s, u"Éclair"_s } },
        { PlaylistSort::name, false, { u"Éclair"_s, u"banana"_s, u"apple"_s, u"Apple"_s } },
        { PlaylistSort::createdAt, true, { u"Apple"_s, u"apple"_s, u"Éclair"_s, u"banana"_s } },
        { PlaylistSort::createdAt, false, { u"banana"_s, u"Éclair"_s, u"Apple"_s, u"apple"_s } },
        { PlaylistSort::updatedAt, false, { u"Apple"_s, u"apple"_s, u"Éclair"_s, u"banana"_s } },
        // Equal counts follow name order ascending in both directions.
        { PlaylistSort::playCount, false, { u"Éclair"_s, u"Apple"_s, u"banana"_s, u"apple"_s } },
        { PlaylistSort::playCount, true, { u"apple"_s, u"Apple"_s, u"banana"_s, u"Éclair"_s } },
        // Never played first going up, last going down.
        { PlaylistSort::playedAt, true, { u"apple"_s, u"banana"_s, u"Éclair"_s, u"Apple"_s } },
        { PlaylistSort::playedAt, false, { u"Apple"_s, u"Éclair"_s, u"apple"_s, u"banana"_s } },
    };
    for (const Case &c : cases) {
        // The sort is streamed as an int, together with the direction, so a failure names its
        // case.
        EXPECT_EQ(names(playlists.listPlaylists(c.sort, c.ascending)), c.names)
            << int(c.sort) << (c.ascending ? " up" : " down");
    }
}

} // namespace
} // namespace mirl
