#pragma once

// The lines of a chord grid ({start_of_grid} ... {end_of_grid}): bars and beats such as
// "A || Am . . . | C . . . || x2". Text before the first bar is the margin, text after the
// last bar a note; between them every beat is a chord, a "." (the chord goes on) or a mark
// ("/", "%"). The chords are real chords: they move with the song and show as numbers.

#include "domain/chord.h"
#include "domain/song.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

// Reads one grid line: every chord between the bars becomes a fragment's chord, and the
// fragment's text holds what follows it up to the next chord, spaces included, so the
// fragment texts and chord names give back the line.
SongLine readGridLine(QStringView line);

// The grid line with every chord between its bars moved by `semitones`, named by `spelling`
// with its quality as written; every other character stays.
QString transposeGridLine(QStringView line, int semitones, const NoteSpelling &spelling);

// One token of a grid row, as the renderers align it.
struct GridToken
{
    enum class Kind { margin, bar, beat, note };
    Kind kind = Kind::beat;
    QString text; // as written; empty for a chord
    std::optional<Chord> chord;
};

// The tokens of a grid line read by `readGridLine`, in order. A blank line gives none.
QList<GridToken> gridTokens(const SongLine &line);

// Whether a token is a bar line: "|", "||", "|.", "|:", ":|", ":|:", or a bar with an ending
// number ("|2").
bool isGridBar(QStringView token) noexcept;

} // namespace mirl
