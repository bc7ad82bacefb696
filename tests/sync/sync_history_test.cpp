// Libraries whose past is not what sync last saw: a data folder copied to another computer, a
// library restored from an older backup, a song edited more times than a record remembers.

#include "sync_device.h"

#include "data/sqlite.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl::test {
namespace {

// A library file of its own, synced with an explicit identity, machine and folder.
struct Library2
{
    Library2(const QString &path, QString folderPath, QString deviceGuid, QString machineName)
        : database(path),
          folder(std::move(folderPath)),
          guid(std::move(deviceGuid)),
          machine(std::move(machineName))
    { }

    SyncResult sync(const QString &name)
    {
        SyncOptions options;
        options.machine = machine;
        SyncResult result = SyncEngine::syncOnce(library, folder, guid, name, options);
        if (!result.newIdentity.isEmpty())
            guid = result.newIdentity;
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result;
    }

    QStringList texts()
    {
        QStringList result;
        auto rows = database.connection().prepare(u"SELECT chordpro FROM songs ORDER BY guid");
        while (rows.step())
            result.append(rows.text(0));
        return result;
    }

    AppDatabase database;
    Library library { database };
    QString folder;
    QString guid;
    QString machine;
};

class SyncHistoryTest : public ::testing::Test
{
protected:
    SyncResult syncOk(SyncDevice &device)
    {
        SyncResult result = device.sync();
        EXPECT_TRUE(result.ok()) << device.name.toStdString() << ": " << result.error.toStdString();
        return result;
    }

    QString textOf(SyncDevice &device, const QString &guid)
    {
        return device.library.songs.getByGuid(guid).value_or(SongRow {}).chordpro;
    }

    // A copy of the library file as it is now (what a backup or a copied data folder holds).
    QString copyOfLibrary(SyncDevice &device, const QString &name)
    {
        const QString path = device.dir.filePath(name);
        device.database.connection().run(u"VACUUM INTO ?", path);
        return path;
    }

    std::mt19937 random { 5 };
    SyncDevice laptop { u"Laptop"_s };
    SyncDevice stage { u"Stage PC"_s };
};

TEST_F(SyncHistoryTest, ACopiedLibraryTakesAnIdentityOfItsOwn)
{
    laptop.addSong(u"Before the copy"_s, u"[C]old"_s);
    syncOk(laptop);
    SyncDevice elsewhere(u"Elsewhere"_s);
    copyFolder(laptop, elsewhere, random);
    // The data folder copied to another machine: same library, same identity.
    Library2 copy(copyOfLibrary(laptop, u"copy.sqlite"_s), elsewhere.folder, laptop.guid,
                  u"another machine"_s);
    const SyncResult first = copy.sync(u"Laptop"_s);
    ASSERT_FALSE(first.newIdentity.isEmpty());
    EXPECT_NE(first.newIdentity, laptop.guid);
    // Told the old identity again (it was not kept), it stays with the new one.
    const QString taken = copy.guid;
    copy.guid = laptop.guid;
    EXPECT_EQ(copy.sync(u"Laptop"_s).newIdentity, taken);

    // Both go on working; a third computer gets the changes of both.
    laptop.addSong(u"On the original"_s, u"[C]one"_s);
    syncOk(laptop);
    copy.library.songs.upsertFromChordPro(u"{title: On the copy}\n[C]two"_s,
                                          { .matchExisting = false });
    copy.sync(u"Laptop"_s);
    copyFolder(laptop, stage, random);
    copyFolder(elsewhere, stage, random);
    syncOk(stage);
    EXPECT_EQ(stage.songState().size(), 3);
    EXPECT_EQ(syncOk(stage).devices, 3);
    // And each gets the other's.
    copyFolder(stage, laptop, random);
    copyFolder(stage, elsewhere, random);
    syncOk(laptop);
    copy.sync(u"Laptop"_s);
    EXPECT_EQ(laptop.songState().size(), 3);
    EXPECT_EQ(copy.texts().size(), 3);
}

TEST_F(SyncHistoryTest, ARestoredBackupCatchesUpAndSendsNothingOld)
{
    const std::int64_t edited = laptop.addSong(u"Edited later"_s, u"[C]first"_s);
    const std::int64_t deleted = laptop.addSong(u"Deleted later"_s, u"[C]gone"_s);
    syncOk(laptop);
    const QString backup = copyOfLibrary(laptop, u"backup.sqlite"_s);
    const QString editedGuid = laptop.guidOf(edited);
    const QString deletedGuid = laptop.guidOf(deleted);

    laptop.library.songs.updateChordpro(edited, textOf(laptop, editedGuid) + u"\nsecond"_s);
    laptop.library.songs.deleteMany({ deleted });
    laptop.addSong(u"Added later"_s, u"[C]new"_s);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    syncOk(stage);
    const auto everywhere = stage.songState();

    // The laptop's library is put back to the backup.
    Library2 restored(backup, laptop.folder, laptop.guid, laptop.machine);
    const SyncResult caughtUp = restored.sync(u"Laptop"_s);
    EXPECT_GE(caughtUp.ownFilesCaughtUp, 1);
    EXPECT_EQ(caughtUp.filesWritten, 0); // nothing old goes out as new
    QStringList texts = restored.texts();
    EXPECT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.join(u'\n').contains(u"second"_s));
    EXPECT_FALSE(texts.join(u'\n').contains(u"gone"_s));
    EXPECT_TRUE(texts.join(u'\n').contains(u"Added later"_s));

