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
constexpr qreal songMarginPoints = 40;
constexpr qreal emptyPageMarginMillimetres = 20;
constexpr qreal emptyPageTextPoints = 12;

void beginPainting(QPainter &painter, QPagedPaintDevice &device)
{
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
    painter.drawText(QRectF(0, 0, device.width(), device.height()), Qt::AlignCenter,
                     u"No songs to print"_s);
    painter.end();
}

void drawSongs(QPagedPaintDevice &device, const QList<SongRow> &rows,
               std::optional<Instrument> diagrams)
{
    QPainter painter;
    beginPainting(painter, device);
    painter.setRenderHint(QPainter::TextAntialiasing);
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
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(songMarginPoints, songMarginPoints, songMarginPoints, songMarginPoints),
        QPageLayout::Point);
}

void paintSongs(QPagedPaintDevice &device, const QList<SongRow> &rows,
                std::optional<Instrument> diagrams)
{
    registerEmbeddedFonts();
    // A printer may refuse margins below its hardware minimum; it then keeps its own, and the
    // flow still fits the pages into whatever area the device reports.
    device.setPageLayout(songsPageLayout(rows));
    if (rows.isEmpty())
        drawNothingToPrint(device);
    else
        drawSongs(device, rows, diagrams);
}

QByteArray buildSongsPdf(const QList<SongRow> &rows, std::optional<Instrument> diagrams)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        writer.setCreator(u"Mirl Chords"_s);
        writer.setTitle(rows.size() == 1 ? rows.first().title : u"Songs"_s);
        paintSongs(writer, rows, diagrams);
    }
    return bytes;
}

} // namespace mirl
