/*
 * Turns one SongRow into the PdfBlocks that PdfPageFlow places. songBlocks parses the ChordPro,
 * shifts the chords for transpose and capo, and emits header blocks followed by section blocks.
 * sectionBlocks sends each line or run of lines to a builder: comment boxes, chord-over-lyric
 * rows, instrumental chord runs, tab blocks, chord grids or wrapped text. Every builder measures
 * everything up front with PdfMeasure and captures only values and shared layouts in its draw
 * closures, so a block can be drawn later at whatever y the flow chooses. All heights and widths
 * are in device units.
 */
#include "exchange/pdf_song_blocks.h"

#include "data/records.h"
#include "domain/chord_diagrams.h"
#include "domain/chord_numbers.h"
#include "domain/chordpro_parser.h"
#include "domain/grid_line.h"
#include "domain/line_layout.h"
#include "domain/lyric_markup.h"
#include "exchange/chord_diagram_painter.h"
#include "exchange/key_line.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The initialisers follow PdfTextStyle's field order: point size, bold, colour, then italic and
// mono.
const PdfTextStyle titleStyle { 22, true, Qt::black };
const PdfTextStyle artistStyle { 12, false, QColor(0x61, 0x61, 0x61) };
const PdfTextStyle keyLineStyle { 11, false, QColor(0x75, 0x75, 0x75) };
const PdfTextStyle sectionLabelStyle { 13, true, Qt::black };
const PdfTextStyle lyricStyle { 11, false, Qt::black };
const PdfTextStyle chordStyle { 9, true, QColor(0x37, 0x47, 0x4F) };
const PdfTextStyle commentStyle { 10, false, QColor(0x42, 0x42, 0x42) };
const QColor commentFill(0xEE, 0xEE, 0xEE);
const PdfTextStyle tabStyle { 9, false, Qt::black, false, true };
const PdfTextStyle gridMarkStyle { 9, false, QColor(0x75, 0x75, 0x75) };
const QColor sideBarColour(0x9E, 0x9E, 0x9E);

// Sizes in points.
constexpr qreal headerGap = 2;
// Gap between the header and the first section; half of it goes above the first row of diagrams.
constexpr qreal afterHeader = 14;
constexpr qreal emptyLineHeight = 14;
constexpr qreal labelAbove = 10;
constexpr qreal labelBelow = 4;
constexpr qreal commentAround = 3;
constexpr qreal commentInsetX = 4;
constexpr qreal commentInsetY = 1;
constexpr qreal commentBorder = 1;
// Vertical room reserved above the lyric for chords; a chord-lyric row is this plus one lyric line
// high, even when the row has no chord.
constexpr qreal chordBoxHeight = 12;
constexpr qreal lineBelow = 2;
constexpr qreal instrumentalSpacing = 10;
// Space between wrapped rows of an instrumental line, and below each row of a grid.
constexpr qreal instrumentalRunSpacing = 2;
// A chord wider than the lyric under it would touch the next chord ("Cmaj7G", "B7B"); the next
// chord of the line stays at least this far away, however short the syllable under the first.
constexpr qreal chordGap = 4;
// Chord diagrams under the title: the size of one fret and the space between diagrams.
constexpr qreal diagramUnit = 7;
constexpr qreal diagramGap = 10;
constexpr qreal diagramRowGap = 6;
// A chorus stands in from a bar beside it.
constexpr qreal sideBarWidth = 2;
// Barred content moves right by this amount and is measured narrower by the same amount, so it
// still ends at the page's right edge.
constexpr qreal sideBarInset = 10;

// Text laid out to a width, wrapping between words (or anywhere inside a word too long for a
// line). Shared so the drawing closure keeps it alive.
struct WrappedText
{
    // Shared because each line's block draws from the same layout; every copy of a closure keeps
    // the layout alive.
    std::shared_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal naturalWidth = 0;
};

WrappedText wrapText(const QString &text, const PdfTextStyle &style, const PdfMeasure &measure,
                     qreal width, const QList<MarkupSpan> &spans = {})
{
    // Built against the measure's device, so the lines break at the widths the device will draw.
    auto layout = std::make_shared<QTextLayout>(text, measure.font(style), measure.device());
    QList<QTextLayout::FormatRange> formats;
    for (const MarkupSpan &span : spans) {
        QTextCharFormat format;
        PdfTextStyle styled = style;
        // Span bold adds to the style's bold, while span italic replaces the style's italic.
        styled.bold = style.bold || span.bold;
        styled.italic = span.italic;
        format.setFont(measure.font(styled));
        formats.append(QTextLayout::FormatRange { int(span.start), int(span.length), format });
    }
    layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // Keeps the laid-out glyphs so the closures can draw them long after this function returns.
    layout->setCacheEnabled(true);
    WrappedText wrapped { layout, 0, 0 };
    layout->beginLayout();
    // Every line gets the full width and is stacked below the one before it. height is the sum of
    // the line heights, and naturalWidth is the widest line's actual text width, which lets a
    // comment box shrink to its text.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, wrapped.height));
        wrapped.height += line.height();
        wrapped.naturalWidth = std::max(wrapped.naturalWidth, line.naturalTextWidth());
    }
    layout->endLayout();
    return wrapped;
}

