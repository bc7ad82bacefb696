/*
 * Drives the sync engine end to end between simulated devices that pass files only through
 * `copyFolder`. The fixture gives each test two devices and a seeded generator. `exchange` runs
 * one write, read and answer round, and `expectSame` compares the guid-keyed song and playlist
 * state of both sides. The tests cover which settings travel and which stay local, that applied
 * changes are not echoed back, and how concurrent edits, deletions and skewed clocks settle. They
 * also check how files that are cut short, of a newer format, covered by a snapshot, split by size
 * or found in stray folders are handled.
 */
#include "sync_device.h"

#include "data/search.h"
#include "data/sqlite.h"
#include "sync/sync_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl::test {
namespace {

// One hour in milliseconds, the unit of the device clock offsets.
constexpr std::int64_t hour = 3600 * 1000;

class SyncEngineTest : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT, so a failed sync is reported with the device name and the test
    // goes on checking the state.
    SyncResult syncOk(SyncDevice &device)
    {
        SyncResult result = device.sync();
        EXPECT_TRUE(result.ok()) << device.name.toStdString() << ": " << result.error.toStdString();
        return result;
    }

    // One round trip: a writes, b reads and writes, a reads.
    void exchange(SyncDevice &a, SyncDevice &b)
    {
        // The order matters. `a` must write before its files are copied, and the last sync of `a`
        // applies `b`'s answer. Without it, `a` would not yet hold `b`'s changes.
        syncOk(a);
        copyFolder(a, b, random);
        syncOk(b);
        copyFolder(b, a, random);
        syncOk(a);
    }

    void expectSame(SyncDevice &a, SyncDevice &b)
    {
        EXPECT_EQ(describe(a.songState()), describe(b.songState()));
        EXPECT_EQ(describe(a.playlistState()), describe(b.playlistState()));
    }

    QString textOf(SyncDevice &device, const QString &guid)
    {
        // A missing guid yields the text of a default row instead of failing.
        return device.library.songs.getByGuid(guid).value_or(SongRow {}).chordpro;
    }

    // A fixed seed keeps the copy order of each test the same on every run.
    std::mt19937 random { 7 };
    SyncDevice laptop { u"Laptop"_s };
    SyncDevice stage { u"Stage PC"_s };
};

TEST_F(SyncEngineTest, SongsAndPlaylistsTravelWithTheirSettings)
{
    const std::int64_t song
        = laptop.addSong(u"Night Bus"_s, u"{artist: The Band}\n{tag: Live}\n[Am]Late again"_s);
    const std::int64_t other = laptop.addSong(u"Morning"_s, u"[C]Sun"_s);
    laptop.library.songs.setStarred(song, true);
    laptop.library.songs.setTranspose(song, 2);
    laptop.library.songs.setReadingSize(song, 24.0, 2);
    laptop.library.songs.setScrollDuration(other, 150.0);
    const std::int64_t list = laptop.library.playlists.createPlaylist(u"Friday"_s);
    laptop.library.playlists.setColor(list, u"red"_s);
    laptop.library.playlists.setTags(list, { u"Gig"_s });
    laptop.library.playlists.replacePlaylistContents(list, { other, song });
    laptop.library.playlists.setEntryStage(list, song, EntryStage { -2, 3, u"slow intro"_s });
    laptop.library.songs.markOpened(song);

    // Starring, transpose, reading size, scroll duration, playlist colour, tags and entry stage
    // must all arrive.
    exchange(laptop, stage);

    expectSame(laptop, stage);
    EXPECT_EQ(stage.songState().size(), 2);
    const QString guid = laptop.guidOf(song);
    // Stored through the repository: derived columns, links and the search index follow.
    EXPECT_EQ(stage.library.songs.getByGuid(guid)->title, u"Night Bus"_s);
    // A search for a word of the text finds the song, so the record went through the repository
    // rather than straight into the table.
    EXPECT_EQ(searchSongIds(stage.database.connection(), u"late"),
              QList<std::int64_t> { stage.idOf(guid) });
    EXPECT_EQ(stage.library.songs.listAuthors().size(), 1);
    // Opening is this device's own business.
    EXPECT_FALSE(stage.library.songs.getByGuid(guid)->openedAt.has_value());

    // And back: a change on the second device reaches the first.
    stage.library.songs.setCapo(stage.idOf(guid), 4);
    // The stage's only playlist is the one received, so it is the first in custom order.
    stage.library.playlists.replacePlaylistContents(
        stage.library.playlists.listPlaylists(PlaylistSort::custom).first().id,
        { stage.idOf(guid) });
    exchange(stage, laptop);
    expectSame(laptop, stage);
    EXPECT_EQ(laptop.library.songs.getById(song)->capo, 4);
    EXPECT_EQ(laptop.library.playlists.getPlaylistSongCount(list), 1);
}

