#include "data/app_database.h"

#include "data/chord_notation_store.h"
#include "data/library_backup.h"
#include "data/schema.h"
#include "data/search_index_batch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <string>

using namespace Qt::StringLiterals;

namespace mirl {

QString databaseFile()
{
    QString folder = qEnvironmentVariable("MIRL_CHORDS_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(u"mirl_chords.sqlite"_s);
}

namespace {

// What the user reads when the file cannot be used: which file, what went wrong, and what to do.
// Nothing has been written to it.
QString openingFailure(const QString &path, const sql::DatabaseError &error)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (error.code() & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return u"The library file %1 is damaged (%2). It was left untouched. Restore a backup "
               u"(Settings, Restore library), or move the file away to start an empty library."_s
                   .arg(file, error.message());
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return u"The library file %1 could not be opened (%2). It was left untouched. Check that "
               u"its folder exists, can be written and has free space, or restore a backup "
               u"(Settings, Restore library)."_s.arg(file, error.message());
    default:
        return u"The library file %1 could not be opened (%2). It was left untouched."_s.arg(
            file, error.message());
    }
}

} // namespace

AppDatabase::AppDatabase(QString path) : m_path(std::move(path)) { }

AppDatabase::~AppDatabase() = default;

sql::Connection &AppDatabase::connection()
{
    if (m_connection)
        return *m_connection;
    if (m_closed)
        throw sql::DatabaseError(u"The library database is closed."_s, 0);
    if (m_path != u":memory:"_s) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        LibraryBackup(m_path).removeLeftovers(QDir::tempPath());
    }
    std::unique_ptr<sql::Connection> connection;
    try {
        connection = std::make_unique<sql::Connection>(m_path);
        // Another program (a backup tool, a sync client) may hold the file for a moment: wait
        // for it rather than fail a whole import with "database is locked".
        const std::string busyTimeout
            = "PRAGMA busy_timeout = " + std::to_string(busyTimeoutMilliseconds);
        connection->execute(busyTimeout.c_str());
        schema::prepare(*connection);
    } catch (const sql::DatabaseError &error) {
        // This layer's own refusals (a file of a newer version) say what they mean already.
        if (error.code() == 0)
            throw;
        throw sql::DatabaseError(openingFailure(m_path, error), error.code());
    }
    // Indexes change nothing that another reader of the file relies on, so files of any
    // version get these when they open. Deleting songs looks up their playlist entries by
    // song. The song list reads songs_list alone: it holds every column a list shows or sorts
    // by, a few dozen bytes a song, where the rows themselves carry kilobytes of text. A sheet
    // imported without an id is matched to a stored song by its exact title, which without
    // songs_title reads the whole table for every file.
    // They only speed reading up: a file they cannot be made in still opens.
    try {
        connection->execute(
            "CREATE INDEX IF NOT EXISTS playlist_entries_song_id ON playlist_entries (song_id);"
            "CREATE INDEX IF NOT EXISTS songs_list ON songs (title_sort, title, subtitle, "
            "song_key, minor, starred, created_at, updated_at, opened_at);"
            "CREATE INDEX IF NOT EXISTS songs_title ON songs (title);");
    } catch (const sql::DatabaseError &) { }
    // A file that cannot be written shows every song in letters.
    try {
        installChordNotationTable(*connection);
    } catch (const sql::DatabaseError &) { }
    try {
        installSearchIndexBatching(*connection);
        m_indexBatching = true;
    } catch (const sql::DatabaseError &) { }
    m_connection = std::move(connection);
    return *m_connection;
}

void AppDatabase::close()
{
    m_connection.reset();
    m_closed = true;
}

} // namespace mirl