// One block per visual line, so text of any length flows on over the next page instead of
// running off the bottom of this one.
QList<PdfBlock> textBlocks(const QString &text, const PdfTextStyle &style,
                           const PdfMeasure &measure, qreal spaceAbove, qreal spaceBelow,
                           const QList<MarkupSpan> &spans = {})
{
    const WrappedText wrapped = wrapText(text, style, measure, measure.contentWidth(), spans);
    const QColor colour = style.colour;
    QList<PdfBlock> blocks;
    // One block per line. Only the first gets spaceAbove and only the last gets spaceBelow, so the
    // text as a whole keeps the caller's spacing.
    for (int i = 0; i < wrapped.layout->lineCount(); ++i) {
        blocks.append(
            PdfBlock { i == 0 ? spaceAbove : 0, wrapped.layout->lineAt(i).height(), 0,
                       [layout = wrapped.layout, i, colour](QPainter &painter, QPointF at) {
                           const QTextLine line = layout->lineAt(i);
                           painter.setPen(colour);
                           // A line draws at its own offset within the layout.
                           line.draw(&painter, at - line.position());
                       } });
    }
    if (!blocks.isEmpty())
        blocks.last().spaceBelow = spaceBelow;
    return blocks;
}

PdfBlock commentBlock(const SongLine &line, const ChordNaming &naming, const PdfMeasure &measure)
{
    // Italic comments have no frame, no inset and italic text. Every other style is inset, but
    // only plain and box styles draw something around the text.
    const bool framed = line.style() != CommentStyle::italic;
    const qreal insetX = framed ? measure.pt(commentInsetX) : 0;
    const qreal insetY = framed ? measure.pt(commentInsetY) : 0;
    const MarkedText comment = readMarkup(
        commentText(line, [&naming](const Chord &chord) { return naming.nameOf(chord); }));
    PdfTextStyle textStyle = commentStyle;
    textStyle.italic = !framed;
    const WrappedText wrapped = wrapText(comment.text, textStyle, measure,
                                         measure.contentWidth() - 2 * insetX, comment.spans);
    // The box shrinks to the text: a natural width of 100 with insetX 8 gives 116, capped at the
    // content width.
    const QSizeF box(std::min(wrapped.naturalWidth + 2 * insetX, measure.contentWidth()),
                     wrapped.height + 2 * insetY);
    const CommentStyle style = line.style();
    const qreal border = measure.pt(commentBorder);
    return PdfBlock { measure.pt(commentAround), box.height(), measure.pt(commentAround),
                      [layout = wrapped.layout, style, box, insetX, insetY,
                       border](QPainter &painter, QPointF at) {
                          const QRectF frame(at, box);
                          if (style == CommentStyle::plain) {
                              painter.fillRect(frame, commentFill);
                          } else if (style == CommentStyle::box) {
                              painter.setPen(QPen(Qt::black, border));
                              painter.setBrush(Qt::NoBrush);
                              painter.drawRect(
                                  frame.adjusted(border / 2, border / 2, -border / 2, -border / 2));
                          }
                          painter.setPen(commentStyle.colour);
                          layout->draw(&painter, at + QPointF(insetX, insetY));
                      } };
}

struct PlacedText
{
    QString text;
    qreal width = 0;
};

// Cuts texts of known widths into rows no wider than the page, `spacing` apart; a text wider
// than the page gets a row of its own.
QList<QList<PlacedText>> flowIntoRows(const QList<PlacedText> &items, qreal maxWidth, qreal spacing)
{
    QList<QList<PlacedText>> rows;
    qreal rowWidth = 0;
    for (const PlacedText &item : items) {
        // A new row starts when there is none yet or when the next item would pass maxWidth;
        // spacing falls only between items of one row. With maxWidth 100, spacing 10 and widths
        // 40, 40, 30, the rows are [40, 40] (total 90) and [30], because 90 + 10 + 30 = 130.
        if (rows.isEmpty() || rowWidth + spacing + item.width > maxWidth) {
            rows.append(QList<PlacedText>());
            rowWidth = 0;
        } else {
            rowWidth += spacing;
        }
        rows.last().append(item);
        rowWidth += item.width;
    }
    return rows;
}