TEST_F(SyncEngineTest, ChangesAppliedFromAnotherDeviceAreNotSentBack)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    laptop.library.songs.setStarred(song, true);
    const std::int64_t list = laptop.library.playlists.createPlaylist(u"Friday"_s);
    laptop.library.playlists.replacePlaylistContents(list, { song });
    laptop.library.playlists.setTags(list, { u"live"_s });
    // A tag of another letter case on the receiving side is reused, not sent back.
    stage.library.playlists.setTags(stage.library.playlists.createPlaylist(u"Other"_s),
                                    { u"Live"_s });

    exchange(laptop, stage);
    for (int round = 0; round < 3; ++round) {
        // Once both sides hold the same data, neither writes a file in any round.
        EXPECT_EQ(syncOk(stage).filesWritten, 0) << round;
        EXPECT_EQ(syncOk(laptop).filesWritten, 0) << round;
        copyFolder(stage, laptop, random);
        copyFolder(laptop, stage, random);
    }
    const SyncResult quiet = syncOk(laptop);
    EXPECT_EQ(quiet.filesApplied, 0);
    // Two devices are seen: the laptop itself and the stage.
    EXPECT_EQ(quiet.devices, 2);
}

TEST_F(SyncEngineTest, TextsEditedApartKeepBothOnEveryDeviceOnce)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late again"_s);
    exchange(laptop, stage);
    const QString guid = laptop.guidOf(song);
    const QString base = textOf(laptop, guid);

    laptop.library.songs.updateChordpro(song, base + u"\nlaptop verse"_s);
    stage.library.songs.updateChordpro(stage.idOf(guid), base + u"\nstage verse"_s);
    stage.library.songs.setStarred(stage.idOf(guid), true);

    // Both sync before either copy, so neither device saw the other's edit and both edits count as
    // concurrent.
    syncOk(laptop);
    syncOk(stage);
    copyFolder(laptop, stage, random);
    copyFolder(stage, laptop, random);
    const SyncResult atLaptop = syncOk(laptop);
    const SyncResult atStage = syncOk(stage);
    // Exactly one conflict on each side. The other device's later rounds must not make a second
    // one.
    EXPECT_EQ(atLaptop.conflicts, 1);
    EXPECT_EQ(atStage.conflicts, 1);
    // Each copy is named after the device whose text lost; both devices pick the same one.
    EXPECT_EQ(atLaptop.conflictTitles, atStage.conflictTitles);
    const QString title = atLaptop.conflictTitles.value(0);
    EXPECT_TRUE(title == u"Night Bus (conflict, Laptop)"_s
                || title == u"Night Bus (conflict, Stage PC)"_s)
        << title.toStdString();

    // Further rounds spread the conflict copy without raising new conflicts.
    for (int round = 0; round < 2; ++round) {
        copyFolder(laptop, stage, random);
        copyFolder(stage, laptop, random);
        EXPECT_EQ(syncOk(laptop).conflicts, 0);
        EXPECT_EQ(syncOk(stage).conflicts, 0);
    }
    expectSame(laptop, stage);
    const QString joined = laptop.songTexts().join(u'\n');
    // Two songs: the original and its conflict copy.
    EXPECT_EQ(laptop.songState().size(), 2);
    EXPECT_TRUE(joined.contains(u"laptop verse"_s));
    EXPECT_TRUE(joined.contains(u"stage verse"_s));
    // The small change made beside the edit is kept on the song.
    EXPECT_TRUE(laptop.library.songs.getById(song)->starred);
}

