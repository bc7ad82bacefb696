#pragma once

#include "domain/song.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace mirl {

// What a plain-text conversion found. Callers use the song; the report is there for
// anyone who wants to inspect how the text was read.
struct ImportReport
{
    // Chord rows found, paired with a lyric line or not.
    int chordRows = 0;
    // Lines taken as lyrics only.
    int lyricLines = 0;
    // One per chord row that had no lyric line to pair with:
    // "Chord row with no paired lyric at line " and the row's 1-based line number in the text.
    QStringList warnings;

    // For diagnostics: ImportReport(chordRows=2, lyricLines=5, warnings=1).
    QString toString() const;

    friend bool operator==(const ImportReport &, const ImportReport &) = default;
};

struct PlainTextChordSheet
{
    Song song;
    ImportReport report;
};

// Reads chord sheets in the chords-over-lyrics layout: each row of chord names is paired
// with the lyric line below it, and the lyric is cut at the chords' columns. ChordPro
// directive lines mixed into the text (title, key, comments, sections...) are understood
// too. Bracketed section names and headings such as "Chorus:" stay lyric lines.
class PlainTextChordSheetParser
{
public:
    // `meta` seeds the song's metadata (for example a title taken from the file name); a
    // directive in the text replaces a seeded value. Never fails: any text gives a song.
    static PlainTextChordSheet parse(QStringView text, const SongMetadata &meta = {});
};

} // namespace mirl