// '[G] | [C] | (x2)': the chords and repeat markers in one flowing row; bars, parentheses and
// other text are left out.
QList<PdfBlock> instrumentalBlocks(const SongLine &line, const ChordNaming &naming,
                                   const PdfMeasure &measure)
{
    QList<PlacedText> items;
    const auto add = [&](const QString &text) {
        items.append(PlacedText { text, measure.width(chordStyle, text) });
    };
    // Each fragment adds its chord name first, then any repeat markers in its text; all other text
    // is dropped.
    for (const LineFragment &fragment : readLineMarkup(line.fragments()).fragments) {
        if (fragment.chord())
            add(naming.nameOf(*fragment.chord()));
        for (const QString &marker : repeatMarkers(fragment.text()))
            add(marker);
    }

    const qreal spacing = measure.pt(instrumentalSpacing);
    const QList<QList<PlacedText>> rows = flowIntoRows(items, measure.contentWidth(), spacing);
    const qreal height = measure.lineHeight(chordStyle);
    const qreal ascent = measure.ascent(chordStyle);
    const QFont font = measure.font(chordStyle);
    QList<PdfBlock> blocks;
    for (const QList<PlacedText> &row : rows) {
        // The first row gets no space above and later rows get instrumentalRunSpacing. With no
        // items there are no rows and no blocks.
        blocks.append(PdfBlock { blocks.isEmpty() ? 0 : measure.pt(instrumentalRunSpacing), height,
                                 0, [row, spacing, ascent, font](QPainter &painter, QPointF at) {
                                     painter.setFont(font);
                                     painter.setPen(chordStyle.colour);
                                     qreal x = at.x();
                                     for (const PlacedText &item : row) {
                                         painter.drawText(QPointF(x, at.y() + ascent), item.text);
                                         x += item.width + spacing;
                                     }
                                 } });
    }
    if (!blocks.isEmpty())
        blocks.last().spaceBelow = measure.pt(lineBelow);
    return blocks;
}

// One fragment as printed: its chord in a box 12 high over its lyric text (a blank when it has
// none), as wide as the wider of the two.
// A part of a lyric in its own style (bold or italic markup), and its width.
struct LyricRun
{
    QString text;
    QFont font;
    qreal width = 0;
};

struct FragmentColumn
{
    QString chord;
    qreal chordWidth = 0;
    // The lyric split into differently styled runs, drawn one after another from the column's left
    // edge.
    QList<LyricRun> runs;
    // Width of the lyric alone; the hyphen for joinAfter is centred between this and the column
    // width.
    qreal lyricWidth = 0;
    // At first the wider of chord and lyric; chordLyricBlocks then replaces it with the spaced
    // width.
    qreal width = 0;
    // Widened for its chord inside a word: a hyphen bridges the gap.
    bool joinAfter = false;
};

// The lyric [start, start + text's length) of a line as runs of its markup's styles.
QList<LyricRun> lyricRuns(const QString &text, qsizetype start, const QList<MarkupSpan> &spans,
                          const PdfMeasure &measure)
{
    QList<LyricRun> runs;
    const qsizetype end = start + text.size();
    // At each position, the span covering it gives the style (the last covering span in the list
    // wins). The run ends at the nearest span end or the start of a later span. For "hello world"
    // with a bold span [6, 11), the runs are "hello " regular and then "world" bold.
    for (qsizetype at = start; at < end;) {
        PdfTextStyle style = lyricStyle;
        qsizetype next = end;
        for (const MarkupSpan &span : spans) {
            if (span.start <= at && at < span.start + span.length) {
                style.bold = span.bold;
                style.italic = span.italic;
                next = std::min(next, span.start + span.length);
            } else if (span.start > at) {
                next = std::min(next, span.start);
            }
        }
        // Positions are line offsets, so subtracting start turns them into offsets in this
        // fragment's text.
        const QString part = text.mid(at - start, next - at);
        runs.append(LyricRun { part, measure.font(style), measure.width(style, part) });
        at = next;
    }
    return runs;
}

