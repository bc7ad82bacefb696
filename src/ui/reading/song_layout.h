#pragma once

#include "domain/chord_numbers.h"
#include "domain/song.h"
#include "ui/theme/mirl_palette.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace mirl {

// How a recalled chorus ({chorus}) reads: the whole chorus again, or a one-line cue.
enum class ChorusRecall { full, cue };

namespace layout_parts {
class SongLayoutBuilder;
}

// What a song sheet is laid out for. Colours are not part of it: the layout names palette
// roles and takes the colours when it paints, so a theme change repaints without laying out.
struct SongLayoutOptions
{
    static constexpr qreal defaultFontSize = 19;

    qreal fontSize = defaultFontSize; // lyric size in logical pixels
    bool preferFlats = false; // chord spelling; the song itself is never changed
    int columns = 1; // requested; the sheet uses at most as many as its break points allow
    qreal width = 0; // the whole width of the sheet
    // Logical dots per inch of the screen the sheet is shown on, which turns the pixel sizes
    // into font sizes; 0 asks the primary screen, which only the window's thread may do.
    qreal dpi = 0;
    // Chords as letters, or as degrees of the key whose tonic is `tonic`.
    ChordNotation notation = ChordNotation::letters;
    PitchClass tonic = PitchClass(0);
    ChorusRecall chorusRecall = ChorusRecall::full;

    friend bool operator==(const SongLayoutOptions &, const SongLayoutOptions &) = default;
};

// The chord sheet of one song laid out at one width: every text run, box and tab block at its
// place, the sheet's height, and the unwrapped width of each line. Computing it measures the
// text once; painting and measuring read it and never lay out again. An immutable value that
// shares its data, so copies are cheap.
class SongLayout
{
public:
    // The kinds of the sheet's elements, in the order the song gives them.
    enum class ElementKind { header, sectionLabel, line, comment, instrumental, tabBlock, grid };

    // One column of the sheet: the elements [first, end) of the whole list.
    struct ColumnSpan
    {
        int first = 0;
        int end = 0;
        friend bool operator==(const ColumnSpan &, const ColumnSpan &) = default;
    };

    // One piece of text as drawn: its baseline origin, the font and the palette role of its
    // colour. Exposed for tests and for tools that inspect the sheet.
    struct TextRun
    {
        QPointF origin;
        QString text;
        QFont font;
        MirlPalette::Role role = MirlPalette::Role::ink;
        QRectF bounds;
        QString chord; // the chord's own name when the run names one (its text may be a number)
    };

    // An empty sheet (no song): nothing to draw, height 0.
    SongLayout();

    static SongLayout compute(const Song &song, const SongLayoutOptions &options);

    const SongLayoutOptions &options() const;
    qreal height() const;
    // The kinds of all elements, in order.
    const QList<ElementKind> &elements() const;
    // The columns the sheet is drawn in (one when no break was chosen). A cut element between
    // two columns (a blank line) belongs to neither.
    const QList<ColumnSpan> &columns() const;
    // For every line-level element (chord lines, plain lyrics, blank lines, comments,
    // instrumental rows), in order, its width if it were never wrapped. Section labels and tab
    // blocks have none. Fitting derives the widest line per unit of font size from these.
    const QList<qreal> &naturalLineWidths() const;
    // Whether a line of lyrics, chords or an instrumental row had to wrap onto a second row
    // (comments may wrap without counting; tab blocks scale instead).
    bool wrapsLines() const;

    QList<TextRun> textRuns() const;
    // The bars drawn beside the lines of each chorus.
    QList<QRectF> sideBars() const;

    // Draws the parts of the sheet that meet `exposed` (sheet coordinates; an empty rectangle
    // draws everything) in the colours of `palette`.
    void paint(QPainter &painter, const MirlPalette &palette, const QRectF &exposed = {}) const;

    bool isSameObject(const SongLayout &other) const noexcept { return d == other.d; }

    // The chord size of a lyric size: 0.84 of it, rounded half away from zero.
    static qreal chordSizeFor(qreal fontSize);

private:
    friend class layout_parts::SongLayoutBuilder;
    struct Data;
    explicit SongLayout(std::shared_ptr<const Data> data);

    std::shared_ptr<const Data> d;
};

// A font of `families` at a size in logical pixels that may have a fraction (fitting gives
// such sizes), so text grows smoothly with the size, on a screen of `dpi` dots per inch.
QFont readingFont(const QStringList &families, qreal pixelSize, qreal dpi, int weight,
                  bool italic = false);

// The logical dots per inch of the primary screen (96 without one). Window thread only.
qreal readingScreenDpi();

} // namespace mirl
