/*
 * Keeps this device's sync bookkeeping in SQLite tables beside the library: the last synced state
 * of each song and playlist, named counters, an outbox of change files waiting to be written, and
 * how far each other device has been read. Records are stored flattened, with hash lists as
 * space-separated text and fields as compact JSON, and they are read back with the same JSON
 * helpers that sync_records uses. Every query names these tables, so install must have run on the
 * connection first. Each save replaces the whole row for its key.
 */
#include "sync/sync_store.h"

#include "data/sqlite.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

QString toText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject toObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Hash lists are stored as one space-separated text; textHash gives hex digits, which contain no
// space.
QString joined(const QStringList &hashes)
{
    return hashes.join(u' ');
}

QStringList split(const QString &text)
{
    // Skipping empty parts makes an empty column read back as an empty list, not as a list holding
    // one empty string.
    return text.split(u' ', Qt::SkipEmptyParts);
}

// Column indexes follow songColumns, where absorbed comes last (6) even though the record lists it
// before author. Song text is not stored in these tables, so it is always left empty here.
SongRecord readSong(const sql::Statement &row)
{
    return SongRecord { .guid = row.text(0),
                        .deleted = row.boolean(1),
                        .hash = row.text(2),
                        .history = split(row.text(3)),
                        .absorbed = split(row.text(6)),
                        .text = {},
                        .author = row.text(4),
                        .fields = fieldsFromJson(toObject(row.text(5))) };
}

PlaylistRecord readPlaylist(const sql::Statement &row)
{
    // deleted_at is the only nullable column, and it fills the optional deletedAt.
    return PlaylistRecord { .guid = row.text(0),
                            .deletedAt = row.optionalInt64(1),
                            .fields = fieldsFromJson(toObject(row.text(2))) };
}

constexpr QStringView songColumns
    = u"SELECT guid, deleted, hash, history, author, fields, absorbed "
      u"FROM sync_song_state";
constexpr QStringView playlistColumns = u"SELECT guid, deleted_at, fields FROM sync_playlist_state";

} // namespace

void SyncStore::install(sql::Connection &connection)
{
    // Every statement uses IF NOT EXISTS, so running this again on a library that already has the
    // tables changes nothing. The indexes are built on the library's own songs, playlists and
    // tombstones tables, which must already exist.
    connection.execute("CREATE TABLE IF NOT EXISTS sync_song_state ("
                       " guid TEXT NOT NULL PRIMARY KEY,"
                       " deleted INTEGER NOT NULL DEFAULT 0,"
                       " hash TEXT NOT NULL,"
                       " history TEXT NOT NULL DEFAULT '',"
                       " absorbed TEXT NOT NULL DEFAULT '',"
                       " author TEXT NOT NULL DEFAULT '',"
                       " fields TEXT NOT NULL DEFAULT '{}');"
                       "CREATE TABLE IF NOT EXISTS sync_playlist_state ("
                       " guid TEXT NOT NULL PRIMARY KEY,"
                       " deleted_at INTEGER,"
                       " fields TEXT NOT NULL DEFAULT '{}');"
                       "CREATE TABLE IF NOT EXISTS sync_peers ("
                       " device TEXT NOT NULL PRIMARY KEY,"
                       " read_up_to INTEGER NOT NULL DEFAULT 0);"
                       "CREATE TABLE IF NOT EXISTS sync_outbox ("
                       " number INTEGER NOT NULL PRIMARY KEY,"
                       " bytes BLOB NOT NULL);"
                       // Each round looks for what changed since the last one: without
                       // these it would read every song's text to find ten.
                       "CREATE INDEX IF NOT EXISTS sync_songs_changed ON songs (changed_at);"
                       "CREATE INDEX IF NOT EXISTS sync_playlists_changed ON playlists "
                       "(changed_at);"
                       "CREATE INDEX IF NOT EXISTS sync_tombstones_deleted ON tombstones "
                       "(deleted_at);"
                       "CREATE TABLE IF NOT EXISTS sync_values ("
                       " key TEXT NOT NULL PRIMARY KEY,"
                       " value INTEGER NOT NULL);");
}

