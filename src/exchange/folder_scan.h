#pragma once

#include "exchange/import_source.h"
#include "exchange/playlist_manifest.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace mirl {

using ImportSourcePtr = std::shared_ptr<ImportSource>;
using ImportSources = QList<ImportSourcePtr>;

// What a folder scan found: the importable files, sorted, and the playlist manifests by the
// folder they sit in ("" for the scanned folder itself).
class FolderScan
{
public:
    using Manifests = std::map<QString, PlaylistManifest>;

    FolderScan(QString name, ImportSources sources, Manifests manifests);

    const QString &name() const noexcept { return m_name; }
    const ImportSources &sources() const noexcept { return m_sources; }
    const Manifests &manifests() const noexcept { return m_manifests; }
    // True when any source sits in a sub-folder.
    bool hasSubfolders() const noexcept { return m_hasSubfolders; }
    // The root manifest's name when there is one, else the folder's name.
    QString rootPlaylistName() const;

private:
    QString m_name;
    ImportSources m_sources;
    Manifests m_manifests;
    bool m_hasSubfolders = false;
};

// Storage-access document trees are named by "content://" addresses.
bool isContentUri(QStringView path);

// The name a scanned folder goes by; "Imported" when nothing better can be found.
QString folderDisplayName(const QString &path);

// Lists the folder recursively without following links. The sources are the files with an
// accepted extension, sorted by sub-folder and name; every "playlist.json" that parses is a
// manifest. A folder that does not exist scans as empty; a folder that cannot be listed
// throws ImportSourceError. It reads the disk and blocks: call it off the user-interface thread.
FolderScan walkFolder(const QString &path);

} // namespace mirl