FragmentColumn fragmentColumn(const LineFragment &fragment, qsizetype textStart,
                              const QList<MarkupSpan> &spans, const ChordNaming &naming,
                              const PdfMeasure &measure)
{
    FragmentColumn column;
    // An empty lyric prints as one space at position -1, so the blank starts before any span and
    // takes the plain lyric style. A chord over nothing still sits on a lyric of some width.
    column.runs = lyricRuns(fragment.text().isEmpty() ? u" "_s : fragment.text(),
                            fragment.text().isEmpty() ? -1 : textStart, spans, measure);
    for (const LyricRun &run : std::as_const(column.runs))
        column.width += run.width;
    column.lyricWidth = column.width;
    if (fragment.chord()) {
        column.chord = naming.nameOf(*fragment.chord());
        column.chordWidth = measure.width(chordStyle, column.chord);
        // The column is as wide as the wider of the two: chord "Cmaj7" 30 wide over lyric "a" 6
        // wide gives 30.
        column.width = std::max(column.width, column.chordWidth);
    }
    return column;
}

QList<PdfBlock> chordLyricBlocks(const MarkedLine &line, const ChordNaming &naming,
                                 const PdfMeasure &measure)
{
    const QList<WrapGroup> groups = groupFragmentsForWrap(line.fragments);
    // Every column of the line, measured once, then widened so no two chords touch.
    QList<FragmentColumn> all;
    // A running offset through the fragment texts, matching the line offsets that the markup spans
    // use.
    qsizetype textStart = 0;
    for (const WrapGroup &group : groups) {
        for (const LineFragment &fragment : group) {
            all.append(fragmentColumn(fragment, textStart, line.spans, naming, measure));
            textStart += fragment.text().size();
        }
    }
    QList<qreal> chordWidths;
    QList<qreal> widths;
    for (const FragmentColumn &column : std::as_const(all)) {
        chordWidths.append(column.chordWidth);
        widths.append(column.width);
    }
    // Gives back the width each column is drawn at, computed from the chord widths, the column
    // widths and the minimum gap between chords.
    const QList<qreal> spaced = spaceChordsApart(chordWidths, widths, measure.pt(chordGap));
    qsizetype index = 0;
    for (const WrapGroup &group : groups) {
        for (qsizetype k = 0; k < group.size(); ++k, ++index) {
            // Fragments of one group meet inside a word; a gap opened there gets a hyphen.
            const QString &text = group.at(k).text();
            // Hyphenated only when the column was widened by more than half a point, it is not the
            // last fragment of its group, and its text ends in something other than a space. The
            // half-point margin keeps tiny widenings from adding a hyphen.
            all[index].joinAfter = spaced.at(index) - widths.at(index) > measure.pt(0.5)
                && k + 1 < group.size() && !text.isEmpty() && !text.back().isSpace();
            all[index].width = spaced.at(index);
        }
    }
    qsizetype next = 0;
    // The width callback ignores its argument and hands out `all` in order by a counter, so the
    // widths match the fragments in the order flowWrapGroups asks for them.
    const QList<WrapRow> rows = flowWrapGroups(
        groups, measure.contentWidth(), [&](const LineFragment &) { return all.at(next++).width; });

    const qreal chordBox = measure.pt(chordBoxHeight);
    const qreal height = chordBox + measure.lineHeight(lyricStyle);
    const qreal chordAscent = measure.ascent(chordStyle);
    const qreal lyricAscent = measure.ascent(lyricStyle);
    const QFont chordFont = measure.font(chordStyle);
    const QFont hyphenFont = measure.font(lyricStyle);
    const qreal hyphenWidth = measure.width(lyricStyle, u"-"_s);
    QList<PdfBlock> blocks;
    for (const WrapRow &row : rows) {
        QList<FragmentColumn> columns;
        qsizetype first = 0;
        // row.first counts groups, so the sizes of the earlier groups are summed to find the index
        // of the row's first column in `all`.
        for (qsizetype g = 0; g < row.first; ++g)
            first += groups.at(g).size();
        for (qsizetype g = row.first; g < row.first + row.count; ++g) {
            for (qsizetype k = 0; k < groups.at(g).size(); ++k)
                columns.append(all.at(first++));
        }
        blocks.append(PdfBlock {
            0, height, 0,
            [columns, chordBox, chordAscent, lyricAscent, chordFont, hyphenFont,
             hyphenWidth](QPainter &painter, QPointF at) {
                qreal x = at.x();
                for (const FragmentColumn &column : columns) {
                    if (!column.chord.isEmpty()) {
                        painter.setFont(chordFont);
                        painter.setPen(chordStyle.colour);
                        painter.drawText(QPointF(x, at.y() + chordAscent), column.chord);
                    }
                    qreal runX = x;
                    painter.setPen(lyricStyle.colour);
                    for (const LyricRun &run : column.runs) {
                        painter.setFont(run.font);
                        painter.drawText(QPointF(runX, at.y() + chordBox + lyricAscent), run.text);
                        runX += run.width;
                    }
                    if (column.joinAfter) {
                        painter.setFont(hyphenFont);
                        // The hyphen is centred in the gap after the lyric: lyricWidth 20 and
                        // width 40 put its middle at 30.
                        const qreal middle = x + (column.lyricWidth + column.width) / 2;
                        painter.drawText(
                            QPointF(middle - hyphenWidth / 2, at.y() + chordBox + lyricAscent),
                            u"-"_s);
                    }
                    x += column.width;
                }
            } });
    }
    if (!blocks.isEmpty())
        blocks.last().spaceBelow = measure.pt(lineBelow);
    return blocks;
}