TEST_F(SyncEngineTest, AnEditBeatsADeletionThatDidNotSeeIt)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    const std::int64_t gone = laptop.addSong(u"Old One"_s, u"[C]Gone"_s);
    exchange(laptop, stage);
    const QString guid = laptop.guidOf(song);
    const QString goneGuid = laptop.guidOf(gone);

    // The deletion on the laptop and the edit on the stage are made before either device sees the
    // other's change.
    laptop.library.songs.deleteMany({ song });
    stage.library.songs.updateChordpro(stage.idOf(guid), textOf(stage, guid) + u"\nnew line"_s);
    // A deletion made after seeing the last text removes the song everywhere.
    stage.library.songs.deleteMany({ stage.idOf(goneGuid) });

    exchange(laptop, stage);
    exchange(stage, laptop);
    expectSame(laptop, stage);
    EXPECT_TRUE(textOf(laptop, guid).endsWith(u"new line"_s));
    // 0 means no row with that guid is left on the laptop.
    EXPECT_EQ(laptop.idOf(goneGuid), 0);
    EXPECT_EQ(laptop.songState().size(), 1);
}

TEST_F(SyncEngineTest, ALaterChangeWinsEvenFromAClockHoursBehind)
{
    // This device's clock runs 18,000,000 ms behind the laptop's.
    SyncDevice slow(u"Slow clock"_s, -5 * hour);
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    laptop.library.songs.setTranspose(song, 3);
    exchange(laptop, slow);
    const QString guid = laptop.guidOf(song);

    // Made after seeing the laptop's change, with a clock five hours behind it.
    slow.library.songs.setTranspose(slow.idOf(guid), -1);
    // The slow device saw transpose 3 before setting -1, so -1 wins despite its earlier clock.
    exchange(slow, laptop);
    EXPECT_EQ(laptop.library.songs.getById(song)->transpose, -1);

    // And the laptop's answer to that, with its clock right, wins in turn.
    laptop.library.songs.setTranspose(song, 5);
    exchange(laptop, slow);
    EXPECT_EQ(slow.library.songs.getByGuid(guid)->transpose, 5);

    // Changes that did not see each other: both devices settle on one of them.
    laptop.library.songs.setCapo(song, 1);
    slow.library.songs.setCapo(slow.idOf(guid), 2);
    exchange(laptop, slow);
    exchange(slow, laptop);
    expectSame(laptop, slow);
}

TEST_F(SyncEngineTest, AnEditMadeAfterTheClockWasSetBackStillGoesOut)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    exchange(laptop, stage);
    const QString guid = laptop.guidOf(song);
    // The last capture happened while the computer's clock ran a day ahead; it has been set
    // right since, so the edit below carries an earlier change clock than that capture.
    laptop.library.database.connection().run(
        u"UPDATE sync_values SET value = value + ? WHERE key = 'captured'", 24 * hour);
    laptop.library.songs.updateChordpro(song, textOf(laptop, guid) + u"\nnew line"_s);
    const SyncResult sent = syncOk(laptop);
    // Only the edited song's file goes out.
    EXPECT_EQ(sent.filesWritten, 1);
    copyFolder(laptop, stage, random);
    syncOk(stage);
    EXPECT_TRUE(textOf(stage, guid).endsWith(u"new line"_s));
    // Compared again, the songs that did not change are not sent again.
    EXPECT_EQ(syncOk(laptop).filesWritten, 0);
}

TEST_F(SyncEngineTest, AFileCutShortIsLeftForLaterAndNeverHalfApplied)
{
    for (int i = 0; i < 20; ++i)
        laptop.addSong(u"Song %1"_s.arg(i), u"[C]words %1"_s.arg(i));
    syncOk(laptop);
    // Change files are numbered from 1 and padded to ten digits.
    const QString changes = SyncEngine::syncRoot(laptop.folder) + u'/' + laptop.guid
        + u"/changes/0000000001.mirlsync"_s;
    const QByteArray whole = readAll(changes);
    const QString copied = SyncEngine::syncRoot(stage.folder) + u'/' + laptop.guid
        + u"/changes/0000000001.mirlsync"_s;
    // Half of the file is placed straight into the stage's copy of the folder, as an unfinished
    // transfer would leave it.
    stage.dir.write(QDir(stage.dir.path()).relativeFilePath(copied), whole.left(whole.size() / 2));

    // A cut file is not an error. It waits, and nothing from it is applied.
    const SyncResult partial = syncOk(stage);
    EXPECT_EQ(partial.filesApplied, 0);
    EXPECT_EQ(partial.waiting.size(), 1);
    EXPECT_TRUE(stage.songState().isEmpty());

    // The whole file differs from the half copy, so `copyFolder` replaces it and the next sync
    // applies it.
    copyFolder(laptop, stage, random);
    const SyncResult whole2 = syncOk(stage);
    EXPECT_EQ(whole2.filesApplied, 1);
    EXPECT_EQ(stage.songState().size(), 20);
}

