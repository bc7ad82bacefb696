/*
 * Implements TempDir and readAll, reporting each failure as a non-fatal gtest expectation that
 * names the path.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirl::test {

TempDir::TempDir()
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot make a temporary folder";
}

QString TempDir::write(const QString &relativePath, const QByteArray &bytes) const
{
    const QString full = m_dir.filePath(relativePath);
    // Parent folders are made first, so paths such as "mirl_chords.ini/blocker" can be written.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // EXPECT, not ASSERT: the test goes on, and the full path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
    file.write(bytes);
    return full;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace mirl::test
