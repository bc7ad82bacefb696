#pragma once

// The sync folder as files: where each device's files are, which of them are there, and
// reading and writing them. Every name read from the folder is checked before it becomes part
// of a path; this device writes only inside its own device folder.

#include "sync/sync_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace mirl::sync {

class SyncFolder
{
public:
    SyncFolder(const QString &folder, QString ownGuid);

    // <folder>/mirl-chords-sync: the sub-folder that holds every device's folder.
    static QString rootOf(const QString &folder);
    static bool isGuid(const QString &text);

    const QString &root() const { return m_root; }
    QString deviceFolder(const QString &device) const;

    // Makes this device's folder and its changes folder when missing; throws
    // std::runtime_error with a plain message when they cannot be made.
    void prepareOwnFolder();
    // Temporary files of a write that never finished (the process was stopped).
    void removeLeftovers();

    // The other devices' folders, by guid (folders not named like a guid are no device).
    QStringList otherDevices() const;
    // The numbers of a device's change files, ascending.
    QList<std::int64_t> changeNumbers(const QString &device) const;

    DecodedFile readDevice(const QString &device) const;
    bool hasSnapshot(const QString &device) const;
    DecodedFile readSnapshot(const QString &device) const;
    DecodedFile readChange(const QString &device, std::int64_t number) const;
    QString changePath(const QString &device, std::int64_t number) const;

    // Each writes the whole file or throws std::runtime_error with a plain message.
    void writeOwnDevice(const QByteArray &bytes) const;
    void writeOwnSnapshot(const QByteArray &bytes) const;
    void writeOwnChange(std::int64_t number, const QByteArray &bytes) const;

private:
    QString m_root;
    QString m_guid;
};

} // namespace mirl::sync
