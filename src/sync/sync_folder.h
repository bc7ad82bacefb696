#pragma once

// The sync folder as files. Everything in it is written by other computers and other
// programs, so it is read as outside input:
// - no link inside it is ever followed, for reading or for writing: every folder and file is
//   opened relative to its parent folder without following links, and a link is skipped and
//   named (the folder the user chose may itself be a link: that was their choice);
// - only regular files are read, and only up to a size limit checked before reading, so a
//   device node, a pipe or a huge sparse file cannot hold or fill the reader;
// - this device writes only inside its own device folder, under a temporary name that is
//   renamed onto the final one in the same real folder (a link at the final name is replaced,
//   never written through);
// - the chosen folder itself is never created (it may be the mount point of a drive that is
//   not plugged in); only folders inside it are.
// Every name read from the folder is checked before it becomes part of a path.

#include "sync/sync_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace mirl::sync {

// Largest file read, by kind. A change file holds at most a few thousand songs and is cut at
// a fixed size by its writer (see FORMAT.md), so anything larger was not written by Mirl
// Chords and is skipped unread.
inline constexpr qint64 maxDeviceFileBytes = 64 * 1024;
inline constexpr qint64 maxChangeFileBytes = 64 * 1024 * 1024;
inline constexpr qint64 maxSnapshotBytes = 512 * 1024 * 1024;

// A write into the sync folder failed; the message says so in plain words.
class FolderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class ReadState {
    ok,
    missing,
    link, // a symbolic link: never followed
    notAFile, // a folder, a pipe, a device...
    tooLarge,
    unreadable,
};

struct FileRead
{
    ReadState state = ReadState::missing;
    QByteArray bytes;
};

// Why a file was not read, in words ("is a link", "is larger than 64 MB").
QString readProblem(ReadState state);

class SyncFolder
{
public:
    SyncFolder(QString folder, QString ownGuid);

    // <folder>/mirl-chords-sync: the sub-folder that holds every device's folder.
    static QString rootOf(const QString &folder);
    static bool isGuid(const QString &text);

    const QString &folder() const { return m_folder; }

    // Whether the chosen folder is there (it is never created).
    bool isThere() const;
    // Makes the sync root and this device's folders inside the chosen folder when missing.
    // Throws FolderError when the chosen folder is gone, or when one of them is a link or
    // cannot be made.
    void prepareOwnFolder() const;
    // Temporary files of a write that never finished (the process was stopped), and links
    // someone else put in this device's folder.
    void removeLeftovers() const;

    // The other devices' folders, by guid: real folders named like a guid. Links met are
    // added to `skipped`.
    QStringList otherDevices(QStringList &skipped) const;
    // The numbers of a device's change files, ascending (links and strangers left out).
    QList<std::int64_t> changeNumbers(const QString &device) const;

    FileRead readDevice(const QString &device) const;
    FileRead readSnapshot(const QString &device) const;
    FileRead readChange(const QString &device, std::int64_t number) const;
    QString changePath(const QString &device, std::int64_t number) const;
    QString snapshotPath(const QString &device) const;
    QString devicePath(const QString &device) const;

    // Each writes the whole file or throws FolderError.
    void writeOwnDevice(const QByteArray &bytes) const;
    void writeOwnSnapshot(const QByteArray &bytes) const;
    void writeOwnChange(std::int64_t number, const QByteArray &bytes) const;
    // Removes one of this device's change files (compaction); false when it could not.
    bool removeOwnChange(std::int64_t number) const;

private:
    QString m_folder;
    QString m_guid;
};

} // namespace mirl::sync
