#pragma once

// Sync through a folder that some other program keeps equal between computers. Each device
// writes only into its own sub-folder <folder>/mirl-chords-sync/<device guid>/ and reads the
// others'; the format is described in FORMAT.md beside this file.
//
// A round writes this device's new changes, then reads every other device's files it has not
// read yet and applies them. Files are read and parsed without the library: only short steps
// (capture, and applying a few hundred records at a time) run with it, through the access the
// caller gives, so a slow disk, a huge file or a pipe in the folder never holds the library.
// syncOnce never throws: a failure is the result's error text, in words a user can act on.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace mirl {

struct Library;

struct SyncProgress
{
    int filesDone = 0; // other devices' files applied this round
    int filesTotal = 0; // and how many were waiting when the round began to read
    int songsChanged = 0; // so far, this round
};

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
    // Records applied per transaction, so the library answers between them.
    int recordsPerTransaction = 500;
    // Names the computer the library runs on; the machine's own id when empty. A library
    // that finds itself on another machine was copied there and takes an identity of its own.
    QString machine;
    // Called at named points of a round ("captured", "written", "applying", "applied"); tests
    // use it to stop a process in the middle.
    std::function<void(const char *point)> hook;
    // Called after each file applied (not with the library).
    std::function<void(const SyncProgress &)> progress;
    // Asked between steps: true ends the round early (the program is closing).
    std::function<bool()> stop;
};

struct SyncResult
{
    int filesWritten = 0; // this device's change files and snapshots
    int filesApplied = 0; // other devices' files applied
    int songsChanged = 0; // songs added, changed or deleted here by other devices' changes
    int playlistsChanged = 0;
    int conflicts = 0;
    QStringList conflictTitles; // titles of the conflict copies made or received
    int devices = 0; // devices that sync through the folder, this one included
    int recordsSkipped = 0; // records in other devices' files that could not be used
    // Files left for a later round (not complete yet), in plain words.
    QStringList waiting;
    // Files and folders not read, and why ("… is a link, which sync never follows").
    QStringList skipped;
    // Devices whose next change file has been missing for several rounds, and since when.
    struct Stalled
    {
        QString name;
        std::int64_t since = 0; // milliseconds since the Unix epoch
    };
    QList<Stalled> stalled;
    // Not empty when this library was found to be a copy of another computer's and now syncs
    // under this new identity (the caller keeps it from now on).
    QString newIdentity;
    // This device's own change files read back after its library was restored from an older
    // backup.
    int ownFilesCaughtUp = 0;
    // Empty when the round went through; else what went wrong, in plain words. Changes that
    // arrived are applied even when this device's own files could not be written.
    QString error;

    bool ok() const { return error.isEmpty(); }
    bool remoteChanges() const { return songsChanged > 0 || playlistsChanged > 0; }
};

class SyncEngine
{
public:
    // Runs `work` with the library and returns when it is done, passing on what it throws.
    using LibraryAccess = std::function<void(const std::function<void(Library &)> &work)>;

    // The sub-folder of `folder` that holds every device's files.
    static QString syncRoot(const QString &folder);
    // Whether `text` has the shape of a device (or song) guid: 32 lower-case hex digits.
    static bool isGuid(const QString &text);

    // How many rows this library's connection has written since it opened: a cheap way for
    // the caller to notice local changes between rounds.
    static std::int64_t localWrites(Library &library);

    static SyncResult syncOnce(const LibraryAccess &access, const QString &folder,
                               const QString &deviceGuid, const QString &deviceName,
                               const SyncOptions &options = {});
    // The same with the library at hand, on the calling thread.
    static SyncResult syncOnce(Library &library, const QString &folder, const QString &deviceGuid,
                               const QString &deviceName, const SyncOptions &options = {});
};

} // namespace mirl