QString lineText(const SongLine &line)
{
    QString text;
    for (const LineFragment &fragment : line.fragments())
        text += fragment.text();
    return text;
}

// A tab block as one piece, monospaced with its spaces, scaled down as a whole when wider than
// the page: it is never split over two pages, so the strings of a system stay together.
PdfBlock tabBlock(const QList<SongLine> &lines, const PdfMeasure &measure)
{
    QStringList texts;
    qreal widest = 0;
    for (const SongLine &line : lines) {
        QString text;
        // Each tab pads to the next multiple of 8 characters of the expanded text, so "ab\t"
        // becomes "ab" and six spaces.
        for (QChar c : lineText(line)) {
            if (c == u'\t')
                text += QString(8 - text.size() % 8, u' ');
            else
                text += c;
        }
        texts.append(text);
        widest = std::max(widest, measure.width(tabStyle, text));
    }
    // A tab wider than the page is shrunk as a whole: widest 600 and content 500 give a scale of
    // about 0.83, and the block's height shrinks by the same factor.
    const qreal scale = widest > measure.contentWidth() ? measure.contentWidth() / widest : 1.0;
    const qreal lineHeight = measure.lineHeight(tabStyle);
    const qreal ascent = measure.ascent(tabStyle);
    const QFont font = measure.font(tabStyle);
    return PdfBlock { measure.pt(lineBelow), qreal(texts.size()) * lineHeight * scale,
                      measure.pt(lineBelow),
                      [texts, scale, lineHeight, ascent, font](QPainter &painter, QPointF at) {
                          // Translate and scale are undone afterwards, so blocks drawn later are
                          // not shifted or scaled.
                          painter.save();
                          painter.translate(at);
                          painter.scale(scale, scale);
                          painter.setFont(font);
                          painter.setPen(tabStyle.colour);
                          for (qsizetype i = 0; i < texts.size(); ++i)
                              painter.drawText(QPointF(0, qreal(i) * lineHeight + ascent),
                                               texts.at(i));
                          painter.restore();
                      } };
}

