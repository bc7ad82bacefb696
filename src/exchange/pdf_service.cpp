#include "exchange/pdf_service.h"

#include "data/songs_repository.h"
#include "exchange/pdf_document.h"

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

} // namespace mirl
