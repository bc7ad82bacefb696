#pragma once

// The columns of a song row that are computed from its ChordPro source. The source is the
// truth: these are recomputed from it on every store and never edited on their own.

#include "domain/song.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace mirl {

struct DerivedSongColumns
{
    QString title;
    QString titleSort;
    std::optional<QString> subtitle;
    QString lyricsText;
    QString chordsText;
    std::optional<QString> songKey;
    int capo = 0;
    std::optional<int> tempo;
    std::optional<QString> timeSig;
    std::optional<QString> copyright;
    // Only a new store through the importer or the editor takes this; re-saving a source
    // keeps the flag the reader chose.
    bool preferFlats = false;
};

DerivedSongColumns deriveSongColumns(const Song &song);

// The title a song is stored under: its title directive, "Untitled" when it has none.
QString storedTitle(const Song &song);

// Title, subtitle, section labels and lyric text, one item a line, folded for search.
QString deriveLyricsText(const Song &song);

// Every chord in source order, in sharp spelling, joined by spaces, folded for search.
QString deriveChordsText(const Song &song);

bool shouldPreferFlats(const std::optional<QString> &key);

// The artists named in an artist text ("A and B & C feat. D"), in order, each once,
// stripped of surrounding punctuation.
QStringList splitArtistNames(const std::optional<QString> &artist);

// Tags trimmed, empty ones dropped, each kept once regardless of letter case (the first
// spelling wins).
QStringList distinctTagNames(const QStringList &tags);

// The line that carries a song's identity inside its source.
QString identityLine(QStringView guid);

} // namespace mirl
