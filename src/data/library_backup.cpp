#include "data/library_backup.h"

#include "data/app_database.h"
#include "data/library_worker.h"
#include "data/schema.h"
#include "data/sqlite.h"
#include "data/write_all.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr QStringView backupExtension = u"mirlbackup";

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Scratch files are named "mirl-chords-<kind>-<process id>-<microseconds>.mirlbackup": the
// prefix tells ours from other programs' files in a shared temporary folder, and the process
// id tells a file whose process is gone (killed during a backup or a restore) from one that a
// running instance is still using.
constexpr QStringView scratchPrefix = u"mirl-chords-";

// A scratch file name in `folder` that no file has yet.
QString scratchPath(const QString &folder, QStringView kind)
{
    QDir().mkpath(folder);
    const QString stem = scratchPrefix.toString() + kind + u'-'
        + QString::number(QCoreApplication::applicationPid()) + u'-';
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    for (auto stamp = now.count();; ++stamp) {
        const QString path
            = QDir(folder).filePath(stem + QString::number(stamp) + u'.' + backupExtension);
        if (!QFile::exists(path))
            return path;
    }
}

// The process that made a scratch file, from its name; none for a name not made by
// scratchPath (with SQLite's journal suffixes). Only that exact shape is ours: a file such as
// "mirl-chords-setlist-2023-final.pdf" in the shared temporary folder belongs to the user.
std::optional<qint64> scratchOwner(const QString &fileName)
{
    static const QRegularExpression ours(
        uR"(^mirl-chords-(?:backup|inspect)-(\d{1,10})-\d+\.mirlbackup(?:-journal|-wal|-shm)?$)"_s);
    const QRegularExpressionMatch match = ours.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 pid = match.captured(1).toLongLong(&ok);
    return ok && pid > 0 ? std::optional(pid) : std::nullopt;
}

bool processIsGone([[maybe_unused]] qint64 pid)
{
#ifdef Q_OS_UNIX
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
    return false; // not known here: keep the file
#endif
}

// Removes the file at `path` when the scope ends, however it ends.
class ScratchFile
{
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) { }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    ~ScratchFile()
    {
        for (const char16_t *suffix : { u"", u"-journal", u"-wal", u"-shm" }) {
            const QString path = m_path + QStringView(suffix);
            if (QFile::exists(path))
                QFile::remove(path);
        }
    }
    const QString &path() const noexcept { return m_path; }

private:
    QString m_path;
};

void syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced)
        fail(u"Could not write "_s + file.fileName() + u" to disk: "_s + qt_error_string());
}

// Writes `bytes` to `path` and waits until they are on the disk. Unbuffered, so a failing
// write reports the system's reason at once rather than a bare short count at the flush.
void writeFlushed(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(u"Could not write "_s + path + u": "_s + file.errorString());
    if (!writeAll(file, bytes))
        fail(u"Could not write "_s + path + u": "_s + file.errorString());
    syncToDisk(file);
}

