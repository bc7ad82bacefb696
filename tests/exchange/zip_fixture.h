#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace mirl::test {

// One entry of a ZIP written by a test.
struct ZipEntry
{
    QString name;
    QByteArray bytes;
    bool stored = false; // no compression
    bool symbolicLink = false; // marked as a Unix link whose target is `bytes`
    quint8 linkSystem = 3; // the link's "made by" system: 3 Unix (the default), 19 macOS
};

// Writes a real ZIP archive with libzip; fails the test when it cannot.
void writeZip(const QString &path, const QList<ZipEntry> &entries);

// Overwrites the uncompressed size of the entry `name` in its local header and in the
// central directory, so the header lies about the bytes that follow.
void patchDeclaredSize(const QString &zipPath, const QString &name, quint32 declaredSize);

// Every file below `folder`, as paths relative to it with "/", sorted.
QStringList filesBelow(const QString &folder);

} // namespace mirl::test
