/*
 * Collects the rows that a print-out shows. rowsToPrint looks up each id through the songs
 * repository and drops ids that have no song. buildPdfForSongs hands the rows to buildSongsPdf.
 * setListToPrint reads the playlist, indexes its entries by song id, then walks the playlist's
 * songs. For each song it applies that entry's transpose and capo and adds the matching line to
 * the cover.
 */
#include "exchange/pdf_service.h"

#include "data/entry_stage.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/pdf_document.h"

#include <QHash>

namespace mirl {

QList<SongRow> PdfService::rowsToPrint(const QList<std::int64_t> &songIds) const
{
    QList<SongRow> rows;
    rows.reserve(songIds.size());
    for (const std::int64_t id : songIds) {
        if (std::optional<SongRow> row = m_songs.getById(id))
            rows.append(std::move(*row));
    }
    return rows;
}

QByteArray PdfService::buildPdfForSongs(const QList<std::int64_t> &songIds) const
{
    return buildSongsPdf(rowsToPrint(songIds));
}

std::optional<SetListPrint> setListToPrint(PlaylistsRepository &playlists, std::int64_t playlistId)
{
    const std::optional<Playlist> playlist = playlists.getPlaylist(playlistId);
    if (!playlist)
        return std::nullopt;
    // Keyed by song id, so a song listed twice gets one stage; QHash::insert replaces, so the last
    // entry wins. Songs with no entry get a default EntryStage from value().
    QHash<std::int64_t, EntryStage> stages;
    for (const PlaylistEntry &entry : playlists.listEntries(playlistId))
        stages.insert(entry.songId,
                      EntryStage { entry.transposeOverride, entry.capoOverride, entry.notes });
    SetListPrint print;
    print.cover.name = playlist->name;
    for (SongRow row : playlists.getPlaylistSongs(playlistId)) {
        const EntryStage stage = stages.value(row.id).normalized();
        // The sheet is printed as the band plays it; the song's own values are not changed.
        row.transpose = stage.transpose.value_or(row.transpose);
        row.capo = stage.capo.value_or(row.capo);
        // Only the transpose goes in here. An empty result falls back to the song's own key, or to
        // an empty key when it has none.
        const QString moved = playedKeyText(row.songKey, EntryStage { row.transpose, {}, {} });
        print.cover.lines.append({ row.title,
                                   moved.isEmpty() ? row.songKey.value_or(QString()) : moved,
                                   row.capo, stage.note.value_or(QString()) });
        print.rows.append(std::move(row));
    }
    return print;
}

} // namespace mirl
