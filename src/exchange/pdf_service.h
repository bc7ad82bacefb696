#pragma once

#include "data/records.h"
#include "exchange/pdf_document.h"

#include <QByteArray>
#include <QList>

#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

class PlaylistsRepository;
class SongsRepository;

// What a set list's print-out holds: its songs in order, each in the key and with the capo the
// set list plays it in (the song's own where the set list sets none), and the page listing the
// set.
struct SetListPrint
{
    QList<SongRow> rows;
    SetListCover cover;
};

// None when the playlist does not exist. Database errors propagate.
std::optional<SetListPrint> setListToPrint(PlaylistsRepository &playlists, std::int64_t playlistId);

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
