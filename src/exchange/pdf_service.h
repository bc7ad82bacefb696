#pragma once

#include "data/records.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace mirl {

class SongsRepository;

// Turns songs of the library into a printable PDF: A4, one song after another, each starting
// on a new page, chords above the lyrics, set in the embedded Noto Sans.
//
// Reads rows through the repository, so it runs where the repository runs; drawing needs a
// QGuiApplication to exist (fonts), nothing more.
class PdfService
{
public:
    explicit PdfService(SongsRepository &songs) : m_songs(songs) { }

    // The document for these ids, in the order given. Ids without a song are left out; with
    // none left the document is one page saying "No songs to print". Database errors
    // propagate.
    QByteArray buildPdfForSongs(const QList<std::int64_t> &songIds) const;

    // The rows the document of these ids prints, in the order given, without the ids that have
    // no song. The print preview paints them itself (paintSongs), so it reads only this much on
    // the library's thread.
    QList<SongRow> rowsToPrint(const QList<std::int64_t> &songIds) const;

private:
    SongsRepository &m_songs;
};

} // namespace mirl
