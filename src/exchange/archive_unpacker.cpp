#include "exchange/archive_unpacker.h"

#include "data/write_all.h"
#include "exchange/import_file_types.h"
#include "exchange/import_limits.h"
#include "exchange/import_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const noexcept { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const noexcept { zip_fclose(entry); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

struct KeptEntry
{
    zip_uint64_t index;
    QString name;
};

// Reads the whole archive, at most one byte past the limit so an oversized one is known.
std::optional<QByteArray> readArchiveBytes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > import_limits::maxArchiveBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(import_limits::maxArchiveBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > import_limits::maxArchiveBytes)
        return std::nullopt;
    return bytes;
}

// The archive reads straight from `bytes`, which must outlive the handle.
ArchiveHandle openArchive(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        return nullptr;
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source); // only an opened archive takes the source over
        return nullptr;
    }
    return ArchiveHandle(archive);
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    constexpr zip_uint32_t typeMask = 0170000;
    constexpr zip_uint32_t linkType = 0120000;
    // Archivers on macOS mark their entries with a system of their own but Unix modes.
    const bool unixModes = system == ZIP_OPSYS_UNIX || system == ZIP_OPSYS_OS_X;
    return unixModes && ((attributes >> 16) & typeMask) == linkType;
}

// The file entries that may be unpacked, or none when the archive as a whole is over a limit.
std::optional<std::vector<KeptEntry>> keptEntries(zip_t *archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<KeptEntry> kept;
    std::int64_t declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE))
            continue;
        const QString name = QString::fromUtf8(stat.name);
        if (name.isEmpty() || name.endsWith(u'/') || isSymbolicLink(archive, index))
            continue;
        if (stat.size > static_cast<zip_uint64_t>(import_limits::maxArchiveEntryBytes))
            continue;
        kept.push_back({ index, name });
        declaredTotal += static_cast<std::int64_t>(stat.size);
        if (kept.size() > static_cast<std::size_t>(import_limits::maxArchiveEntries)
            || declaredTotal > import_limits::maxArchiveDeclaredBytes)
            return std::nullopt;
    }
    return kept;
}

bool startsWithDriveLetter(QStringView name)
{
    return name.size() >= 2 && name[1] == u':' && name[0].isLetter() && name[0].unicode() < 0x80;
}

// Where an entry goes below `folder` (a clean path), or none when it must not be written.
std::optional<QString> entryTarget(const QString &folder, const QString &name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\') || startsWithDriveLetter(name))
        return std::nullopt;
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.count(u'/') + 1 > import_limits::maxArchiveEntryComponents)
        return std::nullopt;
    const QString target = QDir::cleanPath(folder + u'/' + relative);
    if (!target.startsWith(folder + u'/'))
        return std::nullopt;
    return target;
}

// The entry's bytes, or none on a read error or once more than the entry limit arrives: the
// header's size is not trusted.
std::optional<QByteArray> readEntry(zip_t *archive, zip_uint64_t index)
{
    const EntryHandle entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return std::nullopt;
    QByteArray bytes;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return bytes;
        bytes.append(buffer.data(), static_cast<qsizetype>(read));
        if (bytes.size() > import_limits::maxArchiveEntryBytes)
            return std::nullopt;
    }
}

// The sub-folder of one archive: its base name, unless that name would point elsewhere.
QString archiveFolderName(const QString &archivePath)
{
    const QString base = baseNameWithoutExtension(QFileInfo(archivePath).fileName());
    if (base.isEmpty() || base == u"."_s || base == u".."_s)
        return u"archive"_s;
    return base;
}

void unpackArchive(const QString &archivePath, const QString &destination, const EntryWriter &write,
                   ImportSources &unwritten)
{
    const std::optional<QByteArray> bytes = readArchiveBytes(archivePath);
    if (!bytes)
        return;
    const ArchiveHandle archive = openArchive(*bytes);
    if (!archive)
        return;
    const auto entries = keptEntries(archive.get());
    if (!entries)
        return;

    const QString folder = QDir::cleanPath(destination + u'/' + archiveFolderName(archivePath));
    std::int64_t written = 0;
    for (const KeptEntry &entry : *entries) {
        const std::optional<QString> target = entryTarget(folder, entry.name);
        if (!target)
            continue;
        const std::optional<QByteArray> content = readEntry(archive.get(), entry.index);
        if (!content)
            continue;
        written += content->size();
        if (written > import_limits::maxArchiveWrittenBytes)
            return;
        if (const std::optional<QString> error = write(*target, *content)) {
            // Named and placed as the file would have been, so the import reports it where
            // the user expects the song.
            unwritten.append(std::make_shared<FailedImportSource>(
                FileImportSource(*target, destination), u"could not be unpacked: "_s + *error));
        }
    }
}

} // namespace

std::optional<QString> writeEntryFile(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return u"cannot create the folder "_s + QDir::toNativeSeparators(folder);
    QFile file(path);
    // Unbuffered: a write that fails says why at once (a full disk), not as a short count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return file.errorString();
    if (writeAll(file, bytes))
        return std::nullopt;
    // A file cut short would be imported as a shorter song, so it goes.
    const QString error = file.errorString();
    file.close();
    QFile::remove(path);
    return error;
}

UnpackedArchives unpackArchives(const QStringList &archives, const QString &parentFolder,
                                const EntryWriter &write)
{
    QTemporaryDir temporary(QDir(parentFolder).filePath(u"import-XXXXXX"_s));
    if (!temporary.isValid())
        throw ImportSourceError(u"cannot create a temporary folder: "_s + temporary.errorString());
    // Until the end, the folder removes itself should anything throw on the way.
    UnpackedArchives unpacked { .folder = QDir::cleanPath(temporary.path()), .unwritten = {} };
    for (const QString &archive : archives)
        unpackArchive(archive, unpacked.folder, write, unpacked.unwritten);
    temporary.setAutoRemove(false);
    return unpacked;
}

} // namespace mirl
