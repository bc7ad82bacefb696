/*
 * Tests the library backup end to end. create writes a live library into a byte array that is
 * itself an SQLite file. inspect checks such bytes and reports song and playlist counts, or throws
 * BackupException with a message for the user. replaceWith installs the bytes as the file at a
 * path, and swapLibrary does the same under a running LibraryWorker. Each test works in its own
 * temporary folder, and most check afterwards that the scratch folder used for temporary copies is
 * empty again, so no step may leave files behind, even one that refuses its input.
 */
#include "data/library_backup.h"

#include "data/library_worker.h"
#include "data/records.h"

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// A small library touching every table, the reading settings, a change clock given by hand
// and a tombstone.
void fillLibrary(sql::Connection &db)
{
    // Song a sets every reading setting and a changed_at of 1234, so the comparison shows these
    // survive the round trip rather than falling back to defaults.
    db.run(u"INSERT INTO songs (guid, title, chordpro, lyrics_text, transpose, "
           "reading_font_size, reading_columns, starred, changed_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           u"a0000000000000000000000000000000", u"Amazing Grace",
           u"{title: Amazing Grace}\n[G]Amazing", u"Amazing grace", -2, 21.5, 2, true,
           std::int64_t { 1234 });
    // Song b is inserted only to be deleted right after, so the library holds a deleted song
    // alongside the two live ones.
    db.run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)",
           u"b0000000000000000000000000000000", u"Doomed", u"x");
    db.run(u"DELETE FROM songs WHERE guid = ?", u"b0000000000000000000000000000000");
    db.run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)",
           u"c0000000000000000000000000000000", u"Blue", u"{title: Blue}");
    // Author, tag and their links use id 1, the first row of each fresh table, to point at song 1
    // and playlist 1.
    db.run(u"INSERT INTO authors (name) VALUES (?)", u"John");
    db.run(u"INSERT INTO song_authors (song_id, author_id) VALUES (1, 1)");
    db.run(u"INSERT INTO tags (name) VALUES (?)", u"hymn");
    db.run(u"INSERT INTO song_tags (song_id, tag_id) VALUES (1, 1)");
    db.run(u"INSERT INTO playlists (guid, name, position, color, play_count) "
           "VALUES (?, ?, ?, ?, ?)",
           u"p0000000000000000000000000000000", u"Sunday", 3, u"teal", 7);
    db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (1, 3, 0)");
    // A set list's own key, capo and note go into the backup and come back with it.
    db.run(u"INSERT INTO playlist_entries (playlist_id, song_id, position, transpose_override, "
           u"capo_override, notes) VALUES (1, 1, 5, 2, 1, 'start with the chorus')");
    // The playlist gets the same tag as the song, so one tag row is shared by two link tables.
    db.run(u"INSERT INTO playlist_tags (playlist_id, tag_id) VALUES (1, 1)");
}

