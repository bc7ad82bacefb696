#pragma once

// When this computer syncs its library with the sync folder, and what the settings say about
// it. Sync runs at start, a few seconds after local changes, when files in the folder change
// (and on a slow poll, since network and sync-program folders do not always tell), and on
// "Sync now". Every round runs on the library worker, so the window never waits for it; after
// a round that brought changes every library provider recomputes, so lists and open screens
// show them.
//
// Preferences: "mirl.sync.folder" (empty or absent: sync is off), "mirl.sync.deviceName"
// (default: the host name) and "mirl.sync.device" (this computer's guid, made once).

#include "sync/sync_engine.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>

namespace mirl {

class DatabaseProvider;
class PreferenceStore;

// What the window says when sync kept both texts of songs edited on two computers.
QString conflictMessage(const QStringList &copyTitles);

class SyncService : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        std::chrono::milliseconds afterLocalChange { 3000 };
        std::chrono::milliseconds afterFolderChange { 1000 };
        std::chrono::milliseconds poll { 60000 };
        std::chrono::milliseconds writesCheck { 2000 };
    };

    SyncService(DatabaseProvider &database, PreferenceStore &preferences,
                QObject *parent = nullptr);
    ~SyncService() override;

    // Tests shorten the waits.
    void setTiming(const Timing &timing);

    bool isOn() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }
    // An empty folder turns sync off.
    void setFolder(const QString &folder);
    QString deviceName() const { return m_deviceName; }
    // An empty name means the host name again.
    void setDeviceName(const QString &name);
    QString deviceGuid() const { return m_deviceGuid; }

    void syncNow();
    bool isSyncing() const { return m_running; }
    // "Synced 2 min ago · 3 devices", "Syncing…", the last error in plain words, "Off".
    QString stateLine() const;
    // The same, as of `now` (tests).
    QString stateLineAt(const QDateTime &now) const;

    static QString defaultDeviceName();

signals:
    void stateChanged();
    // Songs edited apart on two computers: both texts were kept, the titles are the copies'.
    void conflictsFound(const QStringList &titles);
    // A round finished (whichever way).
    void synced();

private:
    struct Outcome
    {
        SyncResult result;
        std::int64_t writes = 0;
    };

    void ensureDeviceGuid();
    void schedule(std::chrono::milliseconds delay);
    void runSync();
    void finishSync();
    void checkLocalWrites();
    void finishWritesCheck();
    void watchFolder();

    DatabaseProvider &m_database;
    PreferenceStore &m_preferences;
    Timing m_timing;
    QString m_folder;
    QString m_deviceName;
    QString m_deviceGuid;

    QTimer m_debounce;
    QTimer m_poll;
    QTimer m_writesCheck;
    QTimer m_ageRefresh; // "2 min ago" moves on
    QFileSystemWatcher m_watcher;
    QFutureWatcher<Outcome> m_syncWatcher;
    QFutureWatcher<std::int64_t> m_writesWatcher;

    bool m_running = false;
    bool m_again = false;
    std::optional<std::int64_t> m_knownWrites;
    std::optional<QDateTime> m_lastSynced;
    int m_devices = 0;
    QString m_error;
};

} // namespace mirl