    // Its next change is numbered after the files it read back, and the other computer loses
    // nothing.
    restored.library.songs.upsertFromChordPro(u"{title: After the restore}\n[C]later"_s,
                                              { .matchExisting = false });
    EXPECT_EQ(restored.sync(u"Laptop"_s).filesWritten, 1);
    EXPECT_TRUE(QFile::exists(SyncEngine::syncRoot(laptop.folder) + u'/' + laptop.guid
                              + u"/changes/0000000003.mirlsync"_s));
    copyFolder(laptop, stage, random);
    syncOk(stage);
    const auto after = stage.songState();
    EXPECT_EQ(after.size(), 3);
    for (auto it = everywhere.begin(); it != everywhere.end(); ++it)
        EXPECT_EQ(after.value(it.key()), *it) << it.key().toStdString();
}

TEST_F(SyncHistoryTest, AnOldTextNeverRevertsOneEditedMoreTimesThanHistoriesHold)
{
    const std::int64_t song = laptop.addSong(u"Night Bus"_s, u"[Am]Late"_s);
    const QString guid = laptop.guidOf(song);
    syncOk(laptop);
    copyFolder(laptop, stage, random);
    syncOk(stage);

    // The stage computer stars the song while the laptop edits it 205 times.
    stage.library.songs.setStarred(stage.idOf(guid), true);
    syncOk(stage);
    for (int i = 0; i < 205; ++i) {
        laptop.library.songs.updateChordpro(song, u"{title: Night Bus}\n[Am]version %1"_s.arg(i));
        syncOk(laptop);
    }
    const QString latest = textOf(laptop, guid);
    for (int pass = 0; pass < 3; ++pass) {
        copyFolder(stage, laptop, random);
        copyFolder(laptop, stage, random);
        syncOk(laptop);
        syncOk(stage);
    }
    EXPECT_EQ(textOf(laptop, guid), latest);
    EXPECT_EQ(textOf(stage, guid), latest);
    // The stage computer's text was not edited, only starred: it is kept as a copy, as a text
    // neither record could place.
    EXPECT_TRUE(laptop.library.songs.getById(song)->starred);
    EXPECT_EQ(describe(laptop.songState()), describe(stage.songState()));
}

} // namespace
} // namespace mirl::test
