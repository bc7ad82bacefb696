/*
 * Scans a local folder tree into a FolderScan. collectFiles walks it depth-first. walkFolder keeps
 * the files with accepted extensions, parses each playlist.json into a manifest keyed by its
 * sub-folder, and orders the sources by sub-folder plus name. Document-tree addresses only yield a
 * display name; walking one throws. FolderScan decides once, in its constructor, whether any
 * source sits below the root.
 */
#include "exchange/folder_scan.h"

#include "exchange/import_file_types.h"
#include "exchange/import_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

void collectFiles(const QString &folder, const QString &root, ImportSources &found)
{
    const QFileInfo folderInfo(folder);
    // Listing a folder needs both read and execute rights; a refusal at any depth throws and ends
    // the whole scan.
    if (!folderInfo.isReadable() || !folderInfo.isExecutable())
        throw ImportSourceError(u"cannot list folder "_s + QDir::toNativeSeparators(folder));
    // Hidden and System are asked for so that dot-files and system-marked files are listed too.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Links are never followed, so a link can neither loop nor lead out of the folder.
        if (entry.isSymLink() || entry.isJunction())
            continue;
        // Entries that are neither folders nor regular files, such as devices or sockets, are
        // dropped.
        if (entry.isDir())
            collectFiles(entry.filePath(), root, found);
        else if (entry.isFile())
            found.append(std::make_shared<FileImportSource>(entry.filePath(), root));
    }
}

QString sortKey(const ImportSource &source)
{
    // Sub-folder and name are joined with no separator; root files contribute an empty sub-folder.
    return source.relativeSubdir().value_or(QString()) + source.displayName();
}

std::optional<PlaylistManifest> readManifest(const ImportSource &source)
{
    // Only ImportSourceError is caught; a manifest that cannot be read is simply not a manifest.
    try {
        // A manifest is a few hundred bytes; a huge file of that name is not one.
        if (source.length() > import_limits::maxFileBytes)
            return std::nullopt;
        return PlaylistManifest::tryParse(source.readAsString());
    } catch (const ImportSourceError &) {
        return std::nullopt;
    }
}

} // namespace

FolderScan::FolderScan(QString name, ImportSources sources, Manifests manifests)
    : m_name(std::move(name)), m_sources(std::move(sources)), m_manifests(std::move(manifests))
{
    // Worked out once here from the final source list, so hasSubfolders() costs nothing.
    m_hasSubfolders
        = std::any_of(m_sources.cbegin(), m_sources.cend(), [](const ImportSourcePtr &source) {
              return source->relativeSubdir().has_value();
          });
}

QString FolderScan::rootPlaylistName() const
{
    const auto root = m_manifests.find(QString());
    // The scanned folder's own manifest is stored under the empty key.
    return root != m_manifests.end() ? root->second.name() : m_name;
}

bool isContentUri(QStringView path)
{
    return path.startsWith(u"content://");
}

QString folderDisplayName(const QString &path)
{
    QString name;
    if (isContentUri(path)) {
        // Segments are split before decoding: a tree id such as primary%3AMusic%2FChords is
        // one segment that reads primary:Music/Chords.
        QString encodedPath = QUrl(path).path(QUrl::FullyEncoded);
        if (encodedPath.startsWith(u'/'))
            encodedPath.remove(0, 1);
        if (!encodedPath.isEmpty()) {
            const QString segment
                = QUrl::fromPercentEncoding(encodedPath.section(u'/', -1).toUtf8());
            // E.g. "primary:Music/Chords": the last ':' is at 7 and the last '/' at 13, so the
            // name is "Chords"; with neither, cut is -1 and the whole segment is kept.
            const qsizetype cut = std::max(segment.lastIndexOf(u':'), segment.lastIndexOf(u'/'));
            name = segment.mid(cut + 1);
        }
    } else {
        // cleanPath drops a trailing slash, so "/x/Songs/" gives "Songs" rather than an empty
        // name.
        name = QFileInfo(QDir::cleanPath(path)).fileName();
    }
    name = name.trimmed();
    return name.isEmpty() ? u"Imported"_s : name;
}

FolderScan walkFolder(const QString &path)
{
    const QString name = folderDisplayName(path);
    if (isContentUri(path))
        throw ImportSourceError(u"document trees cannot be read on this system"_s);

    ImportSources candidates;
    const QString root = QDir::cleanPath(path);
    const QFileInfo rootInfo(root);
    // A path that is not a folder scans as empty instead of throwing.
    if (rootInfo.isDir())
        collectFiles(root, root, candidates);

    FolderScan::Manifests manifests;
    ImportSources sources;
    for (const ImportSourcePtr &candidate : std::as_const(candidates)) {
        if (candidate->displayName() == QStringView(PlaylistManifest::fileName)) {
            // A manifest file is also checked as a source below, but ".json" is not an accepted
            // extension, so it never becomes one.
            if (auto manifest = readManifest(*candidate))
                manifests.insert_or_assign(candidate->relativeSubdir().value_or(QString()),
                                           std::move(*manifest));
        }
        if (isAcceptedExtension(fileExtension(candidate->displayName())))
            sources.append(candidate);
    }
    // Compared code unit by code unit on the whole key, as the keys are written.
    std::vector<std::pair<QString, ImportSourcePtr>> keyed;
    keyed.reserve(sources.size());
    for (const ImportSourcePtr &source : std::as_const(sources))
        keyed.emplace_back(sortKey(*source), source);
    // Stable, so sources with equal keys keep the order of the walk.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    sources.clear();
    for (auto &[key, source] : keyed)
        sources.append(std::move(source));
    return FolderScan(name, std::move(sources), std::move(manifests));
}

} // namespace mirl
