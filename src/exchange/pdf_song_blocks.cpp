#include "exchange/pdf_song_blocks.h"

#include "data/records.h"
#include "domain/chordpro_parser.h"
#include "domain/line_layout.h"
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
// A chord wider than the lyric under it would touch the next chord ("Cmaj7G"); this much
// space keeps two chords apart without moving lyrics that are wider than their chord.
constexpr qreal chordGap = 4;

// Text laid out to a width, wrapping between words (or anywhere inside a word too long for a
// line). Shared so the drawing closure keeps it alive.
struct WrappedText
{
    std::shared_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal naturalWidth = 0;
};

WrappedText wrapText(const QString &text, const PdfTextStyle &style, const PdfMeasure &measure,
                     qreal width)
{
    auto layout = std::make_shared<QTextLayout>(text, measure.font(style), measure.device());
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
                           const PdfMeasure &measure, qreal spaceAbove, qreal spaceBelow)
{
    const WrappedText wrapped = wrapText(text, style, measure, measure.contentWidth());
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
    const WrappedText wrapped = wrapText(line.comment().value_or(QString()), commentStyle, measure,
                                         measure.contentWidth() - 2 * insetX);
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
QList<PdfBlock> instrumentalBlocks(const SongLine &line, Accidental spelling,
                                   const PdfMeasure &measure)
{
    QList<PlacedText> items;
    const auto add = [&](const QString &text) {
        items.append(PlacedText { text, measure.width(chordStyle, text) });
    };
    for (const LineFragment &fragment : line.fragments()) {
        if (fragment.chord())
            add(fragment.chord()->display(spelling));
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
struct FragmentColumn
{
    QString chord;
    QString text;
    qreal width = 0;
};

FragmentColumn fragmentColumn(const LineFragment &fragment, Accidental spelling,
                              const PdfMeasure &measure)
{
    FragmentColumn column;
    column.text = fragment.text().isEmpty() ? u" "_s : fragment.text();
    column.width = measure.width(lyricStyle, column.text);
    if (fragment.chord()) {
        column.chord = fragment.chord()->display(spelling);
        column.width = std::max(column.width,
                                measure.width(chordStyle, column.chord) + measure.pt(chordGap));
    }
    return column;
}

QList<PdfBlock> chordLyricBlocks(const SongLine &line, Accidental spelling,
                                 const PdfMeasure &measure)
{
    const QList<WrapGroup> groups = groupFragmentsForWrap(line.fragments());
    const QList<WrapRow> rows
        = flowWrapGroups(groups, measure.contentWidth(), [&](const LineFragment &fragment) {
              return fragmentColumn(fragment, spelling, measure).width;
          });

    const qreal chordBox = measure.pt(chordBoxHeight);
    const qreal height = chordBox + measure.lineHeight(lyricStyle);
    const qreal chordAscent = measure.ascent(chordStyle);
    const qreal lyricAscent = measure.ascent(lyricStyle);
    const QFont chordFont = measure.font(chordStyle);
    const QFont lyricFont = measure.font(lyricStyle);
    QList<PdfBlock> blocks;
    for (const WrapRow &row : rows) {
        QList<FragmentColumn> columns;
        for (qsizetype g = row.first; g < row.first + row.count; ++g) {
            for (const LineFragment &fragment : groups.at(g))
                columns.append(fragmentColumn(fragment, spelling, measure));
        }
        blocks.append(PdfBlock {
            0, height, 0,
            [columns, chordBox, chordAscent, lyricAscent, chordFont, lyricFont](QPainter &painter,
                                                                                QPointF at) {
                qreal x = at.x();
                for (const FragmentColumn &column : columns) {
                    if (!column.chord.isEmpty()) {
                        painter.setFont(chordFont);
                        painter.setPen(chordStyle.colour);
                        painter.drawText(QPointF(x, at.y() + chordAscent), column.chord);
                    }
                    painter.setFont(lyricFont);
                    painter.setPen(lyricStyle.colour);
                    painter.drawText(QPointF(x, at.y() + chordBox + lyricAscent), column.text);
                    x += column.width;
                }
            } });
    }
    if (!blocks.isEmpty())
        blocks.last().spaceBelow = measure.pt(lineBelow);
    return blocks;
}

QList<PdfBlock> lineBlocks(const SongLine &line, Accidental spelling, const PdfMeasure &measure)
{
    if (line.isComment())
        return { commentBlock(line, measure) };
    if (line.fragments().isEmpty())
        return { PdfBlock::gap(measure.pt(emptyLineHeight)) };

    const bool hasChord
        = std::any_of(line.fragments().cbegin(), line.fragments().cend(),
                      [](const LineFragment &fragment) { return fragment.chord().has_value(); });
    if (hasChord) {
        return looksInstrumental(line) ? instrumentalBlocks(line, spelling, measure)
                                       : chordLyricBlocks(line, spelling, measure);
    }

    QString text;
    for (const LineFragment &fragment : line.fragments())
        text += fragment.text();
    if (text.trimmed().isEmpty())
        return { PdfBlock::gap(measure.pt(emptyLineHeight)) };
    return textBlocks(text, lyricStyle, measure, 0, measure.pt(lineBelow));
}

} // namespace

QList<PdfBlock> songBlocks(const SongRow &row, const PdfMeasure &measure)
{
    const Song source = ChordProParser::parse(row.chordpro);
    const ReadingShift shift = readingShift(sheetCapo(source), row.transpose, row.capo);
    const Song song = shift.shapes != 0 ? source.transpose(shift.shapes) : source;
    const Accidental spelling = row.preferFlats ? Accidental::flat : Accidental::sharp;

    QList<PdfBlock> blocks;
    blocks.append(textBlocks(row.title, titleStyle, measure, 0, 0));
    const QString artist = source.artist().value_or(QString());
    if (!artist.isEmpty())
        blocks.append(textBlocks(artist, artistStyle, measure, measure.pt(headerGap), 0));
    const QString keys = keyLine(source.key(), shift, row.capo, spelling);
    if (!keys.isEmpty())
        blocks.append(textBlocks(keys, keyLineStyle, measure, measure.pt(headerGap), 0));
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
        }
        for (const SongLine &line : section.lines())
            blocks.append(lineBlocks(line, spelling, measure));
    }
    return blocks;
}

} // namespace mirl
