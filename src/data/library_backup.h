#pragma once

// Backups of the whole library: one compacted copy of the database file, made while the
// application runs, checked before it is trusted, and put in place of the live file.

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace mirl {

class AppDatabase;
class LibraryWorker;

// The row counts of an inspected backup.
struct BackupInfo
{
    std::int64_t songs = 0;
    std::int64_t playlists = 0;
    friend bool operator==(const BackupInfo &, const BackupInfo &) = default;
};

// Why a file cannot be restored, in words meant for the user.
class BackupException : public std::runtime_error
{
public:
    static BackupException notABackup();
    static BackupException newerVersion();
    static BackupException damaged();

    QString message() const { return QString::fromStdString(what()); }

private:
    explicit BackupException(const QString &message);
};

class LibraryBackup
{
public:
    // `databaseFile` is the live library file that replaceWith overwrites.
    explicit LibraryBackup(QString databaseFile);

    const QString &databaseFile() const noexcept { return m_databaseFile; }

    // The bytes of a fresh, compacted copy of `database` (made with VACUUM INTO through a
    // scratch file in `temporaryDirectory`, removed afterwards). Consistent even while the
    // application runs; run it on the library worker.
    static QByteArray create(AppDatabase &database, const QString &temporaryDirectory);

    // Checks a candidate backup apart from the library: that it is an SQLite library of a
    // version this code can open, that its pages are sound and that an older one upgrades.
    // Throws BackupException; leaves nothing behind in `temporaryDirectory`.
    static BackupInfo inspect(const QByteArray &bytes, const QString &temporaryDirectory);

    // Replaces the live file by `bytes`: written beside it and flushed first, stale journals
    // of the old file removed, then renamed over it in one step, so a failure before the
    // rename leaves the old file in place. The database must be closed. Throws
    // std::runtime_error.
    void replaceWith(const QByteArray &bytes) const;

    // Removes what a process killed during a backup or a restore left behind: the
    // ".restoring" file beside the library, and scratch files of create and inspect in
    // `temporaryDirectory` whose process is gone (those of a running instance stay). Called
    // when the library opens, before anything else uses the file.
    void removeLeftovers(const QString &temporaryDirectory) const;

    // inspect, then replaceWith: a file that fails the checks never reaches the live path.
    // Throws BackupException or std::runtime_error. The database must be closed.
    void restoreFrom(const QByteArray &bytes, const QString &temporaryDirectory) const;

private:
    QString m_databaseFile;
};

// Closes the library database of `worker`, restores its file from `bytes` (restoreFrom) and
// lets the next statement open whatever file is then in place: the restored library, upgraded
// if it is older, or after a failure the old one. The future holds the error of a failure.
// (The application's database provider does the same through its replaceDatabase, which
// also refreshes every provider: pass it a call of restoreFrom.)
QFuture<void> swapLibrary(LibraryWorker &worker, QByteArray bytes, QString temporaryDirectory);

// "MirlChords-2024-03-07.mirlbackup" for the local date of `time`.
QString backupFilename(const QDateTime &time);

// "1 song", "0 songs", "12 playlists".
QString plural(std::int64_t count, const QString &word);

} // namespace mirl
