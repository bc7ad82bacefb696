#pragma once

// Turns the bytes of another device's file into records, without the library: it runs while
// the library is free. Everything in the file is outside input; what does not have the shape
// of a file this version writes is refused with a reason in words, and a file that only looks
// cut short (a copy in progress) is left for a later round.

#include "sync/sync_folder.h"
#include "sync/sync_records.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mirl::sync {

// The most records read from one file. Writers put at most 2,000 songs in a change file; a
// file with more was not written by Mirl Chords and is refused unread, so one file can never
// make one huge transaction.
inline constexpr int maxSongsPerFile = 5000;
inline constexpr int maxPlaylistsPerFile = 5000;

struct ParsedFile
{
    enum class State {
        ok,
        incomplete, // missing or cut short: read again later
        newer, // a later version of the format
        refused, // never usable: `problem` says why
    };
    State state = State::incomplete;
    QString problem;
    std::int64_t upTo = 0; // the change file number a reader has read up to after it
    ChangeSet changes;
    int recordsSkipped = 0;
};

// `kind` is "changes" or "snapshot"; a change file's `number` must be the one in its name.
ParsedFile parseSyncFile(const FileRead &read, const QString &kind, const QString &device,
                         std::int64_t number);

struct DeviceInfo
{
    bool valid = false;
    QString name;
    // The number of the last change file the device says it wrote; none from older versions.
    std::optional<std::int64_t> lastFile;
};

DeviceInfo parseDeviceFile(const FileRead &read, const QString &guid);

} // namespace mirl::sync