// A chord grid, one row per block: the k-th bar or beat of every row in one column, chords in
// the chord style and in the key played.
QList<PdfBlock> gridBlocks(const QList<SongLine> &lines, const ChordNaming &naming,
                           const PdfMeasure &measure)
{
    struct Cell
    {
        QString text;
        bool chord = false;
    };
    struct Row
    {
        // Margin tokens are joined and drawn before the cells, and note tokens are drawn after the
        // last cell.
        QString margin;
        QList<Cell> cells;
        QString note;
    };
    QList<Row> rows;
    QList<qreal> columns;
    qreal marginWidth = 0;
    const qreal space = measure.width(chordStyle, u" "_s);
    for (const SongLine &line : lines) {
        Row row;
        QStringList margin;
        QStringList note;
        for (const GridToken &token : gridTokens(line)) {
            if (token.kind == GridToken::Kind::margin)
                margin.append(token.text);
            else if (token.kind == GridToken::Kind::note)
                note.append(token.text);
            else if (token.chord)
                row.cells.append(Cell { naming.nameOf(*token.chord), true });
            else
                row.cells.append(Cell { token.text, false });
        }
        row.margin = margin.join(u' ');
        row.note = note.join(u' ');
        // The margin width is the widest margin plus a space. Rows with no margin still start
        // their cells there, so every row's cells share one left edge.
        if (!row.margin.isEmpty())
            marginWidth = std::max(marginWidth, measure.width(gridMarkStyle, row.margin) + space);
        // Column k is as wide as the widest k-th cell of any row plus one space, so the k-th bars
        // and beats line up down the grid.
        for (qsizetype k = 0; k < row.cells.size(); ++k) {
            const Cell &cell = row.cells.at(k);
            const qreal width = measure.width(cell.chord ? chordStyle : gridMarkStyle, cell.text);
            if (columns.size() <= k)
                columns.append(0);
            columns[k] = std::max(columns[k], width + space);
        }
        rows.append(row);
    }
    // One height and one baseline for both styles, so chords and marks in a row stand on the same
    // line.
    const qreal height
        = std::max(measure.lineHeight(chordStyle), measure.lineHeight(gridMarkStyle));
    const qreal ascent = std::max(measure.ascent(chordStyle), measure.ascent(gridMarkStyle));
    const QFont chordFont = measure.font(chordStyle);
    const QFont markFont = measure.font(gridMarkStyle);
    QList<PdfBlock> blocks;
    for (const Row &row : std::as_const(rows)) {
        blocks.append(PdfBlock { 0, height, measure.pt(instrumentalRunSpacing),
                                 [row, columns, marginWidth, ascent, chordFont,
                                  markFont](QPainter &painter, QPointF at) {
                                     const qreal baseline = at.y() + ascent;
                                     painter.setFont(markFont);
                                     painter.setPen(gridMarkStyle.colour);
                                     if (!row.margin.isEmpty())
                                         painter.drawText(QPointF(at.x(), baseline), row.margin);
                                     qreal x = at.x() + marginWidth;
                                     for (qsizetype k = 0; k < row.cells.size(); ++k) {
                                         const Cell &cell = row.cells.at(k);
                                         painter.setFont(cell.chord ? chordFont : markFont);
                                         painter.setPen(cell.chord ? chordStyle.colour
                                                                   : gridMarkStyle.colour);
                                         painter.drawText(QPointF(x, baseline), cell.text);
                                         x += columns.at(k);
                                     }
                                     if (!row.note.isEmpty()) {
                                         painter.setFont(markFont);
                                         painter.setPen(gridMarkStyle.colour);
                                         painter.drawText(QPointF(x, baseline), row.note);
                                     }
                                 } });
    }
    if (!blocks.isEmpty())
        blocks.last().spaceBelow = measure.pt(lineBelow);
    return blocks;
}

QList<PdfBlock> lineBlocks(const SongLine &line, const ChordNaming &naming,
                           const PdfMeasure &measure)
{
    // Checked in order: comments, lines without fragments (a blank line's gap), lines with a chord
    // (an instrumental run or chord-over-lyric rows), then plain text. Text that is only
    // whitespace also becomes a gap.
    if (line.isComment())
        return { commentBlock(line, naming, measure) };
    if (line.fragments().isEmpty())
        return { PdfBlock::gap(measure.pt(emptyLineHeight)) };

    const bool hasChord
        = std::any_of(line.fragments().cbegin(), line.fragments().cend(),
                      [](const LineFragment &fragment) { return fragment.chord().has_value(); });
    // Lines start at one left edge, and their markup shows as bold and italic.
    const MarkedLine marked = readLineMarkup(withoutIndent(line.fragments()));
    if (hasChord) {
        // The instrumental test and builder read the raw line; only the chord-over-lyric rows use
        // the indent-stripped markup.
        return looksInstrumental(line) ? instrumentalBlocks(line, naming, measure)
                                       : chordLyricBlocks(marked, naming, measure);
    }

    QString text;
    for (const LineFragment &fragment : marked.fragments)
        text += fragment.text();
    if (text.trimmed().isEmpty())
        return { PdfBlock::gap(measure.pt(emptyLineHeight)) };
    return textBlocks(text, lyricStyle, measure, 0, measure.pt(lineBelow), marked.spans);
}

bool isBlockLine(const SongSection &section, const SongLine &line)
{
    // Comments inside tab and grid sections are not block lines, so they end a run and print as
    // comments.
    return (section.kind() == SectionKind::tab || section.kind() == SectionKind::grid)
        && !line.isComment();
}

// Draws a bar beside a chorus's blocks, which stand in from it.
void addSideBar(QList<PdfBlock> &blocks, const PdfMeasure &measure)
{
    const qreal width = measure.pt(sideBarWidth);
    const qreal inset = measure.pt(sideBarInset);
    for (PdfBlock &block : blocks) {
        // Gaps have no closure and get no bar, so a blank line leaves a break in the bar.
        if (!block.draw)
            continue;
        const qreal above = block.spaceAbove;
        const qreal below = block.spaceBelow;
        const qreal height = block.height;
        block.draw = [inner = std::move(block.draw), width, inset, above, below,
                      height](QPainter &painter, QPointF at) {
            // The bar covers the block's space above and below as well, so the bars of
            // neighbouring blocks meet.
            painter.fillRect(QRectF(at.x(), at.y() - above, width, above + height + below),
                             sideBarColour);
            inner(painter, at + QPointF(inset, 0));
        };
    }
}

