#include "exchange/share_service.h"

#include "exchange/export_service.h"
#include "exchange/safe_name.h"
#include "exchange/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// A new folder of its own inside the temporary directory. It removes itself unless the
// caller keeps it once the share is ready, so a failed share leaves nothing behind.
QTemporaryDir makeShareFolder(const QString &temporaryDirectory, const QString &prefix)
{
    QTemporaryDir folder(QDir(temporaryDirectory).filePath(prefix + u"XXXXXX"_s));
    if (!folder.isValid()) {
        throw ExportError(
            QStringLiteral("Cannot create a temporary folder in %1: %2")
                .arg(QDir::toNativeSeparators(temporaryDirectory), folder.errorString())
                .toStdString());
    }
    return folder;
}

// Sharing fewer files than asked for, without a word, would pass for a complete share.
void requireEveryFile(const ExportResult &result)
{
    if (!result.failed.isEmpty()) {
        throw ExportError(QStringLiteral("Some files could not be prepared for sharing: %1")
                              .arg(result.failed.join(u"; "_s))
                              .toStdString());
    }
}

} // namespace

QStringList ShareService::songFiles(const QList<std::int64_t> &songIds,
                                    const QString &temporaryDirectory)
{
    QTemporaryDir folder = makeShareFolder(temporaryDirectory, u"share-songs-"_s);
    requireEveryFile(m_exporter.exportSongs(songIds, folder.path()));

    QStringList files;
    for (const QFileInfo &entry : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!entry.isSymLink())
            files << entry.filePath();
    }
    // Code-unit order, whatever the locale.
    std::sort(files.begin(), files.end());
    folder.setAutoRemove(false);
    return files;
}

QString ShareService::playlistsArchive(const QList<std::int64_t> &playlistIds, const QString &name,
                                       const QString &temporaryDirectory)
{
    QTemporaryDir folder = makeShareFolder(temporaryDirectory, u"share-playlists-"_s);
    const QString stage = folder.filePath(u"stage"_s);
    requireEveryFile(m_exporter.exportPlaylists(playlistIds, stage));
    const QString archive = folder.filePath(safeName(name) + u".zip"_s);
    zipFolder(stage, archive);
    folder.setAutoRemove(false);
    return archive;
}

} // namespace mirl