std::optional<SongRecord> SyncStore::song(const QString &guid)
{
    sql::Statement statement = m_connection.prepare(QString(songColumns + u" WHERE guid = ?"_s));
    statement.bind(1, guid);
    if (!statement.step())
        return std::nullopt;
    return readSong(statement);
}

void SyncStore::saveSong(const SongRecord &record)
{
    // INSERT OR REPLACE keys on guid, so a save overwrites every column of any earlier row for the
    // same song.
    m_connection.run(u"INSERT OR REPLACE INTO sync_song_state (guid, deleted, hash, history, "
                     u"absorbed, author, fields) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     record.guid, record.deleted, record.hash, joined(record.history),
                     joined(record.absorbed), record.author, toText(toJson(record.fields)));
}

QList<SongRecord> SyncStore::allSongs()
{
    QList<SongRecord> records;
    sql::Statement statement = m_connection.prepare(songColumns);
    while (statement.step())
        records.append(readSong(statement));
    return records;
}

std::optional<PlaylistRecord> SyncStore::playlist(const QString &guid)
{
    sql::Statement statement
        = m_connection.prepare(QString(playlistColumns + u" WHERE guid = ?"_s));
    statement.bind(1, guid);
    if (!statement.step())
        return std::nullopt;
    return readPlaylist(statement);
}

void SyncStore::savePlaylist(const PlaylistRecord &record)
{
    m_connection.run(u"INSERT OR REPLACE INTO sync_playlist_state (guid, deleted_at, fields) "
                     u"VALUES (?, ?, ?)",
                     record.guid, record.deletedAt, toText(toJson(record.fields)));
}

QList<PlaylistRecord> SyncStore::allPlaylists()
{
    QList<PlaylistRecord> records;
    sql::Statement statement = m_connection.prepare(playlistColumns);
    while (statement.step())
        records.append(readPlaylist(statement));
    return records;
}

std::int64_t SyncStore::value(const QString &key, std::int64_t fallback)
{
    // A key that was never set yields `fallback`.
    return m_connection.queryInt64(u"SELECT value FROM sync_values WHERE key = ?", key)
        .value_or(fallback);
}

void SyncStore::setValue(const QString &key, std::int64_t value)
{
    m_connection.run(u"INSERT OR REPLACE INTO sync_values (key, value) VALUES (?, ?)", key, value);
}

void SyncStore::queue(std::int64_t number, const QByteArray &bytes)
{
    // Queuing a number that is already queued replaces its bytes.
    m_connection.run(u"INSERT OR REPLACE INTO sync_outbox (number, bytes) VALUES (?, ?)", number,
                     bytes);
}

QList<std::pair<std::int64_t, QByteArray>> SyncStore::queued()
{
    QList<std::pair<std::int64_t, QByteArray>> files;
    sql::Statement statement
        = m_connection.prepare(u"SELECT number, bytes FROM sync_outbox ORDER BY number");
    while (statement.step())
        files.append({ statement.int64(0), statement.blob(1) });
    return files;
}

std::int64_t SyncStore::lastQueued()
{
    // Gives 0 when the query yields no value, such as MAX over an empty outbox.
    return m_connection.queryInt64(u"SELECT MAX(number) FROM sync_outbox").value_or(0);
}

void SyncStore::unqueue(std::int64_t number)
{
    m_connection.run(u"DELETE FROM sync_outbox WHERE number = ?", number);
}

std::int64_t SyncStore::readUpTo(const QString &device)
{
    // A device that has never been read gives 0.
    return m_connection.queryInt64(u"SELECT read_up_to FROM sync_peers WHERE device = ?", device)
        .value_or(0);
}

void SyncStore::setReadUpTo(const QString &device, std::int64_t number)
{
    m_connection.run(u"INSERT OR REPLACE INTO sync_peers (device, read_up_to) VALUES (?, ?)",
                     device, number);
}

} // namespace mirl::sync
