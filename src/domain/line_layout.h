#pragma once

#include "domain/chord_shapes.h"
#include "domain/song.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace mirl {

// Text-level rules that every renderer of a song (the song view and the PDF builder) applies
// to one line before drawing it. All pure: nothing is kept and no input is changed; where a
// width matters, the renderer passes its own measuring function. Whitespace in these rules
// is the space and the tab only.

// Fragments laid out side by side on one visual row and never split by wrapping.
using WrapGroup = QList<LineFragment>;

// Cuts a fragment after each run of whitespace that ends a word, so the pieces can wrap
// between words. Whitespace stays at the end of the word before it; only the first piece
// keeps the chord and the annotation. A fragment that needs no cut comes back alone.
QList<LineFragment> splitAtWordBoundaries(const LineFragment &fragment);

// Cuts the fragments at word boundaries and gathers them into wrap groups: a row may break
// only where the lyric has whitespace, so a chord set inside a word ("beau[C]tiful") keeps
// its syllable. Concatenating the groups gives the cut fragments in order.
QList<WrapGroup> groupFragmentsForWrap(const QList<LineFragment> &fragments);

// A guitar tablature line ("e|---0---2---|"): at least one fragment, no chord or annotation,
// and a text that is a string name, a bar and a run of tab marks with at least three hyphens.
// Drawn as preformatted monospaced text.
bool isTabLine(const SongLine &line);

// The text test of `isTabLine`: a string name, a bar and a run of tab marks with at least
// three hyphens ("e|---0---2---|"), or a string name followed directly by such a run
// ("E---------0---2---"). The plain-text converter never reads such a line as chords.
bool isTabText(QStringView text) noexcept;

// One visual row of a wrapped line: the wrap groups [first, first + count) and their width.
struct WrapRow
{
    qsizetype first = 0;
    qsizetype count = 0;
    qreal width = 0;

    friend bool operator==(const WrapRow &, const WrapRow &) = default;
};

// Flows wrap groups left to right with no spacing, starting a new row when the next group
// would pass `maxWidth`; a group wider than a whole row gets a row of its own. A group is as
// wide as the sum of its fragment columns, each measured by `fragmentWidth` in the
// renderer's fonts (the wider of the chord and its text).
QList<WrapRow> flowWrapGroups(const QList<WrapGroup> &groups, qreal maxWidth,
                              const std::function<qreal(const LineFragment &)> &fragmentWidth);

// The line without the whitespace it starts with: a sheet indents its lines (a chorus, a
// continuation) with spaces and tabs that no proportional font draws alike, so every line of a
// block starts at one left edge instead. Leading fragments that are only whitespace go; a
// fragment with a chord or annotation keeps its text, since its chord stands over it.
QList<LineFragment> withoutIndent(const QList<LineFragment> &fragments);

// Widens the fragment columns of one line so that no chord (or annotation) comes closer to the
// next one than `gap`, however short the syllable under it: `chordWidths[i]` is the width of
// column i's chord or annotation (0 for none), `columnWidths[i]` the column's width. Returns
// the widened column widths; columns without a chord after them are left as they are.
QList<qreal> spaceChordsApart(const QList<qreal> &chordWidths, QList<qreal> columnWidths,
                              qreal gap);

// The text of a comment as shown: a comment that names chords gives its text with each chord
// named by `name` (as the song is transposed), chords in a row a blank apart.
QString commentText(const SongLine &line, const std::function<QString(const Chord &)> &name);

// The one line shown for a block of music notation the renderers do not draw: "Music notation
// (ABC) is not shown".
QString notationNotice(SectionKind kind);

// The compact line under a song's title: subtitle, composer and lyricist, album and year,
// copyright, tempo, time and duration, those the song has, joined by " · ". Empty when it has
// none of them.
QString songHeaderLine(const Song &song);

// The song as read by a player of `instrument`: sections and comments meant for another
// instrument ({start_of_chorus-piano}, {comment-guitar: ...}) are left out. Untouched when
// nothing names an instrument.
Song songForInstrument(const Song &song, Instrument instrument);

// A chorus: opened by {start_of_chorus}, or by a bracketed label that names one ([Chorus],
// [Chorus 2]). Renderers set it apart with a bar beside it, and {chorus} recalls the last one.
bool isChorusSection(const SongSection &section);

// The repeat-marker pattern: x2, X4, 2x, ×3 or 3× with no letter or digit of any script
// directly before or after it. Compiled once and shared.
const QRegularExpression &repeatCount();

// Every match of `repeatCount` in `text`, in order. Unlike the compiled pattern, which
// matches nothing in a text holding a stray surrogate, this also reads such texts.
QStringList repeatMarkers(QStringView text);

// A line that holds chords and nothing but bar marks, parenthesised notes and repeat markers
// ("[G] | [C] | (x2)", "[Am] [F] x2"); it is drawn as one inline row. A line of annotations
// without any chord is not instrumental.
bool looksInstrumental(const SongLine &line);

} // namespace mirl
