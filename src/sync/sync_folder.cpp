#include "sync/sync_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

const QString rootFolderName = u"mirl-chords-sync"_s;
const QString changesFolderName = u"changes"_s;
const QString snapshotFileName = u"snapshot.mirlsync"_s;
const QString deviceFileName = u"device.mirlsync"_s;

QString changeFileName(std::int64_t number)
{
    return u"%1.mirlsync"_s.arg(number, 10, 10, QChar(u'0'));
}

const QRegularExpression &changeFilePattern()
{
    static const QRegularExpression pattern(u"^(\\d{10})\\.mirlsync$"_s);
    return pattern;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// One open file descriptor, closed when it goes.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) { }
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

enum class Kind { missing, folder, file, link, other };

Kind kindIn(int parent, const QByteArray &name)
{
    struct stat info
    {
    };
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::missing;
    if (S_ISLNK(info.st_mode))
        return Kind::link;
    if (S_ISDIR(info.st_mode))
        return Kind::folder;
    if (S_ISREG(info.st_mode))
        return Kind::file;
    return Kind::other;
}

// A folder inside `parent`, opened without following a link. `kind` tells what stands there
// when it could not be opened.
Fd openFolderIn(int parent, const QString &name, Kind *kind = nullptr)
{
    const QByteArray encoded = QFile::encodeName(name);
    Fd fd(::openat(parent, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (kind)
        *kind = fd.valid() ? Kind::folder : kindIn(parent, encoded);
    return fd;
}

// The names in a folder with what each is, links not followed.
QList<std::pair<QString, Kind>> entriesOf(int folder)
{
    QList<std::pair<QString, Kind>> entries;
    const int copy = ::dup(folder);
    if (copy < 0)
        return entries;
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return entries;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        entries.append({ QFile::decodeName(name), kindIn(folder, name) });
    }
    ::closedir(dir);
    return entries;
}

FileRead readIn(int folder, const QString &name, qint64 limit)
{
    const QByteArray encoded = QFile::encodeName(name);
    // Not blocking: a pipe opened for reading would otherwise wait for a writer forever.
    Fd fd(::openat(folder, encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        const Kind kind = kindIn(folder, encoded);
        if (kind == Kind::missing)
            return { ReadState::missing, {} };
        if (kind == Kind::link || error == ELOOP)
            return { ReadState::link, {} };
        if (kind != Kind::file)
            return { ReadState::notAFile, {} };
        return { ReadState::unreadable, {} };
    }
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return { ReadState::unreadable, {} };
    if (!S_ISREG(info.st_mode))
        return { ReadState::notAFile, {} };
    if (info.st_size > limit)
        return { ReadState::tooLarge, {} };
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { ReadState::unreadable, {} };
        if (got == 0)
            break; // cut shorter meanwhile: the framing tells
        done += got;
    }
    bytes.truncate(done);
    return { ReadState::ok, bytes };
}

void writeAll(int fd, const QByteArray &bytes, const QString &path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw FolderError(
                u"Cannot write %1: %2"_s.arg(native(path), QString::fromLocal8Bit(strerror(errno)))
                    .toStdString());
        done += put;
    }
}

} // namespace

QString readProblem(ReadState state)
{
    switch (state) {
    case ReadState::ok:
        return {};
    case ReadState::missing:
        return u"is missing"_s;
    case ReadState::link:
        return u"is a link, which sync never follows"_s;
    case ReadState::notAFile:
        return u"is not an ordinary file"_s;
    case ReadState::tooLarge:
        return u"is larger than any file Mirl Chords writes"_s;
    case ReadState::unreadable:
        return u"cannot be read"_s;
    }
    return {};
}

SyncFolder::SyncFolder(QString folder, QString ownGuid)
    : m_folder(std::move(folder)), m_guid(std::move(ownGuid))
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

