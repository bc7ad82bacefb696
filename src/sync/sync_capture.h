#pragma once

// Capture: the library's own changes since the last round become records to send. A song or
// playlist is sent when it differs from the state this device last synced (its sync state);
// one written here by another device's change is equal to that state and is not sent back.

#include "sync/sync_records.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace mirl::sync {

class LibraryState;
class SyncClock;
class SyncStore;

class Capture
{
public:
    Capture(SyncStore &store, LibraryState &state, SyncClock &clock, QString deviceName)
        : m_store(store), m_state(state), m_clock(clock), m_name(std::move(deviceName))
    { }

    // Every song and playlist compared, for a library whose log of changes is new.
    ChangeSet everything();
    // The songs and playlists named (by the log of changes), whether changed or gone. Each
    // record is noted in the sync state as sent; runs inside the caller's transaction.
    ChangeSet of(const QStringList &songs, const QStringList &playlists);

private:
    void song(const struct LocalSong &song, ChangeSet &changes);
    void songGone(const QString &guid, ChangeSet &changes);
    void playlist(const struct LocalPlaylist &playlist, ChangeSet &changes);
    void playlistGone(const QString &guid, ChangeSet &changes);

    SyncStore &m_store;
    LibraryState &m_state;
    SyncClock &m_clock;
    const QString m_name;
};

} // namespace mirl::sync
