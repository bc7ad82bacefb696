#pragma once

// Carries out the merge decisions (sync_merge.h) on this library: every write goes through the
// repositories, and the sync state is saved beside it, in the caller's transaction.

#include "sync/sync_records.h"

#include <QString>
#include <QStringList>

namespace mirl {
struct Library;
struct SyncResult;
} // namespace mirl

namespace mirl::sync {

class LibraryState;
class SyncClock;
class SyncStore;

class Applier
{
public:
    Applier(Library &library, SyncStore &store, LibraryState &state, SyncClock &clock,
            QString deviceName, SyncResult &result)
        : m_library(library),
          m_store(store),
          m_state(state),
          m_clock(clock),
          m_name(std::move(deviceName)),
          m_result(result)
    { }

    void song(const SongRecord &incoming);
    void playlist(const PlaylistRecord &incoming);
    // Songs that arrived may belong to playlists that arrived before them: their entries are
    // written again. Runs in a transaction of its own.
    void reconcilePlaylists();

    bool createdSongs() const { return m_createdSongs; }

private:
    std::int64_t storeNewSong(const QString &guid, const QString &text);
    void makeConflictCopy(const QString &guid, const QString &text, const QString &hash,
                          const QString &author);

    Library &m_library;
    SyncStore &m_store;
    LibraryState &m_state;
    SyncClock &m_clock;
    const QString m_name;
    SyncResult &m_result;
    bool m_createdSongs = false;
};

} // namespace mirl::sync