// The blocks of one section under `label`: its lines, with its tab and grid blocks kept whole.
QList<PdfBlock> sectionBlocks(const SongSection &section, const std::optional<QString> &label,
                              qsizetype index, bool sideBar, const ChordNaming &naming,
                              const PdfMeasure &page)
{
    QList<PdfBlock> blocks;
    if (label) {
        // The first section's label gets no space above, which keeps it close to the header gap.
        blocks = textBlocks(*label, sectionLabelStyle, page, index == 0 ? 0 : page.pt(labelAbove),
                            page.pt(labelBelow));
        // The last label line stays with the first line of the section, but only when the section
        // has lines.
        if (!blocks.isEmpty())
            blocks.last().keepWithNext = !section.lines().isEmpty();
    } else if (index > 0) {
        // The lines after {end_of_chorus} and the like stand apart from the section before.
        blocks.append(PdfBlock::gap(page.pt(emptyLineHeight)));
    }
    // The body of a chorus is measured narrower by the bar inset, while the label keeps the full
    // width and gets no bar.
    const PdfMeasure measure = sideBar ? page.narrower(page.pt(sideBarInset)) : page;
    QList<PdfBlock> body;
    // Sections of a notation kind print only an italic notice; their lines are skipped.
    if (isNotation(section.kind())) {
        body.append(commentBlock(
            SongLine::commentLine(notationNotice(section.kind()), CommentStyle::italic), naming,
            measure));
    }
    const QList<SongLine> &lines = isNotation(section.kind()) ? QList<SongLine>() : section.lines();
    for (qsizetype j = 0; j < lines.size();) {
        const SongLine &line = lines.at(j);
        // A run of consecutive lines is taken together: block lines of a tab or grid section, or
        // lines that isTabLine accepts in any section. The inner loop advances j past the run, so
        // continue skips the ++j below.
        if (isBlockLine(section, line) || isTabLine(line)) {
            const bool block = isBlockLine(section, line);
            QList<SongLine> taken;
            for (; j < lines.size()
                 && (block ? isBlockLine(section, lines.at(j)) : isTabLine(lines.at(j)));
                 ++j)
                taken.append(lines.at(j));
            // A run in a grid section becomes grid rows; a run anywhere else becomes one unsplit
            // tab block.
            if (section.kind() == SectionKind::grid)
                body.append(gridBlocks(taken, naming, measure));
            else
                body.append(tabBlock(taken, measure));
            continue;
        }
        body.append(lineBlocks(line, naming, measure));
        ++j;
    }
    if (sideBar)
        addSideBar(body, page);
    blocks.append(body);
    return blocks;
}

ChordDiagramStyle printDiagramStyle(const PdfMeasure &measure, Accidental spelling)
{
    ChordDiagramStyle style;
    // Fonts come from the measure, so the diagram text is sized in the same device units as the
    // rest of the page.
    style.nameFont = measure.font(chordStyle);
    style.smallFont = measure.font(PdfTextStyle { 7, false, artistStyle.colour });
    style.colours = ChordDiagramColours {
        .ink = Qt::black,
        .soft = artistStyle.colour,
        .accent = chordStyle.colour,
        .onAccent = Qt::white,
        .keyWhite = Qt::white,
        .keyBlack = QColor(0x42, 0x42, 0x42),
    };
    style.spelling = spelling;
    return style;
}

// The diagrams of the song's chords in rows as wide as the page.
QList<PdfBlock> diagramBlocks(const Song &song, Instrument instrument, Accidental spelling,
                              const PdfMeasure &measure)
{
    // The song's own chord shapes are handed to chordDiagram along with each chord.
    const QList<SongChordShape> songShapes = songChordShapes(song.otherDirectives());
    QList<ChordDiagram> diagrams;
    for (const Chord &chord : chordsInOrder(song))
        diagrams.append(chordDiagram(chord, instrument, songShapes));
    if (diagrams.isEmpty())
        return {};
    const QSizeF tile = chordDiagramSize(instrument, measure.pt(diagramUnit));
    const qreal gap = measure.pt(diagramGap);
    // n tiles fit when n tiles plus n - 1 gaps fit the width, that is n ≤ (width + gap) / (tile +
    // gap): width 500, tile 60 and gap 10 give 510 / 70, so 7. At least one tile goes in each row
    // even when a tile is wider than the page.
    const qsizetype perRow
        = std::max<qsizetype>(1, qsizetype((measure.contentWidth() + gap) / (tile.width() + gap)));
    const ChordDiagramStyle style = printDiagramStyle(measure, spelling);
    QList<PdfBlock> blocks;
    for (qsizetype first = 0; first < diagrams.size(); first += perRow) {
        const QList<ChordDiagram> row = diagrams.mid(first, perRow);
        blocks.append(PdfBlock {
            blocks.isEmpty() ? measure.pt(afterHeader / 2) : 0, tile.height(),
            measure.pt(diagramRowGap),
            [row, tile, gap, style](QPainter &painter, QPointF topLeft) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    paintChordDiagram(painter,
                                      QRectF(topLeft + QPointF(i * (tile.width() + gap), 0), tile),
                                      row[i], style);
            },
            false });
    }
    return blocks;
}

} // namespace

