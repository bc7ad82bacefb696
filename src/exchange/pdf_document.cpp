/*
 * Paints song rows, with an optional set-list cover, onto a paged paint device, and builds a PDF
 * in memory from them. paintSongs registers the embedded fonts and sets an A4 page layout. It then
 * either draws a single "No songs to print" page or passes the rows to drawSongs. drawSongs draws
 * the cover on pages of its own and then hands each song's blocks to PdfPageFlow, asking it to
 * break the page before each song. buildSongsPdf points a QPdfWriter at a byte buffer and calls
 * paintSongs, so printing and PDF export share the same drawing code.
 */
#include "exchange/pdf_document.h"

#include "exchange/embedded_fonts.h"
#include "exchange/pdf_page_flow.h"
#include "exchange/pdf_song_blocks.h"

#include <QBuffer>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Device units per inch of the writer: fine enough that glyph positions are exact.
constexpr int pdfResolution = 720;
// Song pages use margins in points, and the empty page uses millimetres (see songsPageLayout).
constexpr qreal songMarginPoints = 40;
constexpr qreal emptyPageMarginMillimetres = 20;
constexpr qreal emptyPageTextPoints = 12;

void beginPainting(QPainter &painter, QPagedPaintDevice &device)
{
    // Throws instead of drawing with a painter that never started on the device.
    if (!painter.begin(&device))
        throw std::runtime_error("Cannot start the document");
}

void drawNothingToPrint(QPagedPaintDevice &device)
{
    QPainter painter;
    beginPainting(painter, device);
    QFont font(notoSansFamily.toString());
    font.setPointSizeF(emptyPageTextPoints);
    painter.setFont(font);
    // The whole device rectangle with centred alignment puts the message in the middle of the
    // page.
    painter.drawText(QRectF(0, 0, device.width(), device.height()), Qt::AlignCenter,
                     u"No songs to print"_s);
    painter.end();
}

// The set at a glance: a heading with the set's name, then one row per song. Long notes are
// cut to their row; a set too long for one page goes on over further pages.
void drawCover(QPagedPaintDevice &device, QPainter &painter, const SetListCover &cover)
{
    const qreal width = device.width();
    const qreal height = device.height();
    // With the PDF writer at 720 dpi this gives 10 device units per point.
    const qreal unit = device.logicalDpiY() / 72.0; // device units per point
    QFont heading(notoSansFamily.toString());
    heading.setPointSizeF(20);
    heading.setWeight(QFont::Bold);
    QFont body(notoSansFamily.toString());
    body.setPointSizeF(11);
    QFont bold = body;
    bold.setWeight(QFont::DemiBold);
    QFont note = body;
    note.setItalic(true);
    // The arrow of "G → A" is in the mono face, not in the text face.
    QFont key(notoSansMonoFamily.toString());
    key.setPointSizeF(11);
    key.setWeight(QFont::Bold);
    const qreal rowHeight = 22 * unit;
    const qreal numberWidth = 30 * unit;
    const qreal keyWidth = 90 * unit;
    const qreal capoWidth = 55 * unit;
    // The title takes 45% of the width left after the fixed columns, and the note takes the rest.
    // On a 515-point-wide area: 515 − 175 = 340 and × 0.45 = 153, so the note starts at 328 and is
    // 187 points wide.
    const qreal titleWidth = (width - numberWidth - keyWidth - capoWidth) * 0.45;
    const qreal noteLeft = numberWidth + titleWidth + keyWidth + capoWidth;

    painter.setFont(heading);
    painter.drawText(QRectF(0, 0, width, 34 * unit), Qt::AlignLeft | Qt::AlignVCenter, cover.name);
    // Rows start 14 points below the 34-point heading.
    qreal y = 48 * unit;
    const auto cell = [&](const QFont &font, qreal left, qreal cellWidth, const QString &text) {
        painter.setFont(font);
        const QString shown
            = QFontMetricsF(font, &device).elidedText(text, Qt::ElideRight, cellWidth - 6 * unit);
        painter.drawText(QRectF(left, y, cellWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
    };
    int number = 0;
    for (const SetListCover::Line &line : cover.lines) {
        // A row that would cross the bottom edge moves to a new page; continuation pages start at
        // the top and have no heading.
        if (y + rowHeight > height) {
            device.newPage();
            y = 0;
        }
        cell(bold, 0, numberWidth, QString::number(++number));
        cell(body, numberWidth, titleWidth, line.title);
        cell(key, numberWidth + titleWidth, keyWidth, line.key);
        cell(body, numberWidth + titleWidth + keyWidth, capoWidth,
             line.capo > 0 ? u"capo "_s + QString::number(line.capo) : QString());
        cell(note, noteLeft, width - noteLeft, line.note);
        y += rowHeight;
        // A rule is drawn under each row.
        painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
}

void drawSongs(QPagedPaintDevice &device, const QList<SongRow> &rows,
               const std::optional<SetListCover> &cover, std::optional<Instrument> diagrams)
{
    QPainter painter;
    beginPainting(painter, device);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (cover) {
        drawCover(device, painter, *cover);
        // Songs always start on a page after the cover.
        device.newPage();
    }
    // Measurements use the device's reported width, so songs fit whatever margins the device kept.
    const PdfMeasure measure(device, device.width());
    PdfPageFlow flow(device, painter, device.height());
    for (const SongRow &row : rows) {
        flow.breakPage();
        flow.place(songBlocks(row, measure, diagrams));
    }
    painter.end();
}

} // namespace

QPageLayout songsPageLayout(const QList<SongRow> &rows)
{
    if (rows.isEmpty()) {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(emptyPageMarginMillimetres, emptyPageMarginMillimetres,
                                     emptyPageMarginMillimetres, emptyPageMarginMillimetres),
                           QPageLayout::Millimeter);
    }
    // Pages with songs get 40-point margins on every side.
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(songMarginPoints, songMarginPoints, songMarginPoints, songMarginPoints),
        QPageLayout::Point);
}

void paintSongs(QPagedPaintDevice &device, const QList<SongRow> &rows,
                const std::optional<SetListCover> &cover, std::optional<Instrument> diagrams)
{
    registerEmbeddedFonts();
    // A printer may refuse margins below its hardware minimum; it then keeps its own, and the
    // flow still fits the pages into whatever area the device reports.
    device.setPageLayout(songsPageLayout(rows));
    // An empty list still produces one page, so the document is never blank.
    if (rows.isEmpty())
        drawNothingToPrint(device);
    else
        drawSongs(device, rows, cover, diagrams);
}

QByteArray buildSongsPdf(const QList<SongRow> &rows, const std::optional<SetListCover> &cover,
                         std::optional<Instrument> diagrams)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer writes straight into bytes through this buffer.
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is gone before bytes is returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        writer.setCreator(u"Mirl Chords"_s);
        // Title order: the cover's name, else the single song's title, else "Songs".
        writer.setTitle(cover ? cover->name : (rows.size() == 1 ? rows.first().title : u"Songs"_s));
        paintSongs(writer, rows, cover, diagrams);
    }
    return bytes;
}

} // namespace mirl
