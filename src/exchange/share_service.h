#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace mirl {

class ExportService;

// Prepares songs and playlists for the share sheet: songs as loose ChordPro files, playlists
// as one ZIP archive of playlist folders. Everything goes into a new folder of its own inside
// the given temporary directory, which is left in place for the receiving application once
// the share is ready and removed when it fails.
// Songs or playlists that no longer exist are left out. Throws ExportError when the folder,
// any of the files or the archive cannot be written, so an incomplete share never passes for
// a complete one; database errors propagate.
class ShareService
{
public:
    explicit ShareService(ExportService &exporter) : m_exporter(exporter) { }

    // Exports the songs into a new "share-songs-" folder and returns the written files,
    // sorted by path.
    QStringList songFiles(const QList<std::int64_t> &songIds, const QString &temporaryDirectory);

    // Exports the playlists into a new "share-playlists-" folder and packs them into
    // "<safe name>.zip" there: one folder per playlist at the top level with its numbered
    // files and manifest, forward slashes, each entry with its file's mode and modification
    // time. Returns the archive's path.
    QString playlistsArchive(const QList<std::int64_t> &playlistIds, const QString &name,
                             const QString &temporaryDirectory);

private:
    ExportService &m_exporter;
};

} // namespace mirl
