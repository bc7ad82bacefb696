/*
 * Uses GoogleTest to check AppDatabase. The tests cover the library file's place in the data
 * folder and the lazy opening on the first `connection()` call. They also cover the version 11
 * schema written to a new file and reopening a file without changing it. Other tests check
 * refusals of newer, damaged or unusable files, each of which must stay byte for byte as it was.
 * The last ones cover waiting for another connection's lock and refusing statements after `close`.
 */
#include "data/app_database.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Lists the objects of one type in the order of their rows in `sqlite_master`. It skips SQLite's
// own objects and those named `songs_fts_…` or `songs_names_` followed by c, d, i or p, so the
// lists compared below name only the other objects.
QStringList names(sql::Connection &connection, const QString &type)
{
    QStringList result;
    auto statement = connection.prepare(
        u"SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' "
        "AND name NOT LIKE 'songs_fts_%' AND name NOT GLOB 'songs_names_[cdip]*' ORDER BY rowid");
    statement.bindAll(type);
    while (statement.step())
        result.append(statement.text(0));
    return result;
}

TEST(AppDatabase, LibraryFileLiesInTheDataFolder)
{
    test::TempDir dir;
    // The variable's previous value is saved and put back, and `isNull` tells an unset variable
    // apart from an empty one, so later tests see the environment as it was.
    const QByteArray previous = qgetenv("MIRL_CHORDS_DATA_DIR");
    qputenv("MIRL_CHORDS_DATA_DIR", dir.path().toUtf8());
    // The variable is read while it points at the temporary folder.
    const QString file = databaseFile();
    if (previous.isNull())
        qunsetenv("MIRL_CHORDS_DATA_DIR");
    else
        qputenv("MIRL_CHORDS_DATA_DIR", previous);
    EXPECT_EQ(file, dir.filePath(u"mirl_chords.sqlite"_s));
}

TEST(AppDatabase, OpensNothingBeforeTheFirstStatement)
{
    test::TempDir dir;
    // The `nested` folder does not exist yet, so the first statement must create it as well as the
    // file.
    const QString path = dir.filePath(u"nested/mirl_chords.sqlite"_s);
    AppDatabase database(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(database.isOpen());
    // The first call to `connection()` opens the database and creates the file.
    database.connection();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(database.isOpen());
}

TEST(AppDatabase, CreatesVersionElevenSchemaInNewFile)
{
    test::TempDir dir;
    AppDatabase database(dir.filePath(u"mirl_chords.sqlite"_s));
    sql::Connection &connection = database.connection();

    EXPECT_EQ(connection.queryInt64(u"PRAGMA user_version"), 11);
    EXPECT_EQ(connection.queryInt64(u"PRAGMA foreign_keys"), 1);
    EXPECT_EQ(names(connection, u"table"_s),
              (QStringList { u"songs"_s, u"authors"_s, u"song_authors"_s, u"tags"_s, u"song_tags"_s,
                             u"playlists"_s, u"playlist_entries"_s, u"playlist_tags"_s,
                             u"tombstones"_s, u"songs_fts"_s, u"song_chord_notation"_s,
                             u"search_folding"_s, u"songs_artist"_s, u"songs_names"_s }));
    // The index triggers come last: opening adds the ones of the names index and replaces
    // those of songs_fts by the ones that batch indexing.
    EXPECT_EQ(names(connection, u"trigger"_s),
              (QStringList { u"songs_clock_ai"_s,
                             u"songs_clock_au"_s,
                             u"songs_guid_au"_s,
                             u"songs_tombstone_ad"_s,
                             u"playlists_clock_ai"_s,
                             u"playlists_clock_au"_s,
                             u"playlists_guid_au"_s,
                             u"playlists_tombstone_ad"_s,
                             u"playlist_entries_clock_insert"_s,
                             u"playlist_entries_clock_update"_s,
                             u"playlist_entries_clock_delete"_s,
                             u"playlist_tags_clock_insert"_s,
                             u"playlist_tags_clock_delete"_s,
                             u"songs_names_ai"_s,
                             u"songs_names_au"_s,
                             u"songs_names_ad"_s,
                             u"songs_ai"_s,
                             u"songs_ai_batched"_s,
                             u"songs_au"_s,
                             u"songs_ad"_s }));
}

TEST(AppDatabase, ReopensCurrentFileWithoutChangingIt)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"mirl_chords.sqlite"_s);
    {
        AppDatabase database(path);
        database.connection().run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)",
                                  u"g1", u"One", u"x");
    }
    AppDatabase again(path);
    EXPECT_EQ(again.connection().queryInt64(u"SELECT COUNT(*) FROM songs"), 1);
    EXPECT_EQ(again.connection().queryInt64(u"PRAGMA foreign_keys"), 1);
}

