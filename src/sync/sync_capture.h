#pragma once

// Capture: the library's own changes since the last round become records to send. A song or
// playlist is sent when it differs from the state this device last synced (its sync state);
// one written here by another device's change is equal to that state and is not sent back.

#include "sync/sync_records.h"

#include <QString>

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

    // The records of songs and playlists changed at or after the change clock `since`, each
    // noted in the sync state as sent. Runs inside the caller's transaction.
    ChangeSet changesSince(std::int64_t since);

private:
    void songs(std::int64_t since, ChangeSet &changes);
    void playlists(std::int64_t since, ChangeSet &changes);

    SyncStore &m_store;
    LibraryState &m_state;
    SyncClock &m_clock;
    const QString m_name;
};

} // namespace mirl::sync
