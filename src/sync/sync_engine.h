#pragma once

// Sync through a folder that some other program keeps equal between computers. Each device
// writes only into its own sub-folder <folder>/mirl-chords-sync/<device guid>/ and reads the
// others'; the format is described in FORMAT.md beside this file.
//
// syncOnce runs one whole round on the calling thread, which must be the library worker's (it
// uses the library's connection): it writes this device's new changes as one file, then
// applies every complete file of the other devices, one transaction per file. It never throws:
// a failure is the result's error text, in words a user can act on.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace mirl {

struct Library;

struct SyncOptions
{
    // Milliseconds since the Unix epoch; the system clock when empty. Orders small changes
    // (see SyncClock) and dates the device file.
    std::function<std::int64_t()> clock;
    // A snapshot of the whole library is written after this many change files, so a new
    // device does not have to replay them all.
    int snapshotEvery = 50;
    // Songs per change file: a first sync of a large library goes out as many files.
    int songsPerFile = 2000;
    // Called at named points of a round ("captured", "written", "applying", "applied"); tests
    // use it to stop a process in the middle.
    std::function<void(const char *point)> hook;
};

struct SyncResult
{
    int filesWritten = 0; // this device's change files and snapshots
    int filesApplied = 0; // other devices' files applied
    int songsChanged = 0; // songs added, changed or deleted here by other devices' changes
    int playlistsChanged = 0;
    int conflicts = 0;
    QStringList conflictTitles; // titles of the conflict copies made
    int devices = 0; // devices that sync through the folder, this one included
    // Files left for a later round (not complete yet), in plain words.
    QStringList waiting;
    // Empty when the round went through; else what went wrong, in plain words.
    QString error;

    bool ok() const { return error.isEmpty(); }
    bool remoteChanges() const { return songsChanged > 0 || playlistsChanged > 0; }
};

class SyncEngine
{
public:
    // The sub-folder of `folder` that holds every device's files.
    static QString syncRoot(const QString &folder);
    // Whether `text` has the shape of a device (or song) guid: 32 lower-case hex digits.
    static bool isGuid(const QString &text);

    // How many rows this library's connection has written since it opened: a cheap way for
    // the caller to notice local changes between rounds.
    static std::int64_t localWrites(Library &library);

    static SyncResult syncOnce(Library &library, const QString &folder, const QString &deviceGuid,
                               const QString &deviceName, const SyncOptions &options = {});
};

} // namespace mirl
