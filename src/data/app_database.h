#pragma once

#include "data/schema.h"
#include "data/search_index_batch.h"
#include "data/sqlite.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <utility>

namespace mirl {

// The library file of this user: "mirl_chords.sqlite" in the application-support folder, or
// in the folder named by the environment variable MIRL_CHORDS_DATA_DIR when it is set.
QString databaseFile();

// The library database: one SQLite file holding songs, artists, tags, playlists, their
// full-text index and the change clocks and tombstones kept by triggers.
//
// Nothing touches the disk until the first call of `connection()`: that call opens the file
// (creating it and its folder when missing), creates the schema in a new file or upgrades an
// older one to version 11, and switches foreign keys on. Creating or upgrading is one
// transaction, so a failed upgrade leaves the file as it was and is raised to that caller. A
// file of a newer version than this code knows is refused, never touched.
//
// Not thread-safe: the library worker owns the one instance and calls it from its thread.
class AppDatabase
{
public:
    static constexpr int schemaVersion = schema::currentVersion;
    // How long a statement waits for a lock another process holds on the file.
    static constexpr int busyTimeoutMilliseconds = 5000;

    explicit AppDatabase(QString path);
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;
    ~AppDatabase();

    const QString &path() const noexcept { return m_path; }

    // The open connection, opened on the first call. Throws sql::DatabaseError when the file
    // cannot be opened, created or upgraded (the next call tries again), or after close(); its
    // message names the file and says what the user can do.
    sql::Connection &connection();

    bool isOpen() const noexcept { return m_connection != nullptr; }

    // Closes the file. The object is done afterwards: a fresh one serves the next reader, so
    // nothing can reopen the file while it is being replaced.
    void close();

    // Runs `body` as one transaction: commits when it returns, rolls back when it throws. A
    // transaction started inside another joins it. The songs it stores are indexed for search
    // together just before it commits (SearchIndexBatch), so storing many songs this way is
    // several times faster than storing each in its own.
    template<typename Body> auto transaction(Body &&body)
    {
        sql::Connection &db = connection();
        if (db.inTransaction() || !m_indexBatching)
            return db.transaction(std::forward<Body>(body));
        return db.transaction([&] {
            SearchIndexBatch batch(db);
            if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
                std::forward<Body>(body)();
                batch.finish();
            } else {
                auto result = std::forward<Body>(body)();
                batch.finish();
                return result;
            }
        });
    }

private:
    QString m_path;
    std::unique_ptr<sql::Connection> m_connection;
    bool m_closed = false;
    // False for a file the batching could not be installed in (read-only): it indexes each
    // song at once.
    bool m_indexBatching = false;
};

} // namespace mirl