// Makes a rename inside `folder` durable. Best effort: not every system can sync a folder.
void syncFolder([[maybe_unused]] const QString &folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

std::int64_t countRows(sql::Connection &connection, const char16_t *table)
{
    if (!connection.queryInt64(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                               QStringView(table)))
        return 0; // a missing table counts as empty
    // Only the two fixed table names of this file ever reach this statement.
    const QString sql = u"SELECT COUNT(*) FROM "_s + QStringView(table);
    return connection.queryInt64(sql).value_or(0);
}

BackupInfo inspectFile(const QString &path)
{
    std::int64_t version = 0;
    BackupInfo info;
    {
        sql::Connection connection(path, sql::Connection::OpenMode::readOnly);
        if (!connection.queryInt64(
                u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'songs'"))
            throw BackupException::notABackup();
        const auto userVersion = connection.queryInt64(u"PRAGMA user_version");
        version = userVersion.value_or(0);
        if (version < 1)
            throw BackupException::notABackup();
        if (version > schema::currentVersion)
            throw BackupException::newerVersion();
        // A file whose pages are broken must never replace a library, even when the rows
        // counted below happen to be readable.
        auto check = connection.prepare(u"PRAGMA quick_check");
        if (!check.step() || check.text(0) != u"ok")
            throw BackupException::damaged();
        info.songs = countRows(connection, u"songs");
        info.playlists = countRows(connection, u"playlists");
    }
    if (version < schema::currentVersion) {
        // An older backup is upgraded when the library next opens; try that on this copy, so
        // a file that cannot be upgraded is refused now instead of replacing a working
        // library.
        sql::Connection trial(path);
        schema::prepare(trial);
    }
    return info;
}

} // namespace

BackupException::BackupException(const QString &message) : std::runtime_error(message.toStdString())
{ }

BackupException BackupException::notABackup()
{
    return BackupException(u"This is not a Mirl Chords backup."_s);
}

BackupException BackupException::newerVersion()
{
    return BackupException(u"This backup was made by a newer version of Mirl Chords. Update the "
                           "app on this device, then restore again."_s);
}

BackupException BackupException::damaged()
{
    return BackupException(u"This backup file is damaged."_s);
}

LibraryBackup::LibraryBackup(QString databaseFile) : m_databaseFile(std::move(databaseFile)) { }

QByteArray LibraryBackup::create(AppDatabase &database, const QString &temporaryDirectory)
{
    const ScratchFile scratch(scratchPath(temporaryDirectory, u"backup"));
    database.connection().run(u"VACUUM INTO ?", scratch.path());
    QFile file(scratch.path());
    if (!file.open(QIODevice::ReadOnly))
        fail(u"Could not read "_s + scratch.path() + u": "_s + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(u"Could not read "_s + scratch.path() + u": "_s + file.errorString());
    return bytes;
}

BackupInfo LibraryBackup::inspect(const QByteArray &bytes, const QString &temporaryDirectory)
{
    if (bytes.size() < 16 || !bytes.startsWith("SQLite format 3"))
        throw BackupException::notABackup();
    const ScratchFile scratch(scratchPath(temporaryDirectory, u"inspect"));
    writeFlushed(scratch.path(), bytes);
    try {
        return inspectFile(scratch.path());
    } catch (const sql::DatabaseError &) {
        throw BackupException::damaged();
    }
}

void LibraryBackup::replaceWith(const QByteArray &bytes) const
{
    const QString restoring = m_databaseFile + u".restoring"_s;
    // The folder is missing when no statement ever opened the library on this device.
    QDir().mkpath(QFileInfo(m_databaseFile).absolutePath());
    try {
        writeFlushed(restoring, bytes);
    } catch (...) {
        QFile::remove(restoring);
        throw;
    }
    // A journal of the old file must never be applied to the new one.
    for (const char16_t *suffix : { u"-wal", u"-shm", u"-journal" }) {
        const QString journal = m_databaseFile + QStringView(suffix);
        if (QFile::exists(journal) && !QFile::remove(journal))
            fail(u"Could not remove "_s + journal + u"."_s);
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(restoring.toStdU16String()),
                            std::filesystem::path(m_databaseFile.toStdU16String()), error);
    if (error) {
        QFile::remove(restoring);
        fail(u"Could not replace "_s + m_databaseFile + u": "_s
             + QString::fromStdString(error.message()));
    }
    syncFolder(QFileInfo(m_databaseFile).absolutePath());
}

void LibraryBackup::removeLeftovers(const QString &temporaryDirectory) const
{
    QFile::remove(m_databaseFile + u".restoring"_s);
    const QStringList names = QDir(temporaryDirectory)
                                  .entryList({ scratchPrefix.toString() + u'*' },
                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const auto owner = scratchOwner(name);
        if (owner && *owner != QCoreApplication::applicationPid() && processIsGone(*owner))
            QFile::remove(QDir(temporaryDirectory).filePath(name));
    }
}

void LibraryBackup::restoreFrom(const QByteArray &bytes, const QString &temporaryDirectory) const
{
    inspect(bytes, temporaryDirectory);
    replaceWith(bytes);
}

QFuture<void> swapLibrary(LibraryWorker &worker, QByteArray bytes, QString temporaryDirectory)
{
    return worker.runWithDatabaseClosed(
        [bytes = std::move(bytes),
         temporaryDirectory = std::move(temporaryDirectory)](const QString &databaseFile) {
            LibraryBackup(databaseFile).restoreFrom(bytes, temporaryDirectory);
        });
}

QString backupFilename(const QDateTime &time)
{
    const QDate date = time.toLocalTime().date();
    return u"MirlChords-"_s + QString::number(date.year()) + u'-'
        + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) + u'-'
        + QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0')) + u'.' + backupExtension;
}

QString plural(std::int64_t count, const QString &word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? u""_s : u"s"_s);
}

} // namespace mirl
