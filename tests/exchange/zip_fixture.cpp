/*
 * Builds and alters ZIP archives for tests. writeZip creates an archive from ZipEntry values with
 * libzip. patchDeclaredSize then edits the written bytes so that one entry's declared uncompressed
 * size is changed in both its local header and its central directory header. filesBelow lists the
 * files under a folder as sorted relative paths, to compare what an extraction left.
 */
#include "zip_fixture.h"

#include "qt_test_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

#include <memory>

namespace mirl::test {

namespace {

void putLittleEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffu);
}

quint16 littleEndian16(const QByteArray &bytes, qsizetype at)
{
    // Each byte is cast to quint8 before the shift, so a negative char does not sign-extend into
    // the upper bits.
    return static_cast<quint16>(static_cast<quint8>(bytes[at])
                                | (static_cast<quint8>(bytes[at + 1]) << 8));
}

// Patches the 32-bit field at `sizeOffset` of every header with `signature` that names
// `name` (the name starts at `nameOffset`, its length is the 16-bit field at `lengthOffset`).
int patchHeaders(QByteArray &bytes, const QByteArray &signature, qsizetype nameOffset,
                 qsizetype lengthOffset, qsizetype sizeOffset, const QByteArray &name,
                 quint32 value)
{
    int patched = 0;
    // Every occurrence of the signature is tried, including ones that appear by chance in entry
    // data. The name-length and name checks filter those out.
    for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
        // Stops once a name at this position would run past the end of the buffer.
        if (at + nameOffset + name.size() > bytes.size())
            break;
        if (littleEndian16(bytes, at + lengthOffset) == name.size()
            && bytes.mid(at + nameOffset, name.size()) == name) {
            putLittleEndian32(bytes, at + sizeOffset, value);
            ++patched;
        }
    }
    return patched;
}

} // namespace

void writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // In a void function, a failed ASSERT returns at once, so nothing is added to a null archive.
    ASSERT_NE(archive, nullptr) << "zip_open " << error;
    // libzip reads the buffers only when the archive is closed.
    for (const ZipEntry &entry : entries) {
        // A last argument of 0 tells libzip not to free the buffer. The bytes belong to the
        // caller's entries, which outlive zip_close here.
        zip_source_t *source = zip_source_buffer(archive, entry.bytes.constData(),
                                                 static_cast<zip_uint64_t>(entry.bytes.size()), 0);
        ASSERT_NE(source, nullptr);
        // With ZIP_FL_OVERWRITE, a later entry with the same name replaces the earlier one instead
        // of failing.
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        const auto at = static_cast<zip_uint64_t>(index);
        if (entry.stored)
            zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
        if (entry.symbolicLink)
            zip_file_set_external_attributes(archive, at, 0, entry.linkSystem, 0120777u << 16);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

void patchDeclaredSize(const QString &zipPath, const QString &name, quint32 declaredSize)
{
    QFile file(zipPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray utf8 = name.toUtf8();
    // The numbers are ZIP offsets within each header. Local file header: name at 30, name length
    // at 26, uncompressed size at 22. Central directory header: name at 46, name length at 28,
    // uncompressed size at 24.
    const int local
        = patchHeaders(bytes, QByteArray("PK\x03\x04", 4), 30, 26, 22, utf8, declaredSize);
    const int central
        = patchHeaders(bytes, QByteArray("PK\x01\x02", 4), 46, 28, 24, utf8, declaredSize);
    // Exactly one of each must match, so the name must be unique in the archive.
    ASSERT_EQ(local, 1);
    ASSERT_EQ(central, 1);
    // The buffer keeps its length, so writing from offset 0 replaces the file's contents in place
    // without truncating.
    file.seek(0);
    file.write(bytes);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    // Hidden and System also pick up dot files and special files. Folders themselves are not
    // listed, only the files inside them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace mirl::test