TEST(AppDatabase, RefusesFileOfNewerVersionAndLeavesItAlone)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"mirl_chords.sqlite"_s);
    {
        // A plain connection, not an AppDatabase, writes version 12, so the refusal is tested
        // against an untouched file.
        sql::Connection newer(path);
        newer.execute("CREATE TABLE future (x); PRAGMA user_version = 12;");
    }
    // The file's bytes are kept to prove the refused opening wrote nothing.
    const QByteArray before = test::readAll(path);

    AppDatabase database(path);
    try {
        database.connection();
        FAIL() << "a version 12 file was opened";
    } catch (const sql::DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(u"newer version"_s)) << error.what();
    }
    // After the refusal the database stays closed.
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(test::readAll(path), before);
}

TEST(AppDatabase, AFileThatCannotBeUsedIsNamedWithWhatToDoAndLeftAlone)
{
    test::TempDir dir;
    struct Case
    {
        const char *name;
        QString path;
        QByteArray content; // written before opening; none: the path is a folder
        QString says;
    };
    // A real database whose table list was overwritten.
    const QString source = dir.filePath(u"source.sqlite"_s);
    {
        sql::Connection made(source);
        made.execute("CREATE TABLE songs (x); INSERT INTO songs VALUES (1);");
    }
    QByteArray damaged = test::readAll(source);
    // Bytes 100 to 299 are set to 0xff, leaving SQLite's 100-byte file header intact.
    damaged.replace(100, 200, QByteArray(200, '\xff'));
    const Case cases[] = {
        { "not a database", dir.filePath(u"text.sqlite"_s), QByteArray(8192, 'x'),
          u"is damaged"_s },
        { "malformed", dir.filePath(u"damaged.sqlite"_s), damaged, u"is damaged"_s },
        { "a folder in its place", dir.filePath(u"folder.sqlite"_s), {}, u"could not be opened"_s },
    };
    for (const Case &c : cases) {
        // A null `content` means a folder is created at the path instead of a file.
        if (c.content.isNull())
            QDir().mkpath(c.path);
        else
            dir.write(QFileInfo(c.path).fileName(), c.content);
        AppDatabase database(c.path);
        try {
            database.connection();
            ADD_FAILURE() << c.name << " was opened";
        } catch (const sql::DatabaseError &error) {
            const QString message = error.message();
            // The message must name the path with native separators, as the user would see it.
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.path))) << error.what();
            EXPECT_TRUE(message.contains(c.says)) << error.what();
            EXPECT_TRUE(message.contains(u"left untouched"_s)) << error.what();
            EXPECT_TRUE(message.contains(u"Restore"_s)) << error.what();
        }
        // The folder case has no content to compare, so only the files are checked.
        if (!c.content.isNull()) {
            EXPECT_EQ(test::readAll(c.path), c.content) << c.name;
        }
    }
}

TEST(AppDatabase, WaitsForALockAnotherConnectionHoldsForAMoment)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"mirl_chords.sqlite"_s);
    AppDatabase database(path);
    database.connection();
    sql::Connection other(path);
    // The other connection takes an exclusive lock before AppDatabase writes.
    other.execute("BEGIN EXCLUSIVE");
    // The other holder lets go after a moment, as a backup tool would.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("COMMIT");
    });
    // Without a busy timeout this fails at once with "database is locked".
    EXPECT_NO_THROW(database.connection().execute("INSERT INTO tags (name) VALUES ('waited')"));
    // The thread is joined so `other` outlives the COMMIT that releases the lock.
    release.join();
}

TEST(AppDatabase, RefusesStatementsAfterClose)
{
    test::TempDir dir;
    AppDatabase database(dir.filePath(u"mirl_chords.sqlite"_s));
    database.connection();
    database.close();
    EXPECT_FALSE(database.isOpen());
    // After `close`, asking for the connection throws instead of opening the file again.
    EXPECT_THROW(database.connection(), sql::DatabaseError);
}

} // namespace
} // namespace mirl
