/*
 * Drives sync rounds for SyncService. Requests from the constructor, from settings changes, from
 * the poll timer, from the folder watcher and from the local-writes check all go through schedule,
 * which arms one single-shot debounce timer. When it fires, runSync hands a round to the database
 * worker, and finishSync takes the outcome back on this thread. Only one round runs at a time: a
 * request made during a round sets m_again, and a new round follows at once. m_knownWrites holds
 * the local-write count taken after each good round, so checkLocalWrites can tell the user's own
 * edits from the round's writes.
 */
#include "state/sync_service.h"

#include "data/guid.h"
#include "state/database_provider.h"
#include "state/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

Q_LOGGING_CATEGORY(syncLog, "mirl.sync")

const QString folderKey = u"mirl.sync.folder"_s;
const QString deviceNameKey = u"mirl.sync.deviceName"_s;
const QString deviceKey = u"mirl.sync.device"_s;

QString devicesText(int devices)
{
    // Gives "1 device" or "3 devices"; zero also takes the plural form.
    return devices == 1 ? u"1 device"_s : u"%1 devices"_s.arg(devices);
}

QString ageText(const QDateTime &then, const QDateTime &now)
{
    // Clamped at zero, so a time slightly in the future reads as "just now". For example, 59 s
    // gives "just now", 150 s gives "2 min ago", 7200 s gives "2 h ago", and a day or more gives
    // the date.
    const qint64 seconds = std::max<qint64>(0, then.secsTo(now));
    if (seconds < 60)
        return u"just now"_s;
    if (seconds < 3600)
        return u"%1 min ago"_s.arg(seconds / 60);
    if (seconds < 24 * 3600)
        return u"%1 h ago"_s.arg(seconds / 3600);
    return u"on "_s + then.date().toString(u"d MMM yyyy"_s);
}

} // namespace

QString conflictMessage(const QStringList &copyTitles)
{
    // A single copy names its title; any other count, zero included, uses the plural sentence with
    // the number.
    if (copyTitles.size() == 1)
        return u"Edited on two computers: both kept, the other as “%1”"_s.arg(copyTitles.first());
    return u"%1 songs were edited on two computers: both versions of each are kept"_s.arg(
        copyTitles.size());
}

SyncService::SyncService(DatabaseProvider &database, PreferenceStore &preferences, QObject *parent)
    : QObject(parent), m_database(database), m_preferences(preferences)
{
    m_folder = m_preferences.text(folderKey).value_or(QString());
    // A stored name made only of blanks counts as no name and falls back to the host name.
    m_deviceName = m_preferences.text(deviceNameKey).value_or(QString()).trimmed();
    if (m_deviceName.isEmpty())
        m_deviceName = defaultDeviceName();
    m_deviceGuid = m_preferences.text(deviceKey).value_or(QString());
    // The guid is made only when sync is on, so a computer that never syncs stores none.
    if (isOn())
        ensureDeviceGuid();

    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &SyncService::runSync);
    // A poll tick asks for an immediate round, covering folders that do not report their changes.
    connect(&m_poll, &QTimer::timeout, this, [this] { schedule(std::chrono::milliseconds(0)); });
    connect(&m_writesCheck, &QTimer::timeout, this, &SyncService::checkLocalWrites);
    connect(&m_ageRefresh, &QTimer::timeout, this, &SyncService::stateChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { schedule(m_timing.afterFolderChange); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this] { schedule(m_timing.afterFolderChange); });
    // QFutureWatcher emits finished in its own thread, which is this object's, so finishSync and
    // finishWritesCheck touch members without locking.
    connect(&m_syncWatcher, &QFutureWatcher<Outcome>::finished, this, &SyncService::finishSync);
    connect(&m_writesWatcher, &QFutureWatcher<std::int64_t>::finished, this,
            &SyncService::finishWritesCheck);
    // Applies the default intervals and, when sync is on, starts the poll, writes-check and
    // age-refresh timers.
    setTiming(m_timing);
    if (isOn())
        schedule(std::chrono::milliseconds(0));
}

SyncService::~SyncService()
{
    // A round still on the worker finishes there; nothing here waits for it or hears of it.
    m_syncWatcher.disconnect(this);
    m_writesWatcher.disconnect(this);
}

void SyncService::setTiming(const Timing &timing)
{
    m_timing = timing;
    m_poll.setInterval(m_timing.poll);
    m_writesCheck.setInterval(m_timing.writesCheck);
    // Fixed at 30 s whatever Timing says, which is often enough for age texts counted in minutes.
    m_ageRefresh.setInterval(std::chrono::seconds(30));
    if (isOn()) {
        m_poll.start();
        m_writesCheck.start();
        m_ageRefresh.start();
    }
}

QString SyncService::defaultDeviceName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? u"This computer"_s : host;
}

void SyncService::ensureDeviceGuid()
{
    // Made when sync is first turned on, and kept: the other computers know this one by it.
    if (SyncEngine::isGuid(m_deviceGuid))
        return;
    m_deviceGuid = newGuid();
    m_preferences.setText(deviceKey, m_deviceGuid);
}

void SyncService::setFolder(const QString &folder)
{
    // cleanPath makes "/a/b/" and "/a/./b" both "/a/b", so retyping the same folder resets
    // nothing.
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (cleaned == m_folder)
        return;
    m_folder = cleaned;
    m_preferences.setText(folderKey, m_folder);
    // A new folder starts fresh: no last sync, error or device count carries over, and every path
    // watched for the old folder is dropped.
    m_lastSynced.reset();
    m_error.clear();
    m_devices = 0;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (isOn()) {
        ensureDeviceGuid();
        setTiming(m_timing);
        schedule(std::chrono::milliseconds(0));
    } else {
        // Turning sync off stops every timer, including a pending debounce, so no new round
        // starts; a round already on the worker still finishes.
        m_debounce.stop();
        m_poll.stop();
        m_writesCheck.stop();
        m_ageRefresh.stop();
    }
    emit stateChanged();
}