// Every row of the library as text, for comparing two files.
QStringList everyRow(sql::Connection &db)
{
    QStringList rows;
    // Songs are read through SongRow, so typed fields are compared as values rather than as raw
    // column text, with an absent font size shown as 0.
    auto songs = db.prepare(u"SELECT * FROM songs ORDER BY id");
    while (songs.step()) {
        const SongRow row = SongRow::fromRow(songs);
        rows << QString::number(row.id) + row.guid + row.title + row.chordpro
                + QString::number(row.transpose) + QString::number(row.readingFontSize.value_or(0))
                + QString::number(row.starred) + QString::number(row.changedAt);
    }
    // The remaining tables are compared column by column as text. The last query runs a full-text
    // search, so the search index has to come back with the rows and still find Amazing Grace.
    const char16_t *tables[] = { u"SELECT * FROM playlists ORDER BY id",
                                 u"SELECT * FROM playlist_entries ORDER BY id",
                                 u"SELECT * FROM playlist_tags",
                                 u"SELECT * FROM song_tags",
                                 u"SELECT * FROM song_authors",
                                 u"SELECT * FROM authors",
                                 u"SELECT * FROM tags",
                                 u"SELECT * FROM tombstones",
                                 u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH 'grace'" };
    for (const char16_t *sql : tables) {
        auto statement = db.prepare(QStringView(sql));
        while (statement.step()) {
            QString row;
            for (int i = 0; i < statement.columnCount(); ++i)
                row += statement.text(i) + u'|';
            rows << row;
        }
    }
    return rows;
}

// Builds a small SQLite file from a script and returns its bytes, for files that only a
// hand-written script can produce.
QByteArray sqliteFile(const test::TempDir &dir, const char *script)
{
    const QString path = dir.filePath(u"made.sqlite"_s);
    // Each call reuses the same path, so the old file is removed first and the script always
    // starts from an empty database.
    QFile::remove(path);
    {
        // The connection lives in its own block so it is closed, and the file complete on disk,
        // before the bytes are read.
        sql::Connection db(path);
        db.execute(script);
    }
    return test::readAll(path);
}

class LibraryBackupTest : public ::testing::Test
{
protected:
    test::TempDir dir;
    // The folder handed to create and inspect for their temporary files. The live path below sits
    // in a data subfolder that nothing here creates beforehand.
    QString scratch = dir.filePath(u"tmp"_s);
    QString livePath = dir.filePath(u"data/mirl_chords.sqlite"_s);

    QByteArray backupOfFilledLibrary()
    {
        AppDatabase source(dir.filePath(u"source.sqlite"_s));
        fillLibrary(source.connection());
        return LibraryBackup::create(source, scratch);
    }
    bool scratchIsEmpty() const
    {
        return QDir(scratch).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    }
    // Runs inspect and gives back the BackupException message, or accepted when nothing was
    // thrown. Any other exception type escapes and fails the test.
    QString refusal(const QByteArray &bytes)
    {
        try {
            LibraryBackup::inspect(bytes, scratch);
        } catch (const BackupException &error) {
            return error.message();
        }
        return u"accepted"_s;
    }
};

TEST_F(LibraryBackupTest, BackupRestoredAtOnceGivesTheSameLibrary)
{
    AppDatabase source(dir.filePath(u"source.sqlite"_s));
    fillLibrary(source.connection());
    const QStringList before = everyRow(source.connection());

    const QByteArray bytes = LibraryBackup::create(source, scratch);
    // A backup is a plain SQLite file, beginning with SQLite's own header text.
    EXPECT_TRUE(bytes.startsWith("SQLite format 3"));
    EXPECT_TRUE(scratchIsEmpty());
    // The deleted song is not counted, so two songs remain.
    EXPECT_EQ(LibraryBackup::inspect(bytes, scratch), (BackupInfo { .songs = 2, .playlists = 1 }));
    EXPECT_TRUE(scratchIsEmpty());

    // Restoring into a path whose data folder does not exist yet has to create that folder.
    LibraryBackup(livePath).replaceWith(bytes);
    AppDatabase restored(livePath);
    // 11 is the schema version this build opens at, and a fresh backup already carries it.
    EXPECT_EQ(restored.connection().queryInt64(u"PRAGMA user_version"), 11);
    EXPECT_EQ(everyRow(restored.connection()), before);
    // Twelve rows guard against two empty lists comparing equal.
    EXPECT_EQ(before.size(), 12);
}

TEST_F(LibraryBackupTest, InspectRefusesBadFiles)
{
    const QByteArray valid = backupOfFilledLibrary();
    QByteArray brokenMaster = valid;
    // The bytes after SQLite's 100-byte file header on the first page hold the schema. Overwriting
    // them leaves the file looking like SQLite but unusable.
    brokenMaster.replace(100, 400, QByteArray(400, '\xA5')); // the schema page
    QByteArray brokenSongs = valid;
    const qsizetype half = valid.size() / 2;
    // The second half of the file, where the table pages lie, is filled with a pattern.
    brokenSongs.replace(half, valid.size() - half, QByteArray(valid.size() - half, '\xA5'));
    // Only the header text is right and what follows is not a database, which counts as damaged
    // rather than as not a backup.
    QByteArray garbage = "SQLite format 3";
    garbage += QByteArray(4096, '\x01');

    const QString notABackup = u"This is not a Mirl Chords backup."_s;
    const QString damaged = u"This backup file is damaged."_s;
    const QString newer = u"This backup was made by a newer version of Mirl Chords. Update the "
                          "app on this device, then restore again."_s;
    // Files that are not SQLite, lack a songs table, or have no version set are not backups. A
    // version above 11 is newer. Anything that opens as SQLite but fails checking or upgrading is
    // damaged. Each refusal must also leave the scratch folder empty.
    const std::vector<std::tuple<const char *, QByteArray, QString>> cases {
        { "15 bytes", valid.left(15), notABackup },
        { "empty", QByteArray(), notABackup },
        { "text", "{title: Not a database}\nSome words of a song\n", notABackup },
        { "no songs table", sqliteFile(dir, "CREATE TABLE notes (x); PRAGMA user_version = 11;"),
          notABackup },
        { "version 0", sqliteFile(dir, "CREATE TABLE songs (id INTEGER PRIMARY KEY);"),
          notABackup },
        { "version 12",
          sqliteFile(dir, "CREATE TABLE songs (id INTEGER PRIMARY KEY); PRAGMA user_version = 12;"),
          newer },
        { "garbage after the header", garbage, damaged },
        { "damaged schema page", brokenMaster, damaged },
        { "damaged table pages", brokenSongs, damaged },
        { "truncated", valid.left(valid.size() - 4096), damaged },
        // Claims version 3 but cannot be upgraded: it would leave no library at all.
        { "cannot be upgraded",
          sqliteFile(dir, "CREATE TABLE songs (id INTEGER PRIMARY KEY); PRAGMA user_version = 3;"),
          damaged },
    };
    for (const auto &[name, bytes, message] : cases) {
        EXPECT_EQ(refusal(bytes), message) << name;
        EXPECT_TRUE(scratchIsEmpty()) << name;
    }
}

TEST_F(LibraryBackupTest, OlderBackupIsAcceptedAndUpgradedOnNextOpen)
{
    // A version 9 library in the older layout, without the later columns, with full-text search
    // and a trigger.
    const QByteArray version9 = sqliteFile(dir, R"sql(
CREATE TABLE songs (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, guid TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL, title_sort TEXT NOT NULL DEFAULT '', chordpro TEXT NOT NULL,
    lyrics_text TEXT NOT NULL DEFAULT '', chords_text TEXT NOT NULL DEFAULT '');
INSERT INTO songs (guid, title, chordpro) VALUES ('g', 'Only', 'x');
CREATE TABLE playlists (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);
CREATE TABLE playlist_entries (id INTEGER PRIMARY KEY, playlist_id INTEGER, song_id INTEGER,
    position INTEGER);
CREATE TABLE tags (id INTEGER PRIMARY KEY, name TEXT);
CREATE VIRTUAL TABLE songs_fts USING fts5(lyrics_text, chords_text, content='songs',
    content_rowid='id', tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER songs_au AFTER UPDATE ON songs BEGIN SELECT 1; END;
PRAGMA user_version = 9;
)sql");
    // Inspect counts the file as it is. The upgrade to 11 happens only when the restored file is
    // opened.
    EXPECT_EQ(LibraryBackup::inspect(version9, scratch),
              (BackupInfo { .songs = 1, .playlists = 0 }));
    LibraryBackup(livePath).replaceWith(version9);
    AppDatabase restored(livePath);
    EXPECT_EQ(restored.connection().queryInt64(u"PRAGMA user_version"), 11);
    EXPECT_EQ(restored.connection().queryInt64(u"SELECT COUNT(*) FROM songs"), 1);
}

TEST_F(LibraryBackupTest, MissingPlaylistsTableCountsAsEmpty)
{
    const QByteArray oneSong = sqliteFile(dir,
                                          "CREATE TABLE songs (id INTEGER PRIMARY KEY); "
                                          "INSERT INTO songs VALUES (1); "
                                          "PRAGMA user_version = 11;");
    // A missing playlists table reads as zero playlists rather than as a reason to refuse the
    // file.
    const BackupInfo info = LibraryBackup::inspect(oneSong, scratch);
    EXPECT_EQ(info, (BackupInfo { .songs = 1, .playlists = 0 }));
    // Builds the sentence from the counts. plural keeps the singular only for one, so zero
    // playlists gets an s.
    EXPECT_EQ(u"The backup has "_s + plural(info.songs, u"song"_s) + u" and "_s
                  + plural(info.playlists, u"playlist"_s) + u"."_s,
              u"The backup has 1 song and 0 playlists."_s);
}

TEST_F(LibraryBackupTest, ReplaceRemovesStaleJournalsOfTheOldFile)
{
    const QByteArray bytes = backupOfFilledLibrary();
    QDir().mkpath(QFileInfo(livePath).absolutePath());
    // An old library with -wal, -shm and -journal files sits where the restore will write. SQLite
    // reads such files beside a database, so they must not outlive the file they belong to.
    for (const QString &suffix : { u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s }) {
        QFile stale(livePath + suffix);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    LibraryBackup(livePath).replaceWith(bytes);
    // The live file is the backup byte for byte. Neither the old journals nor the .restoring file
    // used while writing are left behind.
    EXPECT_EQ(test::readAll(livePath), bytes);
    for (const QString &suffix : { u"-wal"_s, u"-shm"_s, u"-journal"_s, u".restoring"_s })
        EXPECT_FALSE(QFile::exists(livePath + suffix)) << suffix.toStdString();
}

TEST_F(LibraryBackupTest, RestoreThatCannotWriteSaysWhy)
{
    if (!test::FileSizeLimit::isSupported())
        GTEST_SKIP() << "no file size limit on this system";
    const QByteArray bytes = backupOfFilledLibrary();
    QString message;
    {
        // The cap is half the backup, so writing stops partway. The braces lift the cap again
        // before the checks run.
        const test::FileSizeLimit limit(static_cast<std::uint64_t>(bytes.size() / 2));
        try {
            LibraryBackup(livePath).replaceWith(bytes);
        } catch (const std::runtime_error &error) {
            message = QString::fromUtf8(error.what());
        }
    }
    // The system's reason, where a write cut short used to read "Unknown error".
    EXPECT_TRUE(message.endsWith(u": File too large"_s)) << message.toStdString();
    // A failed write removes its partial .restoring file.
    EXPECT_FALSE(QFile::exists(livePath + u".restoring"_s));
}

TEST_F(LibraryBackupTest, LeftoversOfAKilledRunGoWhenTheLibraryOpens)
{
    QDir().mkpath(scratch);
    QDir().mkpath(QFileInfo(livePath).absolutePath());
    const auto make = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    // A process id that cannot belong to a running process (above any pid_max).
    const QString gone = u"mirl-chords-inspect-2147483647-1700000000000000.mirlbackup"_s;
    // The current process id marks the file of a run that is still alive, so that file must stay.
    const QString running = u"mirl-chords-backup-%1-1700000000000000.mirlbackup"_s.arg(
        QCoreApplication::applicationPid());
    // Only our own names with our own extension go: a user's file with the same start stays.
    const QStringList kept { running, u"inspect-1700000000000000.mirlbackup"_s,
                             u"mirl-chords-notes.txt"_s, u"mirl-chords-setlist-2023-final.pdf"_s,
                             u"mirl-chords-backup-2023-final.mirlbackup.txt"_s };
    // The file of the dead process and its -journal are the only scratch files that should go.
    for (const QString &name : kept + QStringList { gone, gone + u"-journal"_s })
        ASSERT_TRUE(make(QDir(scratch).filePath(name)));
    ASSERT_TRUE(make(livePath + u".restoring"_s));

    LibraryBackup(livePath).removeLeftovers(scratch);
    QStringList left = QDir(scratch).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(QFile::exists(livePath + u".restoring"_s));

    // Opening the library does the same for its own folder.
    ASSERT_TRUE(make(livePath + u".restoring"_s));
    // Calling connection() opens the library, and that is when its own .restoring leftover goes.
    AppDatabase database(livePath);
    database.connection();
    EXPECT_FALSE(QFile::exists(livePath + u".restoring"_s));
}

class SwapLibraryTest : public LibraryBackupTest
{
protected:
    // A live library of one song, in use by a worker.
    LibraryWorker worker { livePath };
    // The live song is written through the worker and awaited, so the file exists and is open
    // before a test swaps it.
    void SetUp() override
    {
        worker
            .run([](Library &library) {
                library.database.connection().run(
                    u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)", u"live",
                    u"Live song", u"x");
            })
            .waitForFinished();
    }
    // Reads all song titles in id order as one comma-joined string, on the worker's own
    // connection.
    QString liveTitles()
    {
        return worker
            .run([](Library &library) {
                auto titles = library.database.connection().prepare(
                    u"SELECT group_concat(title, ',') FROM (SELECT title FROM songs ORDER BY id)");
                titles.step();
                return titles.text(0);
            })
            .result();
    }
};

TEST_F(SwapLibraryTest, SwapInstallsTheBackupAndTheNextStatementReadsIt)
{
    const QByteArray bytes = backupOfFilledLibrary();
    // swapLibrary runs on the worker, and waiting on its future makes sure the swap is done before
    // titles are read through the same worker.
    swapLibrary(worker, bytes, scratch).waitForFinished();
    // The live song is gone: the backup replaces the library rather than merging into it.
    EXPECT_EQ(liveTitles(), u"Amazing Grace,Blue"_s);
    EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(SwapLibraryTest, RefusedOrFailedSwapLeavesTheOldLibraryWorking)
{
    const QByteArray before = test::readAll(livePath);
    QByteArray damagedBackup = backupOfFilledLibrary();
    damagedBackup.replace(100, 400, QByteArray(400, '\xA5'));
    // A refused backup throws BackupException from the future and leaves the bytes of the live
    // file untouched.
    EXPECT_THROW(swapLibrary(worker, damagedBackup, scratch).waitForFinished(), BackupException);
    EXPECT_EQ(test::readAll(livePath), before);
    EXPECT_EQ(liveTitles(), u"Live song"_s);

    // The replacement cannot be written beside the live file: the old file opens again.
    QDir().mkpath(livePath + u".restoring"_s);
    QFile(livePath + u".restoring/keep"_s).open(QIODevice::WriteOnly);
    EXPECT_THROW(swapLibrary(worker, backupOfFilledLibrary(), scratch).waitForFinished(),
                 std::runtime_error);
    // The worker reopens the old file, so it still reads the live song.
    EXPECT_EQ(liveTitles(), u"Live song"_s);
}

TEST(BackupNames, SuggestedFileNameAndPlurals)
{
    // Only the date goes into the name, so 23:59 still gives the 7th, and a three-digit year is
    // not padded.
    EXPECT_EQ(backupFilename(QDateTime(QDate(2024, 3, 7), QTime(23, 59))),
              u"MirlChords-2024-03-07.mirlbackup"_s);
    EXPECT_EQ(backupFilename(QDateTime(QDate(987, 12, 25), QTime(0, 0))),
              u"MirlChords-987-12-25.mirlbackup"_s);
    // One keeps the singular, while zero and larger counts add an s.
    EXPECT_EQ(plural(1, u"song"_s), u"1 song"_s);
    EXPECT_EQ(plural(0, u"song"_s), u"0 songs"_s);
    EXPECT_EQ(plural(12, u"playlist"_s), u"12 playlists"_s);
}

} // namespace
} // namespace mirl