TEST_F(SyncEngineTest, AFileOfANewerFormatIsRefusedWithAClearMessage)
{
    laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    const QString file = SyncEngine::syncRoot(stage.folder) + u'/' + laptop.guid
        + u"/changes/0000000001.mirlsync"_s;
    QByteArray bytes = readAll(file);
    // The 18 bytes of "mirl-chords-sync 9" replace the start of the header, which makes the file
    // claim a newer format version.
    bytes.replace(0, 18, "mirl-chords-sync 9");
    stage.dir.write(QDir(stage.dir.path()).relativeFilePath(file), bytes);

    // `sync` rather than `syncOk`, because an error is expected here.
    const SyncResult result = stage.sync();
    EXPECT_TRUE(result.error.contains(u"“Laptop” syncs with a newer version"_s))
        << result.error.toStdString();
    EXPECT_TRUE(stage.songState().isEmpty());
}

TEST_F(SyncEngineTest, ANewDeviceStartsFromTheSnapshot)
{
    for (int i = 0; i < 7; ++i) {
        laptop.addSong(u"Song %1"_s.arg(i), u"[C]words"_s);
        // Seven syncs give change files 1 to 7 and, with `snapshotEvery` at 5, a snapshot covering
        // 1 to 5.
        syncOk(laptop); // one change file each; a snapshot after five
    }
    copyFolder(laptop, stage, random);
    // Without the change files the snapshot covers, the new device still gets everything.
    const QString changes
        = SyncEngine::syncRoot(stage.folder) + u'/' + laptop.guid + u"/changes/"_s;
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(QFile::remove(changes + u"%1.mirlsync"_s.arg(i, 10, 10, QChar(u'0'))));
    const SyncResult result = syncOk(stage);
    EXPECT_EQ(result.filesApplied, 3); // the snapshot and files 6 and 7
    expectSame(laptop, stage);
}

TEST_F(SyncEngineTest, OnlyDeviceFoldersNamedByAGuidAreRead)
{
    SyncDevice third(u"Tablet"_s);
    laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    exchange(laptop, stage);
    copyFolder(laptop, third, random);
    syncOk(third);
    copyFolder(third, laptop, random);
    // Strangers in the folder: not a guid, and a guid folder claiming to be another device.
    const QString root = SyncEngine::syncRoot(laptop.folder);
    QDir(root).mkpath(u"not-a-device"_s);
    // A well-formed guid folder that holds a copy of the tablet's device file.
    QDir(root).mkpath(u"ffffffffffffffffffffffffffffffff"_s);
    QFile::copy(root + u'/' + third.guid + u"/device.mirlsync"_s,
                root + u"/ffffffffffffffffffffffffffffffff/device.mirlsync"_s);

    const SyncResult result = syncOk(laptop);
    // Three devices: laptop, stage and tablet. Neither stray folder is counted.
    EXPECT_EQ(result.devices, 3);
}

TEST_F(SyncEngineTest, ALargeFirstSyncGoesOutInSeveralFiles)
{
    for (int i = 0; i < 6; ++i)
        laptop.addSong(u"Song %1"_s.arg(i), u"[C]words"_s);
    const std::int64_t list = laptop.library.playlists.createPlaylist(u"Friday"_s);
    laptop.library.playlists.replacePlaylistContents(list, { 1, 6 });
    SyncOptions options;
    options.songsPerFile = 3;
    const SyncResult written
        = SyncEngine::syncOnce(laptop.library, laptop.folder, laptop.guid, laptop.name, options);
    // Six songs at three per file give two files.
    EXPECT_EQ(written.filesWritten, 2);
    copyFolder(laptop, stage, random);
    EXPECT_EQ(syncOk(stage).filesApplied, 2);
    expectSame(laptop, stage);
    EXPECT_EQ(stage.playlistState().size(), 1);
}

TEST_F(SyncEngineTest, AMissingFolderIsReportedInPlainWords)
{
    // This path is never created, so the folder is missing.
    const SyncResult result = SyncEngine::syncOnce(
        laptop.library, laptop.dir.filePath(u"unplugged"_s), laptop.guid, laptop.name);
    EXPECT_TRUE(result.error.startsWith(u"The sync folder"_s)) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(u"is not there"_s));
}

} // namespace
} // namespace mirl::test
