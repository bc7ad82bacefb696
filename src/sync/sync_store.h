#pragma once

// What this device remembers about syncing, in tables of its own inside the library file:
// the last state of every song and playlist it exported or applied (so a remote change written
// into the library is not taken for a local edit and sent back), how far it has read each
// other device, and a few counters. The tables are made when sync first touches a library, so
// the file's schema version stays what it was and an older version of the application still
// opens it.

#include "sync/sync_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace mirl::sql {
class Connection;
}

namespace mirl::sync {

class SyncStore
{
public:
    explicit SyncStore(sql::Connection &connection) : m_connection(connection) { }

    // Creates the tables when they are missing.
    static void install(sql::Connection &connection);

    // The state of a song as last synced; its text is left empty (the library holds it).
    std::optional<SongRecord> song(const QString &guid);
    void saveSong(const SongRecord &record);
    QList<SongRecord> allSongs();

    std::optional<PlaylistRecord> playlist(const QString &guid);
    void savePlaylist(const PlaylistRecord &record);
    QList<PlaylistRecord> allPlaylists();

    // Small counters: this device's last file number, its clock, what it captured up to.
    std::int64_t value(const QString &key, std::int64_t fallback = 0);
    void setValue(const QString &key, std::int64_t value);

    // Change files committed but not yet written to the folder, by number.
    void queue(std::int64_t number, const QByteArray &bytes);
    QList<std::pair<std::int64_t, QByteArray>> queued();
    std::int64_t lastQueued();
    void unqueue(std::int64_t number);

    // The last file number read from another device, 0 before the first.
    std::int64_t readUpTo(const QString &device);
    void setReadUpTo(const QString &device, std::int64_t number);

private:
    sql::Connection &m_connection;
};

} // namespace mirl::sync