namespace {

// The chosen folder (links allowed: the user picked it), then the chain of `names` inside it,
// none of them a link. Empty when any is missing or a link; `problem` says which and why.
Fd openChain(const QString &folder, const QStringList &names, QString *problem = nullptr)
{
    Fd current(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid()) {
        if (problem)
            *problem
                = u"The sync folder %1 is not there. Is its drive connected?"_s.arg(native(folder));
        return {};
    }
    QString path = folder;
    for (const QString &name : names) {
        path = QDir(path).filePath(name);
        Kind kind = Kind::missing;
        Fd next = openFolderIn(current.get(), name, &kind);
        if (!next.valid()) {
            if (problem)
                *problem = kind == Kind::link
                    ? u"%1 is a link. Sync never follows links inside the sync folder: "
                      u"remove it so this computer can sync again."_s.arg(native(path))
                    : u"%1 cannot be opened."_s.arg(native(path));
            return {};
        }
        current = std::move(next);
    }
    return current;
}

QStringList chainOf(const QString &device, bool changes = false)
{
    QStringList names { rootFolderName, device };
    if (changes)
        names.append(changesFolderName);
    return names;
}

} // namespace

bool SyncFolder::isThere() const
{
    return QFileInfo(m_folder).isDir();
}

void SyncFolder::prepareOwnFolder() const
{
    QString problem;
    Fd current = openChain(m_folder, {}, &problem);
    if (!current.valid())
        throw FolderError(problem.toStdString());
    QString path = m_folder;
    for (const QString &name : chainOf(m_guid, true)) {
        path = QDir(path).filePath(name);
        Kind kind = Kind::missing;
        Fd next = openFolderIn(current.get(), name, &kind);
        if (!next.valid() && kind == Kind::missing
            && ::mkdirat(current.get(), QFile::encodeName(name).constData(), 0777) == 0)
            next = openFolderIn(current.get(), name, &kind);
        if (!next.valid()) {
            throw FolderError(
                (kind == Kind::link
                     ? u"%1 is a link. Sync never writes through links inside the sync "
                       u"folder: remove it so this computer's changes can go out."_s
                     : u"Cannot write in the sync folder: %1 cannot be made."_s)
                    .arg(native(path))
                    .toStdString());
        }
        current = std::move(next);
    }
}

void SyncFolder::removeLeftovers() const
{
    for (const bool changes : { false, true }) {
        const Fd folder = openChain(m_folder, chainOf(m_guid, changes));
        if (!folder.valid())
            continue;
        for (const auto &[name, kind] : entriesOf(folder.get())) {
            const bool finished = name == snapshotFileName || name == deviceFileName
                || changeFilePattern().match(name).hasMatch();
            // Only this device writes here and it never makes a link: one found here was put
            // by someone else, and goes (the link only, never what it points to).
            if (kind == Kind::link
                || (!finished && kind == Kind::file && name.contains(u".mirlsync"_s)))
                ::unlinkat(folder.get(), QFile::encodeName(name).constData(), 0);
        }
    }
}

