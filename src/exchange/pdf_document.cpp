#include "exchange/pdf_document.h"

#include "exchange/embedded_fonts.h"
#include "exchange/pdf_page_flow.h"
#include "exchange/pdf_song_blocks.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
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

void beginPainting(QPainter &painter, QPdfWriter &writer)
{
    if (!painter.begin(&writer))
        throw std::runtime_error("Cannot start the PDF document");
}

void drawNothingToPrint(QPdfWriter &writer)
{
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(emptyPageMarginMillimetres, emptyPageMarginMillimetres,
                              emptyPageMarginMillimetres, emptyPageMarginMillimetres),
                    QPageLayout::Millimeter));
    QPainter painter;
    beginPainting(painter, writer);
    QFont font(notoSansFamily.toString());
    font.setPointSizeF(emptyPageTextPoints);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
                     u"No songs to print"_s);
    painter.end();
}

void drawSongs(QPdfWriter &writer, const QList<SongRow> &rows)
{
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(songMarginPoints, songMarginPoints, songMarginPoints, songMarginPoints),
        QPageLayout::Point));
    QPainter painter;
    beginPainting(painter, writer);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const PdfMeasure measure(writer, writer.width());
    PdfPageFlow flow(writer, painter, writer.height());
    for (const SongRow &row : rows) {
        flow.breakPage();
        flow.place(songBlocks(row, measure));
    }
    painter.end();
}

} // namespace

QByteArray buildSongsPdf(const QList<SongRow> &rows)
{
    registerEmbeddedFonts();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        writer.setCreator(u"Mirl Chords"_s);
        writer.setTitle(rows.size() == 1 ? rows.first().title : u"Songs"_s);
        if (rows.isEmpty())
            drawNothingToPrint(writer);
        else
            drawSongs(writer, rows);
    }
    return bytes;
}

} // namespace mirl
