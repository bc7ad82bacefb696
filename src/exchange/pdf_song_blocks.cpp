#include "exchange/pdf_song_blocks.h"

#include "data/records.h"
#include "domain/chord_diagrams.h"
#include "domain/chord_numbers.h"
#include "domain/chordpro_parser.h"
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

const PdfTextStyle titleStyle { 22, true, Qt::black };
const PdfTextStyle artistStyle { 12, false, QColor(0x61, 0x61, 0x61) };
const PdfTextStyle keyLineStyle { 11, false, QColor(0x75, 0x75, 0x75) };
const PdfTextStyle sectionLabelStyle { 13, true, Qt::black };
const PdfTextStyle lyricStyle { 11, false, Qt::black };
const PdfTextStyle chordStyle { 9, true, QColor(0x37, 0x47, 0x4F) };
const PdfTextStyle commentStyle { 10, false, QColor(0x42, 0x42, 0x42) };
const QColor commentFill(0xEE, 0xEE, 0xEE);

// Sizes in points.
constexpr qreal headerGap = 2;
constexpr qreal afterHeader = 14;
constexpr qreal emptyLineHeight = 14;
constexpr qreal labelAbove = 10;
constexpr qreal labelBelow = 4;
constexpr qreal commentAround = 3;
constexpr qreal commentInsetX = 4;
constexpr qreal commentInsetY = 1;
constexpr qreal commentBorder = 1;
constexpr qreal chordBoxHeight = 12;
constexpr qreal lineBelow = 2;
constexpr qreal instrumentalSpacing = 10;
constexpr qreal instrumentalRunSpacing = 2;
// A chord wider than the lyric under it would touch the next chord ("Cmaj7G", "B7B"); the next
// chord of the line stays at least this far away, however short the syllable under the first.
constexpr qreal chordGap = 4;
// Chord diagrams under the title: the size of one fret and the space between diagrams.
constexpr qreal diagramUnit = 7;
constexpr qreal diagramGap = 10;
constexpr qreal diagramRowGap = 6;

// Text laid out to a width, wrapping between words (or anywhere inside a word too long for a
// line). Shared so the drawing closure keeps it alive.
struct WrappedText
{
    std::shared_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal naturalWidth = 0;
};

