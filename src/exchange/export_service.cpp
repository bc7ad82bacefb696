/*
 * Turns repository rows into files on disk: songs go flat into one folder, and each playlist goes
 * into its own sub-folder with position-numbered song files and a JSON manifest of per-entry
 * transpose, capo and notes. Both exports first make the target folder, and that is the only
 * failure that throws; every later problem is added to the ExportResult and the loop goes on to
 * the next item. Names that must not collide within one call go through reserveName, which shares
 * one set of taken names across that call.
 */
#include "exchange/export_service.h"

#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/export_files.h"
#include "exchange/playlist_manifest.h"
#include "exchange/safe_name.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

const QString songExtension = u".chordpro"_s;

void makeTargetFolder(const QString &folder)
{
    if (const std::optional<QString> error = makeFolder(folder)) {
        throw ExportError(QStringLiteral("Cannot create the folder %1: %2")
                              .arg(QDir::toNativeSeparators(folder), *error)
                              .toStdString());
    }
}

// Digits of the song count, but at least 2 and at most 6: "01" to "12", "001" to "150".
int positionWidth(qsizetype songCount)
{
    // Worked cases: 150 songs give "150", 3 digits; 5 songs give 1 digit, raised to 2; 1,234,567
    // songs give 7 digits, cut to 6.
    return std::clamp(static_cast<int>(QString::number(songCount).size()), 2, 6);
}

// Picks a name not yet taken in this call and reserves it.
QString reserveName(const QString &title, QSet<QString> &used)
{
    const QString name = uniqueFilename(title, used);
    // Stored lower-cased, so the set holds one spelling of each taken name whatever its case.
    used.insert(name.toLower());
    return name;
}

} // namespace

QString ExportService::safeName(const QString &name)
{
    return mirl::safeName(name);
}

ExportResult ExportService::exportSongs(const QList<std::int64_t> &songIds, const QString &folder)
{
    // Throws before any row is read, so a caller gets either an exception or a result, never both.
    makeTargetFolder(folder);
    const QDir target(folder);
    ExportResult result;
    QSet<QString> used;
    for (const std::int64_t id : songIds) {
        const std::optional<SongRow> song = m_songs.getById(id);
        // The id was chosen earlier but the row is gone now; this is reported and does not stop
        // the export.
        if (!song) {
            result.skipped << u"song "_s + QString::number(id) + u" no longer exists"_s;
            continue;
        }
        const QString name = reserveName(song->title, used);
        // The name stays reserved even when the write fails, so a later song with the same title
        // still gets a different suffix.
        if (const auto error
            = writeFileAtomically(target.filePath(name + songExtension), song->chordpro.toUtf8())) {
            result.failed << song->title + u": "_s + *error;
            continue;
        }
        ++result.exported;
    }
    return result;
}

ExportResult ExportService::exportPlaylists(const QList<std::int64_t> &playlistIds,
                                            const QString &folder)
{
    makeTargetFolder(folder);
    const QDir target(folder);
    // Tags of every playlist are read once here instead of once per playlist in the loop.
    const QMap<std::int64_t, QStringList> tags = m_playlists.tagsByPlaylist();
    ExportResult result;
    // Playlist names are not unique, and different names can give the same folder name: each
    // playlist gets a folder of its own, or one manifest would replace the other and their
    // songs would come back as one playlist.
    QSet<QString> usedFolders;
    for (const std::int64_t id : playlistIds) {
        const std::optional<Playlist> playlist = m_playlists.getPlaylist(id);
        if (!playlist) {
            result.skipped << u"playlist "_s + QString::number(id) + u" no longer exists"_s;
            continue;
        }
        const QString folderPath = target.filePath(reserveName(playlist->name, usedFolders));
        if (const auto error = makeFolder(folderPath)) {
            result.failed << playlist->name + u": "_s + *error;
            continue;
        }
        const QDir playlistFolder(folderPath);

        const QList<SongRow> songs = m_playlists.getPlaylistSongs(id);
        // Entry overrides keyed by song id, so each song written below can look up its own stage.
        QHash<std::int64_t, EntryStage> stages;
        for (const PlaylistEntry &entry : m_playlists.listEntries(id))
            stages.insert(entry.songId,
                          EntryStage { entry.transposeOverride, entry.capoOverride, entry.notes });
        QList<ManifestEntry> entries;
        const int width = positionWidth(songs.size());
        for (qsizetype i = 0; i < songs.size(); ++i) {
            const SongRow &song = songs.at(i);
            // These names skip reserveName: the position prefix already makes them distinct, e.g.
            // the 3rd of 12 songs gives "03 <title>.chordpro".
            const QString name = QString::number(i + 1).rightJustified(width, u'0') + u' '
                + safeName(song.title) + songExtension;
            // A song with no overrides gets no manifest entry; an id missing from stages yields a
            // default, empty stage.
            if (const EntryStage stage = stages.value(song.id); !stage.isEmpty())
                entries.append({ name, stage });
            if (const auto error
                = writeFileAtomically(playlistFolder.filePath(name), song.chordpro.toUtf8())) {
                result.failed << playlist->name + u'/' + song.title + u": "_s + *error;
                // A failed song is not counted, but the loop and the manifest after it still go
                // ahead.
                continue;
            }
            ++result.exported;
        }

        const PlaylistManifest manifest(
            playlist->name,
            playlist->guid.isEmpty() ? std::nullopt : std::optional<QString>(playlist->guid),
            playlist->color, tags.value(id), entries);
        const QString manifestName = QString::fromUtf16(PlaylistManifest::fileName);
        if (const auto error = writeFileAtomically(playlistFolder.filePath(manifestName),
                                                   manifest.encode().toUtf8())) {
            result.failed << playlist->name + u'/' + manifestName + u": "_s + *error;
        }
    }
    return result;
}

} // namespace mirl
