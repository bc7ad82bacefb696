/*
 * Gives tests a folder whose file system has a fixed size. The constructor makes a folder under
 * the temp path and, on Linux, mounts a tmpfs of `bytes` there. The destructor unmounts it and
 * removes the folder. Elsewhere only the folder is made and m_mounted stays false.
 */
#include "support/small_disk.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace mirl::test {

SmallDisk::SmallDisk(std::uint64_t bytes)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/mirl-small-disk-XXXXXX"));
    if (!folder.isValid())
        return;
    // Without this, the folder would be deleted when the constructor returns; the destructor
    // removes it instead.
    folder.setAutoRemove(false);
    m_path = folder.path();
#ifdef Q_OS_LINUX
    // For example, 4096 bytes gives the option "size=4096".
    const QByteArray options = "size=" + QByteArray::number(static_cast<qulonglong>(bytes));
    m_mounted
        = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData())
        == 0;
#else
    Q_UNUSED(bytes);
#endif
}

SmallDisk::~SmallDisk()
{
#ifdef Q_OS_LINUX
    if (m_mounted)
        ::umount(QFile::encodeName(m_path).constData());
#endif
    // rmdir removes only an empty folder, after the unmount.
    if (!m_path.isEmpty())
        QDir().rmdir(m_path);
}

QString SmallDisk::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace mirl::test