WrappedText wrapText(const QString &text, const PdfTextStyle &style, const PdfMeasure &measure,
                     qreal width, const QList<MarkupSpan> &spans = {})
{
    auto layout = std::make_shared<QTextLayout>(text, measure.font(style), measure.device());
    QList<QTextLayout::FormatRange> formats;
    for (const MarkupSpan &span : spans) {
        QTextCharFormat format;
        PdfTextStyle styled = style;
        styled.bold = style.bold || span.bold;
        styled.italic = span.italic;
        format.setFont(measure.font(styled));
        formats.append(QTextLayout::FormatRange { int(span.start), int(span.length), format });
    }
    layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    WrappedText wrapped { layout, 0, 0 };
    layout->beginLayout();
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

PdfBlock commentBlock(const SongLine &line, const PdfMeasure &measure)
{
    const bool framed = line.style() != CommentStyle::italic;
    const qreal insetX = framed ? measure.pt(commentInsetX) : 0;
    const qreal insetY = framed ? measure.pt(commentInsetY) : 0;
    const MarkedText comment = readMarkup(line.comment().value_or(QString()));
    const WrappedText wrapped = wrapText(comment.text, commentStyle, measure,
                                         measure.contentWidth() - 2 * insetX, comment.spans);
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
    QList<LyricRun> runs;
    qreal width = 0;
};

// The lyric [start, start + text's length) of a line as runs of its markup's styles.
QList<LyricRun> lyricRuns(const QString &text, qsizetype start, const QList<MarkupSpan> &spans,
                          const PdfMeasure &measure)
{
    QList<LyricRun> runs;
    const qsizetype end = start + text.size();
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
    column.runs = lyricRuns(fragment.text().isEmpty() ? u" "_s : fragment.text(),
                            fragment.text().isEmpty() ? -1 : textStart, spans, measure);
    for (const LyricRun &run : std::as_const(column.runs))
        column.width += run.width;
    if (fragment.chord()) {
        column.chord = naming.nameOf(*fragment.chord());
        column.chordWidth = measure.width(chordStyle, column.chord);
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
    widths = spaceChordsApart(chordWidths, widths, measure.pt(chordGap));
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i].width = widths.at(i);
    qsizetype next = 0;
    const QList<WrapRow> rows = flowWrapGroups(
        groups, measure.contentWidth(), [&](const LineFragment &) { return all.at(next++).width; });

    const qreal chordBox = measure.pt(chordBoxHeight);
    const qreal height = chordBox + measure.lineHeight(lyricStyle);
    const qreal chordAscent = measure.ascent(chordStyle);
    const qreal lyricAscent = measure.ascent(lyricStyle);
    const QFont chordFont = measure.font(chordStyle);
    QList<PdfBlock> blocks;
    for (const WrapRow &row : rows) {
        QList<FragmentColumn> columns;
        qsizetype first = 0;
        for (qsizetype g = 0; g < row.first; ++g)
            first += groups.at(g).size();
        for (qsizetype g = row.first; g < row.first + row.count; ++g) {
            for (qsizetype k = 0; k < groups.at(g).size(); ++k)
                columns.append(all.at(first++));
        }
        blocks.append(PdfBlock {
            0, height, 0,
            [columns, chordBox, chordAscent, lyricAscent, chordFont](QPainter &painter,
                                                                     QPointF at) {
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
                    x += column.width;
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
    if (line.isComment())
        return { commentBlock(line, measure) };
    if (line.fragments().isEmpty())
        return { PdfBlock::gap(measure.pt(emptyLineHeight)) };

    const bool hasChord
        = std::any_of(line.fragments().cbegin(), line.fragments().cend(),
                      [](const LineFragment &fragment) { return fragment.chord().has_value(); });
    // Lines start at one left edge, and their markup shows as bold and italic.
    const MarkedLine marked = readLineMarkup(withoutIndent(line.fragments()));
    if (hasChord) {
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

ChordDiagramStyle printDiagramStyle(const PdfMeasure &measure, Accidental spelling)
{
    ChordDiagramStyle style;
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
    const QList<SongChordShape> songShapes = songChordShapes(song.otherDirectives());
    QList<ChordDiagram> diagrams;
    for (const Chord &chord : chordsInOrder(song))
        diagrams.append(chordDiagram(chord, instrument, songShapes));
    if (diagrams.isEmpty())
        return {};
    const QSizeF tile = chordDiagramSize(instrument, measure.pt(diagramUnit));
    const qreal gap = measure.pt(diagramGap);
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

QList<PdfBlock> songBlocks(const SongRow &row, const PdfMeasure &measure,
                           std::optional<Instrument> diagrams)
{
    const Song source = ChordProParser::parse(row.chordpro);
    const ReadingShift shift = readingShift(sheetCapo(source), row.transpose, row.capo);
    const Song song = shift.shapes != 0 ? source.transpose(shift.shapes) : source;
    const Accidental spelling = row.preferFlats ? Accidental::flat : Accidental::sharp;
    // Numbers count from the key as played; a song without chords has nothing to count.
    const std::optional<NumbersKey> numbersKey = numbersKeyOf(song, shift.shapes);
    const ChordNaming naming { spelling, numbersKey ? row.chordNotation : ChordNotation::letters,
                               numbersKey ? numbersKey->tonic : PitchClass(0) };

    QList<PdfBlock> blocks;
    blocks.append(textBlocks(row.title, titleStyle, measure, 0, 0));
    const QString artist = source.artist().value_or(QString());
    if (!artist.isEmpty())
        blocks.append(textBlocks(artist, artistStyle, measure, measure.pt(headerGap), 0));
    const QString keys = keyLine(source.key(), shift, row.capo, spelling);
    if (!keys.isEmpty())
        blocks.append(textBlocks(keys, keyLineStyle, measure, measure.pt(headerGap), 0));
    if (diagrams)
        blocks.append(diagramBlocks(song, *diagrams, spelling, measure));
    blocks.append(PdfBlock::gap(measure.pt(afterHeader)));

    for (qsizetype i = 0; i < song.sections().size(); ++i) {
        const SongSection &section = song.sections().at(i);
        if (section.label()) {
            QList<PdfBlock> label
                = textBlocks(*section.label(), sectionLabelStyle, measure,
                             i == 0 ? 0 : measure.pt(labelAbove), measure.pt(labelBelow));
            if (!label.isEmpty())
                label.last().keepWithNext = !section.lines().isEmpty();
            blocks.append(label);
        } else if (i > 0) {
            // The lines after {end_of_chorus} and the like stand apart from the section before.
            blocks.append(PdfBlock::gap(measure.pt(emptyLineHeight)));
        }
        for (const SongLine &line : section.lines())
            blocks.append(lineBlocks(line, naming, measure));
    }
    return blocks;
}

} // namespace mirl
