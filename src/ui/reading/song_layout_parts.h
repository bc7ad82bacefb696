#pragma once

// The inside of a song sheet's layout, shared by the files that build its elements
// (song_layout_elements.cpp), place them (song_layout_placement.cpp) and draw them
// (song_layout.cpp). Nothing else includes it.

#include "domain/lyric_markup.h"
#include "ui/reading/song_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace mirl {

namespace layout_parts {

using Role = MirlPalette::Role;

inline constexpr qreal columnGap = 8;
inline constexpr qreal labelSpaceAbove = 18;
inline constexpr qreal labelSpaceBelow = 8;
inline constexpr qreal labelRuleGap = 10;
inline constexpr qreal labelFontSize = 13;
inline constexpr qreal chordLineBelow = 4;
inline constexpr qreal plainLineBelow = 2;
inline constexpr qreal commentAround = 4;
inline constexpr qreal commentInsetX = 8;
inline constexpr qreal commentInsetY = 3;
inline constexpr qreal commentRadius = 4;
inline constexpr qreal instrumentalAround = 2;
inline constexpr qreal tabAround = 2;
// A chorus stands in from a bar beside its lines, by a share of the lyric size so that the
// sheet's widths grow in proportion with it (fitting relies on that).
inline constexpr qreal sideBarWidth = 3;
inline constexpr qreal sideBarInsetPerFontSize = 0.75;

// One text style of the sheet: its font, measured once, and the height of its line box.
struct Style
{
    int font = 0; // index into the layout's fonts
    Role role = Role::ink;
    qreal lineHeight = 0;
    qreal baseline = 0; // from the top of the line box
};

// A text in one style with its measured width.
struct Piece
{
    QString text;
    const Style *style = nullptr;
    qreal width = 0;
    QString chord; // the chord's own name when the piece names one (its text may be a number)
};

// A chord (or annotation, or blank) over its syllable. A syllable with bold or italic parts is
// drawn as its runs, one after another.
struct FragmentColumn
{
    Piece upper;
    Piece lower;
    QList<Piece> lowerRuns;
    qreal width = 0;
    // The column was widened for its chord inside a word: a hyphen bridges the gap, so the
    // word still reads as one.
    bool joinAfter = false;
};

// One row of a chord grid: the margin, the bars and beats, and the note after the last bar.
struct GridRowPieces
{
    std::optional<Piece> margin;
    QList<Piece> cells;
    std::optional<Piece> note;
};

// A run of pieces never split by wrapping, and its width.
struct PieceGroup
{
    QList<FragmentColumn> columns; // chord lines
    QList<Piece> pieces; // instrumental rows
    qreal width = 0;
};

struct Element
{
    SongLayout::ElementKind kind = SongLayout::ElementKind::line;
    // plainRuns: lyrics without chords but with bold or italic parts, flowed word by word.
    enum class LineForm { blank, plain, plainRuns, chords } form = LineForm::blank;
    QString text; // label, plain lyrics, comment
    CommentStyle commentStyle = CommentStyle::plain;
    bool labelSpaceAbove = false;
    // The first element of a section without a label keeps it apart from the section before.
    bool sectionGapAbove = false;
    QList<PieceGroup> groups; // chord lines and instrumental rows
    QStringList tabLines;
    QList<GridRowPieces> gridRows;
    QList<qreal> gridColumns; // the width of each bar or beat column of the grid
    qreal gridMargin = 0;
    bool sideBar = false; // a line of a chorus
    qreal natural = 0;
};

struct Item
{
    enum class Kind { text, fill, frame, tab, sideBar };
    Kind kind = Kind::text;
    QRectF bounds;
    QPointF origin; // baseline origin of a text, top left of a tab block
    QString text;
    QString chord; // as in Piece
    QStringList lines;
    int font = 0;
    Role role = Role::ink;
    qreal scale = 1; // tab blocks
    qreal radius = 0; // boxes
    qreal lineHeight = 0;
    qreal baseline = 0;
};

} // namespace layout_parts

struct SongLayout::Data
{
    SongLayoutOptions options;
    qreal height = 0;
    QList<ElementKind> elements;
    QList<ColumnSpan> columns;
    QList<qreal> naturalLineWidths;
    QList<QFont> fonts;
    QList<layout_parts::Item> items; // sorted by their top edge
    qreal tallestItem = 0;
    bool wrapsLines = false;
};

