#include "exchange/zip_writer.h"

#include "exchange/export_files.h"
#include "exchange/export_service.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <zip.h>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Unix file-type bits of the external attributes; Windows has no such mode, so it is made
// from the type and the permissions.
constexpr zip_uint32_t unixRegularFile = 0100000;
constexpr zip_uint32_t unixDirectory = 0040000;

[[noreturn]] void fail(const QString &archivePath, const QString &reason)
{
    throw ExportError(QStringLiteral("Cannot write the archive %1: %2")
                          .arg(QDir::toNativeSeparators(archivePath), reason)
                          .toStdString());
}

// libzip takes file names as UTF-8 on Windows and as the native bytes elsewhere.
QByteArray nativeName(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString zipErrorText(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

zip_uint32_t unixMode(const QFileInfo &entry)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(
        std::filesystem::path(entry.filePath().toStdU16String()), error);
    const auto permissions = error ? std::filesystem::perms::none : status.permissions();
    const zip_uint32_t bits = static_cast<zip_uint32_t>(permissions & std::filesystem::perms::mask);
    return (entry.isDir() ? unixDirectory : unixRegularFile) | bits;
}

void setAttributes(zip_t *archive, zip_int64_t index, const QFileInfo &entry,
                   const QString &archivePath)
{
    const zip_uint64_t at = static_cast<zip_uint64_t>(index);
    if (zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, unixMode(entry) << 16)
        != 0) {
        fail(archivePath, zipErrorText(archive));
    }
    const time_t modified = static_cast<time_t>(entry.lastModified().toSecsSinceEpoch());
    if (zip_file_set_mtime(archive, at, modified, 0) != 0)
        fail(archivePath, zipErrorText(archive));
}

// Every file and folder under `folder`, links left out, in path order so archives of the same
// content list their entries alike.
QStringList entriesUnder(const QString &folder)
{
    QStringList relativePaths;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink() || !(entry.isFile() || entry.isDir()))
            continue;
        relativePaths << root.relativeFilePath(entry.filePath());
    }
    relativePaths.sort();
    return relativePaths;
}

// libzip removes an archive that has no entries instead of writing one; the share sheet needs
// a real file, so an empty archive is written as its bare end-of-central-directory record.
void writeEmptyArchive(const QString &archivePath)
{
    QByteArray endRecord(22, '\0');
    endRecord[0] = 'P';
    endRecord[1] = 'K';
    endRecord[2] = 5;
    endRecord[3] = 6;
    if (const auto error = writeFileAtomically(archivePath, endRecord))
        fail(archivePath, *error);
}

} // namespace

void zipFolder(const QString &folder, const QString &archivePath)
{
    const QStringList entries = entriesUnder(folder);
    if (entries.isEmpty()) {
        writeEmptyArchive(archivePath);
        return;
    }

    int errorCode = 0;
    const QByteArray nativePath = nativeName(archivePath);
    ArchiveHandle archive(zip_open(nativePath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(archivePath, text);
    }

    const QDir root(folder);
    for (const QString &relativePath : entries) {
        const QFileInfo entry(root.filePath(relativePath));
        // QDir paths already use "/" on every platform.
        zip_int64_t index = -1;
        if (entry.isDir()) {
            const QByteArray name = (relativePath + u'/').toUtf8();
            index = zip_dir_add(archive.get(), name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            const QByteArray source = nativeName(entry.filePath());
            zip_source_t *data = zip_source_file(archive.get(), source.constData(), 0, 0);
            if (!data)
                fail(archivePath, zipErrorText(archive.get()));
            const QByteArray name = relativePath.toUtf8();
            index = zip_file_add(archive.get(), name.constData(), data, ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(data);
        }
        if (index < 0)
            fail(archivePath, zipErrorText(archive.get()));
        setAttributes(archive.get(), index, entry, archivePath);
    }

    // zip_close writes everything to a temporary file and renames it over the archive.
    if (zip_close(archive.get()) != 0)
        fail(archivePath, zipErrorText(archive.get()));
    archive.release();
}

} // namespace mirl
