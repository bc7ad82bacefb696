#include "state/sync_service.h"

#include "data/guid.h"
#include "state/database_provider.h"
#include "state/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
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
    return devices == 1 ? u"1 device"_s : u"%1 devices"_s.arg(devices);
}

QString ageText(const QDateTime &then, const QDateTime &now)
{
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
    if (copyTitles.size() == 1)
        return u"Edited on two computers: both kept, the other as “%1”"_s.arg(copyTitles.first());
    return u"%1 songs were edited on two computers: both versions of each are kept"_s.arg(
        copyTitles.size());
}

SyncService::SyncService(DatabaseProvider &database, PreferenceStore &preferences, QObject *parent)
    : QObject(parent), m_database(database), m_preferences(preferences)
{
    m_folder = m_preferences.text(folderKey).value_or(QString());
    m_deviceName = m_preferences.text(deviceNameKey).value_or(QString()).trimmed();
    if (m_deviceName.isEmpty())
        m_deviceName = defaultDeviceName();
    m_deviceGuid = m_preferences.text(deviceKey).value_or(QString());
    if (isOn())
        ensureDeviceGuid();

    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &SyncService::runSync);
    connect(&m_poll, &QTimer::timeout, this, [this] { schedule(std::chrono::milliseconds(0)); });
    connect(&m_writesCheck, &QTimer::timeout, this, &SyncService::checkLocalWrites);
    connect(&m_ageRefresh, &QTimer::timeout, this, &SyncService::stateChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { schedule(m_timing.afterFolderChange); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this] { schedule(m_timing.afterFolderChange); });
    connect(&m_writesWatcher, &QFutureWatcher<std::int64_t>::finished, this,
            &SyncService::finishWritesCheck);
    setTiming(m_timing);
    if (isOn())
        schedule(std::chrono::milliseconds(0));
}

SyncService::~SyncService()
{
    m_writesWatcher.disconnect(this);
    // A round stops at its next step (each is short: a bounded read, or a few hundred records
    // on the worker, which outlives this service) and is waited for.
    m_stop->store(true);
    if (m_round) {
        m_round->wait();
        delete m_round;
    }
}

void SyncService::setTiming(const Timing &timing)
{
    m_timing = timing;
    m_poll.setInterval(m_timing.poll);
    m_writesCheck.setInterval(m_timing.writesCheck);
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
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (cleaned == m_folder)
        return;
    m_folder = cleaned;
    m_preferences.setText(folderKey, m_folder);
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
    if (!isOn())
        return u"Off"_s;
    if (m_running && m_progress && m_progress->filesTotal > 0)
        return u"Receiving changes: %1 of %2 files"_s.arg(
            QLocale().toString(m_progress->filesDone), QLocale().toString(m_progress->filesTotal));
    if (m_running)
        return u"Syncing…"_s;
    QString line;
    if (!m_error.isEmpty())
        line = m_error;
    else if (!m_lastSynced)
        line = u"Not synced yet"_s;
    else
        line = u"Synced "_s + ageText(*m_lastSynced, now) + u" · "_s + devicesText(m_devices);
    for (const SyncResult::Stalled &stalled : m_stalled) {
        const QDateTime since = QDateTime::fromMSecsSinceEpoch(stalled.since);
        line += u"\nWaiting for changes from “%1” since %2"_s.arg(
            stalled.name,
            since.date() == now.date() ? since.toString(u"HH:mm"_s)
                                       : since.toString(u"d MMM HH:mm"_s));
    }
    if (!m_skipped.isEmpty())
        line += u"\nNot read: "_s + m_skipped.first()
            + (m_skipped.size() > 1 ? u" (and %1 more)"_s.arg(m_skipped.size() - 1) : QString());
    return line;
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
    if (m_running) {
        m_again = true;
        return;
    }
    if (m_round) {
        m_round->wait(); // finished already: its result has arrived
        delete m_round;
        m_round = nullptr;
    }
    m_running = true;
    m_progress.reset();
    emit stateChanged();
    LibraryWorker *worker = &m_database.worker();
    const QPointer<SyncService> self(this);
    m_round = QThread::create(
        [worker, self, stop = m_stop, folder = m_folder, guid = m_deviceGuid, name = m_deviceName] {
            // Each step with the library waits for the worker, from this thread only.
            const SyncEngine::LibraryAccess access
                = [worker](const std::function<void(Library &)> &work) {
                      worker->run([&work](Library &library) { work(library); }).waitForFinished();
                  };
            SyncOptions options;
            options.stop = [stop] { return stop->load(); };
            options.progress = [self](const SyncProgress &progress) {
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, progress] {
                        if (self)
                            self->showProgress(progress);
                    },
                    Qt::QueuedConnection);
            };
            Outcome outcome;
            try {
                outcome.result = SyncEngine::syncOnce(access, folder, guid, name, options);
                // Taken after the round, so its own writes do not count as local changes.
                access([&outcome](Library &library) {
                    outcome.writes = SyncEngine::localWrites(library);
                });
            } catch (const std::exception &error) {
                qCWarning(syncLog) << "sync round failed:" << error.what();
                outcome.result.error = u"The library could not be opened for sync."_s;
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, outcome] {
                    if (self)
                        self->finishSync(outcome);
                },
                Qt::QueuedConnection);
        });
    m_round->start();
}

void SyncService::showProgress(const SyncProgress &progress)
{
    const bool arrived = progress.songsChanged > (m_progress ? m_progress->songsChanged : 0);
    m_progress = progress;
    // Lists and search show what has arrived during a long first sync, without recomputing
    // after every file.
    const QDateTime now = QDateTime::currentDateTime();
    if (arrived && (!m_lastRefresh.isValid() || m_lastRefresh.msecsTo(now) > 2000)) {
        m_lastRefresh = now;
        m_database.invalidate();
    }
    emit stateChanged();
}

void SyncService::finishSync(const Outcome &outcome)
{
    m_running = false;
    m_progress.reset();
    const SyncResult &result = outcome.result;
    if (!result.newIdentity.isEmpty() && result.newIdentity != m_deviceGuid) {
        m_deviceGuid = result.newIdentity;
        m_preferences.setText(deviceKey, m_deviceGuid);
        emit noticeRaised(u"This library was copied from another computer. It now syncs as a "
                          u"computer of its own, so both keep their changes."_s);
    }
    m_skipped = result.skipped;
    m_stalled = result.stalled;
    if (result.ok()) {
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
    for (const QString &skipped : result.skipped)
        qCWarning(syncLog) << "not read:" << skipped;
    if (result.remoteChanges() || m_lastRefresh.isValid())
        m_database.invalidate(); // every list and open screen reads the library again
    m_lastRefresh = QDateTime();
    if (result.conflicts > 0)
        emit conflictsFound(result.conflictTitles);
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
    if (QFileInfo(root).isDir() && !QFileInfo(root).isSymLink()) {
        paths.append(root);
        const QStringList devices = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &device : devices) {
            // A link is never followed, here as in the rounds.
            if (!SyncEngine::isGuid(device) || device == m_deviceGuid
                || QFileInfo(QDir(root).filePath(device)).isSymLink())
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