namespace layout_parts {

// Builds the elements of a song and places them; one builder per layout.
class SongLayoutBuilder
{
public:
    explicit SongLayoutBuilder(const SongLayoutOptions &options);

    void build(const Song &song);
    std::shared_ptr<SongLayout::Data> place();

private:
    // A chord as the sheet shows it: its name, or its degree in the key.
    QString chordText(const Chord &chord) const;
    Style addStyle(const QFont &font, Role role, qreal lineHeight)
    {
        Style style;
        style.font = int(m_fonts.size());
        style.role = role;
        m_fonts.append(font);
        m_metrics.append(QFontMetricsF(font));
        m_widthCache.append(QHash<QString, qreal>());
        const QFontMetricsF &metrics = m_metrics.last();
        const qreal glyphs = metrics.ascent() + metrics.descent();
        // A line height of 0 means the font's own; otherwise the box grows around the glyphs
        // in proportion to their ascent and descent.
        style.lineHeight = lineHeight > 0 ? lineHeight : glyphs;
        style.baseline = glyphs > 0 ? style.lineHeight * metrics.ascent() / glyphs : 0;
        return style;
    }

    qreal width(const Style &style, const QString &text)
    {
        QHash<QString, qreal> &cache = m_widthCache[style.font];
        if (const auto found = cache.constFind(text); found != cache.cend())
            return *found;
        const qreal measured = m_metrics.at(style.font).horizontalAdvance(text);
        cache.insert(text, measured);
        return measured;
    }

    Piece piece(const QString &text, const Style &style)
    {
        return Piece { text, &style, width(style, text), {} };
    }
    Piece chordPiece(const Chord &chord)
    {
        const QString text = chordText(chord);
        return Piece { text, &m_chord, width(m_chord, text), chord.render() };
    }

    void addSection(const SongSection &section, const std::optional<QString> &label,
                    qsizetype index, bool sideBar);
    void addRecallCue(const std::optional<QString> &label, qsizetype index);
    Element gridElement(const QList<SongLine> &lines);
    Element tabElement(const QList<SongLine> &lines);
    Element lineElement(const SongLine &line);
    Element instrumentalElement(const SongLine &line);
    Element commentElement(const SongLine &line);
    FragmentColumn fragmentColumn(const LineFragment &fragment, qsizetype textStart,
                                  const QList<MarkupSpan> &spans);
    const Style &lyricStyle(bool bold, bool italic);
    void spaceChordsApart(Element &element);
    void splitInstrumentalText(const QString &text, QList<Piece> &pieces);

    QList<QString> wrapText(const QString &text, const Style &style, qreal maxWidth, qreal natural);
    qreal placeElement(const Element &element, qreal x, qreal y, qreal width, bool atColumnTop);
    qreal placeElementBody(const Element &element, qreal x, qreal y, qreal width, bool atColumnTop);
    // The height of every element at `width`, placed alone: [0] below another element, [1] at
    // the top of a column.
    QList<std::pair<qreal, qreal>> elementHeights(qreal width);
    QList<std::pair<int, int>> balancedCuts(int columns,
                                            const QList<std::pair<qreal, qreal>> &heights);
    void addText(const QString &text, const Style &style, qreal x, qreal top, qreal textWidth,
                 const QString &chord = {});

    SongLayoutOptions m_options;
    qreal m_fontSize;
    qreal m_chordSize;
    Accidental m_spelling;
    qreal m_dpi;

    QList<QFont> m_fonts;
    QList<QFontMetricsF> m_metrics;
    QList<QHash<QString, qreal>> m_widthCache;
    std::optional<Style> m_lyricBold, m_lyricItalic, m_lyricBoldItalic;
    Style m_lyric, m_chord, m_annotation, m_spaces, m_tab, m_instrumentalText, m_instrumentalMarks,
        m_comment, m_italicComment, m_label, m_header;

    qsizetype m_widestTab = 0;
    QList<Element> m_elements;
    QList<int> m_sectionStarts;
    QList<bool> m_sectionHasLabel;
    std::map<int, qreal> m_weights;
    QList<std::pair<int, int>> m_candidates;
    // Where the sheet asks for a new column ({column_break}, {new_page}): the element that
    // starts it.
    QList<int> m_forcedCuts;
    QList<Item> m_items;
    bool m_wraps = false; // a line was placed on more than one row
};

} // namespace layout_parts

} // namespace mirl