QStringList SyncFolder::otherDevices(QStringList &skipped) const
{
    QStringList devices;
    QString problem;
    const Fd root = openChain(m_folder, { rootFolderName }, &problem);
    if (!root.valid())
        return devices;
    for (const auto &[name, kind] : entriesOf(root.get())) {
        // Only folders named like a guid are read: a name from the shared folder never makes
        // a path of its own.
        if (name == m_guid || !isGuid(name))
            continue;
        if (kind == Kind::folder)
            devices.append(name);
        else if (kind == Kind::link)
            skipped.append(u"%1 %2"_s.arg(native(QDir(rootOf(m_folder)).filePath(name)),
                                          readProblem(ReadState::link)));
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

QList<std::int64_t> SyncFolder::changeNumbers(const QString &device) const
{
    QList<std::int64_t> numbers;
    const Fd folder = openChain(m_folder, chainOf(device, true));
    if (!folder.valid())
        return numbers;
    for (const auto &[name, kind] : entriesOf(folder.get())) {
        const QRegularExpressionMatch match = changeFilePattern().match(name);
        if (match.hasMatch() && kind != Kind::folder)
            numbers.append(match.captured(1).toLongLong());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

namespace {

FileRead readFrom(const QString &folder, const QStringList &chain, const QString &name,
                  qint64 limit)
{
    QString problem;
    const Fd parent = openChain(folder, chain, &problem);
    if (!parent.valid()) {
        // A link on the way counts as a link here.
        return { problem.contains(u"is a link"_s) ? ReadState::link : ReadState::missing, {} };
    }
    return readIn(parent.get(), name, limit);
}

void writeInto(const QString &folder, const QStringList &chain, const QString &name,
               const QByteArray &bytes)
{
    const QString path = QDir(QDir(folder).filePath(chain.join(u'/'))).filePath(name);
    QString problem;
    const Fd parent = openChain(folder, chain, &problem);
    if (!parent.valid())
        throw FolderError(problem.toStdString());
    // A temporary name of our own in the same real folder, then a rename onto the final name:
    // whatever stands there (a link included) is replaced, never written through.
    const QString temporary
        = u".%1.%2.tmp"_s.arg(name, QString::number(QRandomGenerator::global()->generate64(), 36));
    const QByteArray encodedTemporary = QFile::encodeName(temporary);
    Fd file(::openat(parent.get(), encodedTemporary.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.valid())
        throw FolderError(
            u"Cannot write %1: %2"_s.arg(native(path), QString::fromLocal8Bit(strerror(errno)))
                .toStdString());
    try {
        writeAll(file.get(), bytes, path);
        if (::fsync(file.get()) != 0)
            throw FolderError(
                u"Cannot write %1: %2"_s.arg(native(path), QString::fromLocal8Bit(strerror(errno)))
                    .toStdString());
        file = Fd();
        if (::renameat(parent.get(), encodedTemporary.constData(), parent.get(),
                       QFile::encodeName(name).constData())
            != 0)
            throw FolderError(
                u"Cannot write %1: %2"_s.arg(native(path), QString::fromLocal8Bit(strerror(errno)))
                    .toStdString());
    } catch (...) {
        ::unlinkat(parent.get(), encodedTemporary.constData(), 0);
        throw;
    }
}

} // namespace

FileRead SyncFolder::readDevice(const QString &device) const
{
    return readFrom(m_folder, chainOf(device), deviceFileName, maxDeviceFileBytes);
}

FileRead SyncFolder::readSnapshot(const QString &device) const
{
    return readFrom(m_folder, chainOf(device), snapshotFileName, maxSnapshotBytes);
}

FileRead SyncFolder::readChange(const QString &device, std::int64_t number) const
{
    return readFrom(m_folder, chainOf(device, true), changeFileName(number), maxChangeFileBytes);
}

QString SyncFolder::changePath(const QString &device, std::int64_t number) const
{
    return native(QDir(rootOf(m_folder))
                      .filePath(device + u'/' + changesFolderName + u'/' + changeFileName(number)));
}

QString SyncFolder::snapshotPath(const QString &device) const
{
    return native(QDir(rootOf(m_folder)).filePath(device + u'/' + snapshotFileName));
}

QString SyncFolder::devicePath(const QString &device) const
{
    return native(QDir(rootOf(m_folder)).filePath(device + u'/' + deviceFileName));
}

void SyncFolder::writeOwnDevice(const QByteArray &bytes) const
{
    writeInto(m_folder, chainOf(m_guid), deviceFileName, bytes);
}

void SyncFolder::writeOwnSnapshot(const QByteArray &bytes) const
{
    writeInto(m_folder, chainOf(m_guid), snapshotFileName, bytes);
}

void SyncFolder::writeOwnChange(std::int64_t number, const QByteArray &bytes) const
{
    writeInto(m_folder, chainOf(m_guid, true), changeFileName(number), bytes);
}

bool SyncFolder::removeOwnChange(std::int64_t number) const
{
    const Fd folder = openChain(m_folder, chainOf(m_guid, true));
    return folder.valid()
        && ::unlinkat(folder.get(), QFile::encodeName(changeFileName(number)).constData(), 0) == 0;
}

} // namespace mirl::sync
