// Files in the sync folder are written by other computers and other programs. Each test here
// makes hostile ones in a temporary folder (links, pipes, huge sparse files, crafted records and
// texts) and checks that a round neither follows, blocks on, fills up with nor is hijacked by
// them, and still syncs what it can.

#include "sync_device.h"

#include "data/sqlite.h"
#include "sync/sync_file.h"
#include "sync/sync_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace mirl::test {
namespace {

constexpr std::int64_t second = 1000;

// A device that exists only as files: what a hostile or broken peer can put in the folder.
struct FakePeer
{
    // A fixed guid under which every file this peer writes sits in the sync root, so the tests can
    // find its folder and look for it in skipped messages.
    QString guid = u"abcdefabcdefabcdefabcdefabcdef01"_s;
    QString name = u"Stranger"_s;

    // Builds the same path the tests use for a real device, the sync root of the device's folder
    // plus the guid, so the engine reads these files as a peer's.
    QString folderIn(const SyncDevice &device) const
    {
        return SyncEngine::syncRoot(device.folder) + u'/' + guid;
    }

    // Writes a device record through sync::encodeFile, as real files are written. The lastFile key
    // is only added when a value is given, and no test here gives one.
    void writeDevice(const SyncDevice &device, std::optional<std::int64_t> lastFile = {}) const
    {
        QJsonObject body { { u"kind"_s, u"device"_s }, { u"guid"_s, guid }, { u"name"_s, name } };
        if (lastFile)
            body.insert(u"lastFile"_s, static_cast<qint64>(*lastFile));
        write(folderIn(device) + u"/device.mirlsync"_s,
              sync::encodeFile(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    // Pads the number to ten digits with zeros, so 1 becomes changes/0000000001.mirlsync. These
    // are the same names the tests expect for a real device's change files.
    QString changePath(const SyncDevice &device, std::int64_t number) const
    {
        return folderIn(device) + u"/changes/%1.mirlsync"_s.arg(number, 10, 10, QChar(u'0'));
    }

    // The number is written both in the body and in the file name. Tests that call this more than
    // once pass 1, 2, 3 and so on in turn.
    void writeChange(const SyncDevice &device, std::int64_t number, const QJsonArray &songs,
                     const QJsonArray &playlists = {}) const
    {
        const QJsonObject body {
            { u"kind"_s, u"changes"_s }, { u"device"_s, guid },
            { u"name"_s, name },         { u"number"_s, static_cast<qint64>(number) },
            { u"songs"_s, songs },       { u"playlists"_s, playlists }
        };
        write(changePath(device, number),
              sync::encodeFile(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    // Static, so tests can also drop raw bytes such as "stray" into any folder. ASSERT_TRUE inside
    // a void helper only leaves the helper, so a failed open records a fatal failure while the
    // calling test carries on.
    static void write(const QString &path, const QByteArray &bytes)
    {
        // Creates the parent folders first. A peer's changes folder may not exist yet when its
        // first file is written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// A song record with this text, made from `history`.
QJsonObject songRecord(const QString &guid, const QString &text, const QStringList &history = {})
{
    // The hash is computed from the text, so the record agrees with itself. A history that holds
    // the hash of the text a device has now makes this record a newer version of that text, as the
    // identity test relies on.
    sync::SongRecord record = sync::SongRecord::withGuid(guid);
    record.text = text;
    record.hash = sync::textHash(text);
    record.history = history;
    record.author = u"Stranger"_s;
    return sync::toJson(record);
}

class SyncHostileTest : public ::testing::Test
{
protected:
    // Fails the test on any error and also checks that even a successful result carries no
    // internal wording.
    SyncResult syncOk(SyncDevice &device)
    {
        SyncResult result = device.sync();
        EXPECT_TRUE(result.ok()) << device.name.toStdString() << ": " << result.error.toStdString();
        expectPlain(result);
        return result;
    }

    // The error must not show C++ library names, SQLite wording, constraint messages or bad_alloc,
    // checked case-insensitively. An empty error passes.
    static void expectPlain(const SyncResult &result)
    {
        for (const QString &word : { u"std::"_s, u"constraint"_s, u"SQLITE"_s, u"bad_alloc"_s })
            EXPECT_FALSE(result.error.contains(word, Qt::CaseInsensitive))
                << result.error.toStdString();
    }

    // One round trip between the stage computer and the laptop.
    void exchangeWithLaptop()
    {
        // The stage syncs first so that its own new files exist before they are copied. The final
        // stage sync reads what the laptop wrote back.
        syncOk(stage);
        copyFolder(stage, laptop, random);
        syncOk(laptop);
        copyFolder(laptop, stage, random);
        syncOk(stage);
    }

    // A missing song yields the chordpro of a default SongRow instead of failing, so tests can
    // compare texts of songs that may not exist.
    QString textOf(SyncDevice &device, const QString &guid)
    {
        return device.library.songs.getByGuid(guid).value_or(SongRow {}).chordpro;
    }

    // A file outside every sync folder that nothing may touch.
    QString outsideFile(const QByteArray &content = "precious\n")
    {
        // Returns the path of a file inside the separate TempDir, outside every device folder, so
        // any write through a link shows up in its contents.
        return outside.write(u"user-file.txt"_s, content);
    }

    // A fixed seed, so each run passes copyFolder the same random sequence.
    std::mt19937 random { 3 };
    TempDir outside;
    SyncDevice laptop { u"Laptop"_s };
    SyncDevice stage { u"Stage PC"_s };
    FakePeer peer;
};

TEST_F(SyncHostileTest, NoRecordCanTouchAnotherSongsIdentity)
{
    const std::int64_t kept = stage.addSong(u"Kept"_s, u"[C]mine"_s);
    const QString keptGuid = stage.guidOf(kept);
    const QString keptText = textOf(stage, keptGuid);
    const std::int64_t known = stage.addSong(u"Known"_s, u"[D]known"_s);
    const QString knownGuid = stage.guidOf(known);
    syncOk(stage);

    // No song is ever given this guid; the test checks that no crafted line makes it appear.
    const QString unused = u"99999999999999999999999999999999"_s;
    struct Case
    {
        const char *name;
        QString identityLines;
    };
    // Each case is a different way of writing identity lines, put in front of both the new text
    // and the known song's text.
    const Case cases[] = {
        { "names an existing song", u"{x_guid: "_s + keptGuid + u"}\n"_s },
        { "names an unused guid", u"{x_guid: "_s + unused + u"}\n"_s },
        { "empty", u"{x_guid:}\n"_s },
        { "two lines", u"{x_guid: "_s + keptGuid + u"}\n{x_guid: "_s + unused + u"}\n"_s },
        { "further down, lone CR", u"{title: Odd}\r{x_guid: "_s + keptGuid + u"}\r"_s },
        { "spaced and upper case", u"  { X_GUID : "_s + keptGuid + u" }\r\n"_s },
    };
    std::int64_t number = 0;
    QStringList newGuids;
    for (const Case &c : cases) {
        // A new song, and a newer text of a song the device knows, each with the lines.
        const QString newGuid = u"%1"_s.arg(number + 1, 32, 10, QChar(u'1'));
        newGuids.append(newGuid);
        const QString knownNow = textOf(stage, knownGuid);
        // The pre-increment numbers the files 1 to 6, one per case. The known song's record lists
        // the stage's current hash in its history, so it replaces that text rather than
        // conflicting with it.
        peer.writeChange(
            stage, ++number,
            QJsonArray { songRecord(newGuid, c.identityLines + u"{title: New}\n[G]new"_s),
                         songRecord(knownGuid, c.identityLines + u"[D]known, newer"_s,
                                    { sync::textHash(knownNow) }) });
        const SyncResult result = syncOk(stage);
        // Exactly one file is applied per case, so no case is skipped as a whole.
        EXPECT_EQ(result.filesApplied, 1) << c.name;
        EXPECT_EQ(textOf(stage, keptGuid), keptText) << c.name;
        EXPECT_EQ(stage.idOf(keptGuid), kept) << c.name;
        EXPECT_NE(stage.idOf(newGuid), 0) << c.name;
        EXPECT_EQ(stage.idOf(knownGuid), known) << c.name;
        EXPECT_TRUE(textOf(stage, knownGuid).contains(u"known, newer"_s)) << c.name;
        EXPECT_EQ(stage.idOf(unused), 0) << c.name;
        // Each stored text names its own record, once.
        for (const QString &guid : { newGuid, knownGuid }) {
            const QString text = textOf(stage, guid);
            // However the lines were written, the stored text begins with one line naming its own
            // guid, and that line appears only once.
            EXPECT_TRUE(text.startsWith(u"{x_guid: "_s + guid + u"}\n"_s)) << c.name;
            EXPECT_EQ(text.count(u"x_guid"_s, Qt::CaseInsensitive), 1) << c.name;
        }
    }
    // What the stage sends afterwards deletes nothing on another computer.
    exchangeWithLaptop();
    // After the stage sends its own files, the laptop still has the kept song with its original
    // text, so the crafted lines caused no deletion or overwrite there.
    EXPECT_NE(laptop.idOf(keptGuid), 0);
    EXPECT_EQ(textOf(laptop, keptGuid), keptText);
    for (const QString &guid : std::as_const(newGuids))
        EXPECT_NE(laptop.idOf(guid), 0);
}

TEST_F(SyncHostileTest, AnEmptyIdentityLineMakesNoConflictAnywhere)
{
    SyncDevice tablet(u"Tablet"_s);
    // An x_guid line with no value, written directly into the laptop's library.
    laptop.library.songs.upsertFromChordPro(u"{x_guid:}\n{title: Blank}\n[C]words"_s,
                                            { .matchExisting = false });
    for (int pass = 0; pass < 3; ++pass) {
        // After each device syncs, its folder is copied to the other two. Three passes let every
        // device see the others' answers.
        for (SyncDevice *device : { &laptop, &stage, &tablet }) {
            EXPECT_EQ(syncOk(*device).conflicts, 0) << pass;
            for (SyncDevice *other : { &laptop, &stage, &tablet })
                if (other != device)
                    copyFolder(*device, *other, random);
        }
    }
    EXPECT_EQ(describe(laptop.songState()), describe(stage.songState()));
    EXPECT_EQ(describe(laptop.songState()), describe(tablet.songState()));
    EXPECT_EQ(laptop.songState().size(), 1);
}

TEST_F(SyncHostileTest, LinksAreNeverFollowedForReadingOrWriting)
{
    laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    const QString stageOwn = SyncEngine::syncRoot(stage.folder) + u'/' + stage.guid;
    syncOk(stage);

    // The stage computer's own files replaced by links to a user's file, as a peer could.
    const QString precious = outsideFile();
    // The real device file is removed first, because QFile::link does not replace an existing
    // path.
    QFile::remove(stageOwn + u"/device.mirlsync"_s);
    ASSERT_TRUE(QFile::link(precious, stageOwn + u"/device.mirlsync"_s));
    ASSERT_TRUE(QFile::link(precious, stageOwn + u"/snapshot.mirlsync"_s));
    ASSERT_TRUE(QFile::link(precious, stageOwn + u"/changes/0000000001.mirlsync"_s));
    // A peer's change file that is a link to a whole, valid file elsewhere.
    laptop.addSong(u"Second"_s, u"[C]two"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    const QString linked = SyncEngine::syncRoot(stage.folder) + u'/' + laptop.guid
        + u"/changes/0000000002.mirlsync"_s;
    const QString copiedElsewhere = outside.filePath(u"elsewhere.mirlsync"_s);
    // The valid file is moved outside and a link left in its place. Only the path is hostile; the
    // content is good.
    ASSERT_TRUE(QFile::rename(linked, copiedElsewhere));
    ASSERT_TRUE(QFile::link(copiedElsewhere, linked));

    // Six stage songs give the round something to write through the linked own files.
    for (int i = 0; i < 6; ++i)
        stage.addSong(u"Stage %1"_s.arg(i), u"[G]stage"_s);
    const SyncResult result = syncOk(stage);
    EXPECT_EQ(readAll(precious), QByteArray("precious\n"));
    for (const QString &name :
         { u"/device.mirlsync"_s, u"/snapshot.mirlsync"_s, u"/changes/0000000001.mirlsync"_s })
        EXPECT_FALSE(QFileInfo(stageOwn + name).isSymLink()) << name.toStdString();
    // 7 songs means Night Bus plus the six stage songs; "Second" came only through the link.
    EXPECT_EQ(stage.songState().size(), 7); // the linked file was not read
    EXPECT_EQ(result.skipped.size(), 1);
    EXPECT_TRUE(result.skipped.value(0).contains(u"is a link"_s));

    // Once the real file arrives, it is read.
    QFile::remove(linked);
    copyFolder(laptop, stage, random);
    EXPECT_TRUE(syncOk(stage).skipped.isEmpty());
    // With the real file in place it is applied: 7 + 1 = 8.
    EXPECT_EQ(stage.songState().size(), 8);
}

TEST_F(SyncHostileTest, ALinkedDeviceFolderIsRefusedButChangesStillArrive)
{
    laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    // The stage computer's own folder is a link to a folder elsewhere; a peer's folder too.
    const QString elsewhere = outside.filePath(u"elsewhere"_s);
    QDir().mkpath(elsewhere);
    // The stage's own folder and the peer's folder both point at the same outside folder.
    ASSERT_TRUE(QFile::link(elsewhere, SyncEngine::syncRoot(stage.folder) + u'/' + stage.guid));
    ASSERT_TRUE(QFile::link(elsewhere, SyncEngine::syncRoot(stage.folder) + u"/" + peer.guid));
    stage.addSong(u"Stage song"_s, u"[G]stage"_s);

    const SyncResult result = stage.sync();
    expectPlain(result);
    EXPECT_TRUE(result.error.contains(u"is a link"_s)) << result.error.toStdString();
    // The laptop's folder is not a link, so its song still arrives even though the round reports
    // an error.
    EXPECT_EQ(result.filesApplied, 1); // the laptop's song arrived all the same
    EXPECT_EQ(stage.songState().size(), 2);
    // Nothing was written through the linked own folder.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(result.skipped.join(u'\n').contains(peer.guid));
}

TEST_F(SyncHostileTest, PipesDevicesAndHugeFilesAreSkippedUnread)
{
    laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    peer.writeDevice(stage);
    const QString changes = peer.folderIn(stage) + u"/changes"_s;
    QDir().mkpath(changes);
    // A pipe nobody writes to, a link to an endless device, a 2 GB file that is all holes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(peer.changePath(stage, 1)).constData(), 0644), 0);
    // /dev/zero never ends, so reading it fully would never finish.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, peer.folderIn(stage) + u"/snapshot.mirlsync"_s));
    SyncDevice other(u"Other"_s);
    QFile huge(SyncEngine::syncRoot(stage.folder) + u'/' + other.guid
               + u"/changes/0000000001.mirlsync"_s);
    QDir().mkpath(QFileInfo(huge).absolutePath());
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 2 * 1024^3 = 2147483648 bytes. resize leaves the file sparse, so it takes little disk space
    // but reports a huge size.
    ASSERT_TRUE(huge.resize(qint64(2) * 1024 * 1024 * 1024));
    huge.close();

    const SyncResult result = syncOk(stage); // returns: nothing blocks
    // Only the laptop's real change file is applied; all three hostile entries are skipped.
    EXPECT_EQ(result.filesApplied, 1);
    EXPECT_EQ(stage.songState().size(), 1);
    const QString skipped = result.skipped.join(u'\n');
    EXPECT_TRUE(skipped.contains(u"is not an ordinary file"_s)) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains(u"is a link"_s)) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains(u"is larger than any file"_s)) << skipped.toStdString();
}

TEST_F(SyncHostileTest, AFileWithTooManySongsIsRefusedWhole)
{
    peer.writeDevice(stage);
    QJsonArray songs;
    // 5001 records with guids padded with '2'. The whole file is refused, not cut short, so no
    // song from it is stored.
    for (int i = 0; i < 5001; ++i)
        songs.append(songRecord(u"%1"_s.arg(i, 32, 10, QChar(u'2')), u"[C]song %1"_s.arg(i)));
    peer.writeChange(stage, 1, songs);
    const SyncResult result = syncOk(stage);
    EXPECT_EQ(result.filesApplied, 0);
    EXPECT_TRUE(stage.songState().isEmpty());
    EXPECT_TRUE(result.skipped.value(0).contains(u"more songs than"_s));
}

TEST_F(SyncHostileTest, AnEditJustAfterTheClockStepsBackStillGoesOut)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    // The transpose is set before the first sync, so later values can be told apart from it.
    laptop.library.songs.setTranspose(song, 1);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    syncOk(stage);
    const QString guid = laptop.guidOf(song);
    // The transposes come out as 50%7+2=3, 1000%7+2=8 and 5000%7+2=4, each different from the one
    // before.
    for (const std::int64_t step : { 50, 1000, 5000 }) {
        // The computer's clock steps back: the edit's change clock stands before the last
        // capture, and the stamps the engine's clock gives are asked for behind the last.
        laptop.clockOffset -= step;
        laptop.library.songs.setTranspose(song, static_cast<int>(step % 7) + 2);
        laptop.library.songs.updateChordpro(song, textOf(laptop, guid) + u"\nstep"_s);
        // The song's changed_at is also moved back by the same step, so the edit looks older than
        // the last capture.
        laptop.database.connection().run(
            u"UPDATE songs SET changed_at = changed_at - ? WHERE id = ?", step, song);
        EXPECT_EQ(syncOk(laptop).filesWritten, 1) << step;
        copyFolder(laptop, stage, random);
        syncOk(stage);
        EXPECT_EQ(stage.library.songs.getByGuid(guid)->transpose, step % 7 + 2) << step;
        EXPECT_EQ(textOf(stage, guid), textOf(laptop, guid)) << step;
    }
    (void)second;
}

TEST_F(SyncHostileTest, StrayFilesInTheOwnFolderDoNotMoveTheNumbers)
{
    laptop.addSong(u"First"_s, u"[C]one"_s);
    syncOk(laptop);
    const QString own = SyncEngine::syncRoot(laptop.folder) + u'/' + laptop.guid + u"/changes/"_s;
    // Stray files with high numbers and junk content. The next own file is still numbered 2, not
    // after 100 or 9999999999.
    FakePeer::write(own + u"9999999999.mirlsync"_s, "stray");
    FakePeer::write(own + u"0000000100.mirlsync"_s, "stray");
    laptop.addSong(u"Second"_s, u"[C]two"_s);
    syncOk(laptop);
    EXPECT_TRUE(QFileInfo::exists(own + u"0000000002.mirlsync"_s));
    EXPECT_FALSE(QFileInfo::exists(own + u"0000000101.mirlsync"_s));

    copyFolder(laptop, stage, random);
    for (int round = 0; round < 4; ++round) {
        const SyncResult result = syncOk(stage);
        // The stray numbers leave no gap that the stage would wait for.
        EXPECT_TRUE(result.stalled.isEmpty()) << round; // nothing is missing
    }
    EXPECT_EQ(stage.songState().size(), 2);
}

TEST_F(SyncHostileTest, AFileMissingForSeveralRoundsIsNamedWithItsTime)
{
    laptop.addSong(u"First"_s, u"[C]one"_s);
    syncOk(laptop);
    laptop.addSong(u"Second"_s, u"[C]two"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    // Both change 1 and the snapshot are removed, so the stage has no other way to get the first
    // change.
    QFile::remove(SyncEngine::syncRoot(stage.folder) + u'/' + laptop.guid
                  + u"/changes/0000000001.mirlsync"_s);
    QFile::remove(SyncEngine::syncRoot(stage.folder) + u'/' + laptop.guid
                  + u"/snapshot.mirlsync"_s);
    for (int round = 1; round <= 3; ++round) {
        const SyncResult result = syncOk(stage);
        // A missing file is only reported as stalled from the third round on.
        EXPECT_EQ(result.stalled.size(), round < 3 ? 0 : 1) << round;
        if (!result.stalled.isEmpty()) {
            EXPECT_EQ(result.stalled.first().name, u"Laptop"_s);
        }
    }
    // Copying again brings back the missing files, which clears the stall.
    copyFolder(laptop, stage, random);
    EXPECT_TRUE(syncOk(stage).stalled.isEmpty());
    EXPECT_EQ(stage.songState().size(), 2);
}

TEST_F(SyncHostileTest, TheSharedFolderItselfIsNeverCreated)
{
    // The shared folder is removed; sync must report it missing and must not recreate it.
    QDir(laptop.folder).removeRecursively();
    const SyncResult result = laptop.sync();
    EXPECT_TRUE(result.error.contains(u"is not there"_s)) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(laptop.folder));
}

TEST_F(SyncHostileTest, ConflictCopiesAreToldOnBothComputers)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    exchangeWithLaptop();
    const QString guid = laptop.guidOf(song);
    laptop.library.songs.updateChordpro(song, textOf(laptop, guid) + u"\nlaptop"_s);
    stage.library.songs.updateChordpro(stage.idOf(guid), textOf(stage, guid) + u"\nstage"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    const SyncResult atStage = syncOk(stage); // meets the conflict
    EXPECT_EQ(atStage.conflicts, 1);
    copyFolder(stage, laptop, random);
    const SyncResult atLaptop = syncOk(laptop);
    // Both computers report the same conflict titles, including the one that only received the
    // other's copy.
    EXPECT_EQ(atLaptop.conflictTitles, atStage.conflictTitles);

    // A copy made on another computer only is told here too when it arrives.
    sync::SongRecord copy = sync::SongRecord::withGuid(u"cccccccccccccccccccccccccccccccc"_s);
    copy.text = u"{title: Night Bus (conflict, Stranger)}\n[Am]theirs"_s;
    copy.hash = sync::textHash(copy.text);
    // A record marked as a conflict copy of an existing song counts as a conflict here, even
    // though it was made on another computer.
    copy.conflictOf = guid;
    peer.writeDevice(stage);
    peer.writeChange(stage, 1, QJsonArray { sync::toJson(copy) });
    const SyncResult told = syncOk(stage);
    EXPECT_EQ(told.conflicts, 1);
    EXPECT_EQ(told.conflictTitles, QStringList { u"Night Bus (conflict, Stranger)"_s });
}

} // namespace
} // namespace mirl::test