// The title, artist, key line, header line and optional diagrams come first, then a gap, then the
// blocks of each section in order.
QList<PdfBlock> songBlocks(const SongRow &row, const PdfMeasure &measure,
                           std::optional<Instrument> diagrams)
{
    const Song source = ChordProParser::parse(row.chordpro);
    // shift.shapes is the number of semitones the printed chords move; the chords are transposed
    // only when it is not zero.
    const ReadingShift shift = readingShift(sheetCapo(source), row.transpose, row.capo);
    // Without an instrument for diagrams, the song is prepared for guitar.
    const Song song = songForInstrument(shift.shapes != 0 ? source.transpose(shift.shapes) : source,
                                        diagrams.value_or(Instrument::guitar));
    const Accidental spelling = row.preferFlats ? Accidental::flat : Accidental::sharp;
    // Numbers count from the key as played; a song without chords has nothing to count.
    const std::optional<NumbersKey> numbersKey = numbersKeyOf(song, shift.shapes);
    // With no key to count from, the chords print as letters whatever notation the row asks for;
    // the tonic only fills the field then.
    const ChordNaming naming { spelling, numbersKey ? row.chordNotation : ChordNotation::letters,
                               numbersKey ? numbersKey->tonic : PitchClass(0) };

    QList<PdfBlock> blocks;
    blocks.append(textBlocks(row.title, titleStyle, measure, 0, 0));
    const QString artist = source.artist().value_or(QString());
    if (!artist.isEmpty())
        blocks.append(textBlocks(artist, artistStyle, measure, measure.pt(headerGap), 0));
    // The key line is built from the sheet's own key and the shift, not from the transposed song.
    const QString keys = keyLine(source.key(), shift, row.capo, spelling);
    if (!keys.isEmpty())
        blocks.append(textBlocks(keys, keyLineStyle, measure, measure.pt(headerGap), 0));
    if (const QString header = songHeaderLine(source); !header.isEmpty())
        blocks.append(textBlocks(header, keyLineStyle, measure, measure.pt(headerGap), 0));
    if (diagrams)
        blocks.append(diagramBlocks(song, *diagrams, spelling, measure));
    blocks.append(PdfBlock::gap(measure.pt(afterHeader)));

    // The chorus a {chorus} recalls: the last one before it.
    std::optional<SongSection> lastChorus;
    for (qsizetype i = 0; i < song.sections().size(); ++i) {
        const SongSection &section = song.sections().at(i);
        // Both kinds of break become a page-break block. The flow ignores it on an empty page, so
        // breaks in a row give only one new page.
        if (section.kind() == SectionKind::pageBreak
            || section.kind() == SectionKind::columnBreak) {
            // One column on paper: a column break starts a new page too.
            blocks.append(PdfBlock::newPage());
            continue;
        }
        if (section.kind() == SectionKind::chorusRecall) {
            if (lastChorus) {
                blocks.append(sectionBlocks(*lastChorus,
                                            section.label() ? section.label() : lastChorus->label(),
                                            i, true, naming, measure));
            } else {
                // With no chorus before the recall, an italic cue is printed instead: the recall's
                // label, or "Chorus".
                const SongSection cue(std::nullopt,
                                      { SongLine::commentLine(section.label().value_or(u"Chorus"_s),
                                                              CommentStyle::italic) });
                blocks.append(sectionBlocks(cue, std::nullopt, i, true, naming, measure));
            }
            continue;
        }
        const bool chorus = isChorusSection(section);
        if (chorus)
            lastChorus = section;
        // The index i is passed so that only the song's first section drops the space above its
        // label.
        blocks.append(sectionBlocks(section, section.label(), i, chorus, naming, measure));
    }
    return blocks;
}

} // namespace mirl