void SyncService::setDeviceName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The trimmed name is stored even when the effective name stays the same, so clearing it
    // stores empty and the host name is shown.
    m_preferences.setText(deviceNameKey, trimmed);
    const QString effective = trimmed.isEmpty() ? defaultDeviceName() : trimmed;
    if (effective == m_deviceName)
        return;
    m_deviceName = effective;
    emit stateChanged();
    schedule(std::chrono::milliseconds(0)); // the other devices show the new name
}

void SyncService::syncNow()
{
    schedule(std::chrono::milliseconds(0));
}

QString SyncService::stateLine() const
{
    return stateLineAt(QDateTime::currentDateTime());
}

QString SyncService::stateLineAt(const QDateTime &now) const
{
    // The order sets the priority: off, then running, then the last error, then never synced, then
    // the age line, such as "Synced 2 min ago · 3 devices".
    if (!isOn())
        return u"Off"_s;
    if (m_running)
        return u"Syncing…"_s;
    if (!m_error.isEmpty())
        return m_error;
    if (!m_lastSynced)
        return u"Not synced yet"_s;
    return u"Synced "_s + ageText(*m_lastSynced, now) + u" · "_s + devicesText(m_devices);
}

void SyncService::schedule(std::chrono::milliseconds delay)
{
    if (!isOn())
        return;
    // The earlier of two requests wins: a local change never delays a "Sync now".
    if (m_debounce.isActive() && m_debounce.remainingTimeAsDuration() <= delay)
        return;
    m_debounce.start(delay);
}

void SyncService::runSync()
{
    if (!isOn())
        return;
    // A request during a round is not queued on the worker; finishSync schedules a single extra
    // round for all such requests.
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    emit stateChanged();
    m_syncWatcher.setFuture(m_database.run(
        [folder = m_folder, guid = m_deviceGuid, name = m_deviceName](Library &library) {
            Outcome outcome;
            outcome.result = SyncEngine::syncOnce(library, folder, guid, name);
            // Taken after the round, so its own writes do not count as local changes.
            outcome.writes = SyncEngine::localWrites(library);
            return outcome;
        }));
}

void SyncService::finishSync()
{
    m_running = false;
    Outcome outcome;
    // result() rethrows an exception thrown on the worker, and it then becomes the round's error
    // like any failed result.
    try {
        outcome = m_syncWatcher.future().result();
    } catch (const std::exception &error) {
        outcome.result.error = QString::fromStdString(error.what());
    }
    const SyncResult &result = outcome.result;
    if (result.ok()) {
        // Only a good round updates the known write count; after a failure the old count stays,
        // and later checks compare against it.
        m_knownWrites = outcome.writes;
        m_lastSynced = QDateTime::currentDateTime();
        m_devices = result.devices;
        m_error.clear();
    } else {
        m_error = result.error;
        qCWarning(syncLog) << "sync failed:" << result.error;
    }
    for (const QString &waiting : result.waiting)
        qCInfo(syncLog) << "waiting for" << waiting;
    // The library is reread only when the round brought changes from other devices.
    if (result.remoteChanges())
        m_database.invalidate(); // every list and open screen reads the library again
    if (result.conflicts > 0)
        emit conflictsFound(result.conflictTitles);
    // The folder is watched again after every round, since a round can bring device folders that
    // did not exist before.
    watchFolder();
    emit stateChanged();
    emit synced();
    if (m_again) {
        m_again = false;
        schedule(std::chrono::milliseconds(0));
    }
}

void SyncService::checkLocalWrites()
{
    // Skipped while a round runs, because its writes would look local, and while an earlier check
    // is still pending.
    if (!isOn() || m_running || m_writesWatcher.isRunning())
        return;
    m_writesWatcher.setFuture(
        m_database.run([](Library &library) { return SyncEngine::localWrites(library); }));
}

void SyncService::finishWritesCheck()
{
    std::int64_t writes = 0;
    try {
        writes = m_writesWatcher.future().result();
    } catch (const std::exception &) {
        return; // the library cannot be opened: the next round says why
    }
    // The first check after start only records a count; a later difference schedules a round after
    // afterLocalChange, which is 3000 ms by default.
    if (m_knownWrites && writes != *m_knownWrites)
        schedule(m_timing.afterLocalChange);
    m_knownWrites = writes;
}

void SyncService::watchFolder()
{
    if (!isOn())
        return;
    // The folder, every device's folder and their change folders: a new file anywhere in them
    // is a reason to look.
    QStringList paths { m_folder };
    const QString root = SyncEngine::syncRoot(m_folder);
    if (QFileInfo(root).isDir()) {
        paths.append(root);
        const QStringList devices = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &device : devices) {
            // This device's own folder and any name that is not a guid are skipped, so only other
            // devices' folders are watched.
            if (!SyncEngine::isGuid(device) || device == m_deviceGuid)
                continue;
            paths.append(QDir(root).filePath(device));
            paths.append(QDir(root).filePath(device + u"/changes"_s));
        }
    }
    QStringList missing;
    const QStringList watched = m_watcher.directories();
    for (const QString &path : std::as_const(paths))
        if (!watched.contains(path) && QFileInfo(path).isDir())
            missing.append(path);
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

} // namespace mirl
