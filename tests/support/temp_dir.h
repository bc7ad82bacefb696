#pragma once

#include <QString>
#include <QTemporaryDir>

namespace mirl::test {

// A temporary folder removed when the test ends. Fails the test at once when the folder
// cannot be made, so no test writes outside it by accident.
class TempDir
{
public:
    TempDir();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes `bytes` to `relativePath` (making parent folders) and returns the full path.
    QString write(const QString &relativePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// Reads a whole file; an unreadable file gives an empty array and a test failure.
QByteArray readAll(const QString &path);

} // namespace mirl::test
