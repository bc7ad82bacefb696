/*
 * Tests the back-up and restore actions of the library. backUpLibrary and restoreLibrary return
 * futures, and their file pickers and confirmation are answered in advance through ModalAnswers.
 * SetUp builds a small library of two songs, a star, a transposition and a playlist. everyTable
 * dumps every table as text, so a restore can be compared against the whole database as it was.
 * Each test waits on the action's future and then reads the transient message it left: the success
 * text, the reason a file was refused, or nothing when a picker was cancelled.
 */
#include "data/library_backup.h"
#include "data/search_names.h"
#include "data/sqlite.h"
#include "settings_test_fixture.h"
#include "support/small_disk.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/settings/library_backup_actions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class LibraryBackupActionsTest : public test::SettingsTestFixture
{
protected:
    void SetUp() override
    {
        SettingsTestFixture::SetUp();
        // Grace is starred and transposed, and the playlist holds River before Grace, so settings
        // and playlist order are part of the backup.
        const std::int64_t grace = addSong(
            u"{title: Amazing Grace}\n{artist: John Newton}\n{tags: hymn}\n[G]Amazing [C]grace"_s);
        const std::int64_t river = addSong(u"{title: River}\n{key: D}\n[D]Down to the [A]river"_s);
        onSongs([grace](SongsRepository &songs) {
            songs.setStarred(grace, true);
            songs.setTranspose(grace, 2);
        });
        onPlaylists([grace, river](PlaylistsRepository &playlists) {
            const std::int64_t sunday = playlists.createPlaylist(u"Sunday"_s);
            playlists.addSongsIfMissing(sunday, { river, grace });
        });
    }

    // Every row of every table of the live library, table by table, as text.
    QStringList everyTable()
    {
        // The query runs through the database provider, and result() waits for it, so the dump
        // reflects every write made before it.
        return state.appDatabaseProvider
            .run([](Library &library) {
                sql::Connection &db = library.database.connection();
                // The names index follows songs stored one by one lazily, and a restored file
                // catches up when it opens: compare both with the index up to date.
                indexNotedNames(db);
                QStringList tables;
                // Tables are listed by name, so two dumps line up table by table whatever order
                // they were created in.
                auto names = db.prepare(
                    u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
                while (names.step())
                    tables << names.text(0);
                QStringList rows;
                for (const QString &table : tables) {
                    rows << u"== "_s + table;
                    // The table name is quoted because it comes from sqlite_master rather than
                    // from the code.
                    auto statement = db.prepare(QString(u"SELECT * FROM \""_s + table + u'"'));
                    while (statement.step()) {
                        QString row;
                        for (int i = 0; i < statement.columnCount(); ++i)
                            row += (statement.isNull(i) ? u"NULL"_s : statement.text(i)) + u'|';
                        rows << row;
                    }
                }
                return rows;
            })
            .result();
    }

    void changeTheLibrary()
    {
        const std::int64_t extra = addSong(u"{title: Extra}\nla la"_s);
        onSongs([extra](SongsRepository &songs) { songs.setStarred(extra, true); });
        // Deletes the song with id 1, which a restore must bring back.
        onSongs([](SongsRepository &songs) { songs.deleteMany({ 1 }); });
    }

    QString backupPath() const { return dir.filePath(u"out/library.mirlbackup"_s); }

    QString makeBackup()
    {
        // The out folder must exist before the save answer points inside it.
        QDir().mkpath(dir.filePath(u"out"_s));
        ModalAnswers::answerNext(ModalQuestion::saveFile, backupPath());
        EXPECT_TRUE(test::waitFor(backUpLibrary(&window, state)));
        EXPECT_EQ(message(), u"Library backed up"_s);
        // The message is hidden so the next message() shows only what later steps report.
        TransientMessage::of(&window)->hide();
        return backupPath();
    }
};

TEST_F(LibraryBackupActionsTest, BackUpThenRestoreIntoAChangedLibraryGivesBackEveryTable)
{
    const QStringList before = everyTable();
    const QString file = makeBackup();
    changeTheLibrary();
    ASSERT_NE(everyTable(), before);

    ModalAnswers::answerNext(ModalQuestion::openFile, file);
    // The answers are queued in the order they are asked: first the file, then the confirmation.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    ASSERT_TRUE(test::waitFor(restoreLibrary(&window, state), 20000));
    EXPECT_EQ(message(), u"Library restored"_s);
    EXPECT_EQ(everyTable(), before);
    // The lists over the old file were recomputed.
    EXPECT_EQ(state.appDatabaseProvider
                  .run([](Library &library) { return library.songs.getById(1).has_value(); })
                  .result(),
              true);
}

TEST_F(LibraryBackupActionsTest, RestoreAsksWithTheBackupsCountsAndCancelChangesNothing)
{
    const QString file = makeBackup();
    changeTheLibrary();
    const QStringList changed = everyTable();

    ModalAnswers::answerNext(ModalQuestion::openFile, file);
    // No confirmation answer is queued, so the real dialog must appear and the test clicks its
    // buttons.
    QFuture<void> restore = restoreLibrary(&window, state);
    ModalOverlay *dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = window.findChild<ModalOverlay *>(u"confirmDialog"_s);
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(test::child<QLabel>(dialog, u"dialogTitle"_s)->text(), u"Replace this library?"_s);
    EXPECT_EQ(test::child<QLabel>(dialog, u"dialogMessage"_s)->text(),
              u"The backup has 2 songs and 1 playlist. Every song, playlist and setting on this "
              "device will be replaced by it.\n\nBack up this library first if you might want it "
              "again."_s);
    EXPECT_EQ(test::child<QPushButton>(dialog, u"confirmButton"_s)->text(), u"Replace"_s);
    QTest::mouseClick(test::child<QPushButton>(dialog, u"cancelButton"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor(restore));
    // Cancelling leaves no message and no change to any table.
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(everyTable(), changed);
}

TEST_F(LibraryBackupActionsTest, RefusedFilesSayWhyAndLeaveTheLibraryAlone)
{
    // Each refused file must keep the library unchanged and leave no queued answer unused.
    const QByteArray valid = test::readAll(makeBackup());
    QByteArray newer = valid;
    // The header's user_version field (big-endian, offset 60) made 12.
    newer[60] = 0;
    newer[61] = 0;
    newer[62] = 0;
    newer[63] = 12;
    QByteArray damaged = valid.left(100);
    // The damaged file keeps the first 100 bytes of a real backup and replaces the rest with
    // filler, so it starts like a backup but cannot be read.
    damaged.append(QByteArray(4096, '\x5a'));
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    } rows[] = {
        { "text file", "{title: Not a backup}\n", u"This is not a Mirl Chords backup."_s },
        { "15 bytes", "SQLite format 3", u"This is not a Mirl Chords backup."_s },
        { "newer", newer,
          u"This backup was made by a newer version of Mirl Chords. Update the app on this "
          "device, then restore again."_s },
        { "damaged", damaged, u"This backup file is damaged."_s },
    };
    const QStringList before = everyTable();
    for (const auto &row : rows) {
        // The previous row's message is hidden so each row reads only its own.
        TransientMessage::of(&window)->hide();
        const QString path = dir.write(
            u"candidates/"_s + QString::fromLatin1(row.name) + u".mirlbackup"_s, row.bytes);
        ModalAnswers::answerNext(ModalQuestion::openFile, path);
        ASSERT_TRUE(test::waitFor(restoreLibrary(&window, state), 20000)) << row.name;
        EXPECT_EQ(message(), row.expected) << row.name;
        EXPECT_EQ(ModalAnswers::pending(), 0) << row.name;
        EXPECT_EQ(everyTable(), before) << row.name;
    }
}

TEST_F(LibraryBackupActionsTest, CancelledPickersAndUnreadableFilesEndAsThePartSays)
{
    // Cancelled save dialog: no message, no file.
    ModalAnswers::answerNext(ModalQuestion::saveFile, QString());
    ASSERT_TRUE(test::waitFor(backUpLibrary(&window, state)));
    EXPECT_EQ(message(), QString());

    // Cancelled open dialog: no message, nothing asked.
    ModalAnswers::answerNext(ModalQuestion::openFile, QString());
    // A cancelled open asks nothing more, so no confirmation answer is queued.
    ASSERT_TRUE(test::waitFor(restoreLibrary(&window, state)));
    EXPECT_EQ(message(), QString());

    // A file that cannot be read.
    ModalAnswers::answerNext(ModalQuestion::openFile, dir.filePath(u"missing.mirlbackup"_s));
    ASSERT_TRUE(test::waitFor(restoreLibrary(&window, state)));
    EXPECT_TRUE(message().startsWith(u"Could not open file: "_s)) << message().toStdString();
}

TEST_F(LibraryBackupActionsTest, BackupIntoAFolderThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    // A plain file stands where the folder should be, so nothing can be written inside it.
    const QString blocker = dir.write(u"blocker"_s, "not a folder");
    // The target's parent is a plain file, so the backup cannot create the target.
    const QString target = blocker + u"/library.mirlbackup"_s;
    ModalAnswers::answerNext(ModalQuestion::saveFile, target);
    ASSERT_TRUE(test::waitFor(backUpLibrary(&window, state)));
    EXPECT_TRUE(message().startsWith(u"Backup failed: "_s)) << message().toStdString();
    // A failed backup must not leave a file at the target.
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(LibraryBackupActionsTest, ANameTypedWithoutTheExtensionGetsIt)
{
    for (const QString &typed : { u"mine"_s, u"mine.MIRLBACKUP"_s, u"set.2024"_s }) {
        ModalAnswers::answerNext(ModalQuestion::saveFile, dir.filePath(typed));
        ASSERT_TRUE(test::waitFor(backUpLibrary(&window, state)));
        EXPECT_EQ(message(), u"Library backed up"_s);
        const QString expected
            = typed.endsWith(u".MIRLBACKUP"_s) ? typed : typed + u".mirlbackup"_s;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(expected))) << expected.toStdString();
        // The added extension must not be doubled.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(typed + u".mirlbackup.mirlbackup"_s)));
    }
}

TEST_F(LibraryBackupActionsTest, ABackupToAFullDiskSaysSo)
{
    // A 16 KiB file system is too small for the backup. The test is skipped where it cannot be
    // mounted.
    test::SmallDisk disk(16 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs the right to mount";
    const QString target = disk.filePath(u"library.mirlbackup"_s);
    ModalAnswers::answerNext(ModalQuestion::saveFile, target);
    ASSERT_TRUE(test::waitFor(backUpLibrary(&window, state)));
    EXPECT_EQ(message(), u"Backup failed: No space left on device"_s);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The full disk must end with no target and no leftover entries, hidden ones included.
    EXPECT_TRUE(QDir(disk.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
} // namespace mirl
