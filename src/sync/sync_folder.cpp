/*
 * Maps one device guid to its folder under <folder>/mirl-chords-sync. Each device folder holds
 * device.mirlsync, snapshot.mirlsync and changes/NNNNNNNNNN.mirlsync. Reads take any device guid,
 * but every write goes to the guid given at construction. Names found in the folder become paths
 * only after the guid or change-file pattern accepts them. removeLeftovers clears half-written
 * files of this device before it writes again.
 */
#include "sync/sync_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

const QString rootFolderName = u"mirl-chords-sync"_s;
const QString changesFolderName = u"changes"_s;
const QString snapshotFileName = u"snapshot.mirlsync"_s;
const QString deviceFileName = u"device.mirlsync"_s;

QString changeFileName(std::int64_t number)
{
    // Zero-padded to ten digits, so 42 becomes "0000000042.mirlsync". A number of eleven or more
    // digits would not match changeFilePattern and would not be listed by changeNumbers.
    return u"%1.mirlsync"_s.arg(number, 10, 10, QChar(u'0'));
}

const QRegularExpression &changeFilePattern()
{
    static const QRegularExpression pattern(u"^(\\d{10})\\.mirlsync$"_s);
    return pattern;
}

} // namespace

// The root is computed once; every later path is built from it.
SyncFolder::SyncFolder(const QString &folder, QString ownGuid)
    : m_root(rootOf(folder)), m_guid(std::move(ownGuid))
{ }

QString SyncFolder::rootOf(const QString &folder)
{
    return QDir(folder).filePath(rootFolderName);
}

bool SyncFolder::isGuid(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9a-f]{32}$"_s);
    return pattern.match(text).hasMatch();
}

QString SyncFolder::deviceFolder(const QString &device) const
{
    return QDir(m_root).filePath(device);
}

void SyncFolder::prepareOwnFolder()
{
    // One mkpath makes the root, the device folder and its changes folder together. The error
    // names the user's chosen folder, the parent of the root.
    if (!QDir().mkpath(QDir(deviceFolder(m_guid)).filePath(changesFolderName)))
        throw std::runtime_error(u"Cannot write in the sync folder %1."_s
                                     .arg(QDir::toNativeSeparators(QFileInfo(m_root).path()))
                                     .toStdString());
}

void SyncFolder::removeLeftovers()
{
    const QString own = deviceFolder(m_guid);
    // Both the device folder and its changes folder are scanned. Hidden is included so dot-named
    // temporary files are found too.
    for (const QString &folder : { own, QDir(own).filePath(changesFolderName) }) {
        QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            const bool finished = name == snapshotFileName || name == deviceFileName
                || changeFilePattern().match(name).hasMatch();
            // Only names containing ".mirlsync" are removed, so files of other programs in the
            // folder stay.
            if (!finished && name.contains(u".mirlsync"_s))
                dir.remove(name);
        }
    }
}

QStringList SyncFolder::otherDevices() const
{
    QStringList devices;
    // Only sub-folders are considered; a plain file in the root is never a device.
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // Only folders named like a guid are read: a name from the shared folder never makes
        // a path of its own.
        if (name != m_guid && isGuid(name))
            devices.append(name);
    }
    return devices;
}

QList<std::int64_t> SyncFolder::changeNumbers(const QString &device) const
{
    QList<std::int64_t> numbers;
    // Names not matching the ten-digit pattern, such as an unfinished temporary file, are skipped.
    const QStringList names
        = QDir(QDir(deviceFolder(device)).filePath(changesFolderName)).entryList(QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = changeFilePattern().match(name);
        if (match.hasMatch())
            numbers.append(match.captured(1).toLongLong());
    }
    // Sorted numerically here, so nothing depends on the order entryList returns.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

DecodedFile SyncFolder::readDevice(const QString &device) const
{
    return readFile(QDir(deviceFolder(device)).filePath(deviceFileName));
}

bool SyncFolder::hasSnapshot(const QString &device) const
{
    // Tests existence only: a snapshot still being copied counts as present, and its completeness
    // shows when readSnapshot decodes it.
    return QFileInfo::exists(QDir(deviceFolder(device)).filePath(snapshotFileName));
}

DecodedFile SyncFolder::readSnapshot(const QString &device) const
{
    return readFile(QDir(deviceFolder(device)).filePath(snapshotFileName));
}

QString SyncFolder::changePath(const QString &device, std::int64_t number) const
{
    // For device d and number 7 this gives <root>/d/changes/0000000007.mirlsync.
    return QDir(deviceFolder(device)).filePath(changesFolderName + u'/' + changeFileName(number));
}

DecodedFile SyncFolder::readChange(const QString &device, std::int64_t number) const
{
    return readFile(changePath(device, number));
}

void SyncFolder::writeOwnDevice(const QByteArray &bytes) const
{
    // Each of the three writers uses m_guid, so this device writes only inside its own folder.
    writeFileAtomically(QDir(deviceFolder(m_guid)).filePath(deviceFileName), bytes);
}

void SyncFolder::writeOwnSnapshot(const QByteArray &bytes) const
{
    writeFileAtomically(QDir(deviceFolder(m_guid)).filePath(snapshotFileName), bytes);
}

void SyncFolder::writeOwnChange(std::int64_t number, const QByteArray &bytes) const
{
    writeFileAtomically(changePath(m_guid, number), bytes);
}

} // namespace mirl::sync
