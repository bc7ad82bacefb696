#include "data/app_database.h"

#include "data/library_backup.h"
#include "data/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace mirl {

QString databaseFile()
{
    QString folder = qEnvironmentVariable("MIRL_CHORDS_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(u"mirl_chords.sqlite"_s);
}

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
    auto connection = std::make_unique<sql::Connection>(m_path);
    schema::prepare(*connection);
    // Deleting songs looks up their playlist entries by song. An index changes nothing that
    // another reader of the file relies on, so files of any version get it when they open.
    connection->execute(
        "CREATE INDEX IF NOT EXISTS playlist_entries_song_id ON playlist_entries(song_id)");
    m_connection = std::move(connection);
    return *m_connection;
}

void AppDatabase::close()
{
    m_connection.reset();
    m_closed = true;
}

} // namespace mirl
