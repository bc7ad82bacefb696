#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <map>
#include <tuple>
#include <utility>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;

namespace mirl {

// One text style of the print-out: Noto Sans at a size in points, regular or bold, in one
// colour.
struct PdfTextStyle
{
    qreal pointSize = 11;
    bool bold = false;
    QColor colour = Qt::black;
    bool italic = false;
    bool mono = false; // Noto Sans Mono: tab blocks, whose columns must line up
};

// Converts points to the units of the paged device (a PDF writer or a printer) and makes fonts
// and measurements for it. Everything the song blocks compute is in device units of that device.
class PdfMeasure
{
public:
    PdfMeasure(QPaintDevice &device, qreal contentWidth);

    qreal pt(qreal points) const { return points * m_unitsPerPoint; }
    qreal contentWidth() const { return m_contentWidth; }
    // The same device with a content width smaller by `inset` (device units).
    PdfMeasure narrower(qreal inset) const;
    const QPaintDevice *device() const { return &m_device; }

    QFont font(const PdfTextStyle &style) const;
    qreal width(const PdfTextStyle &style, const QString &text) const;
    // Height of one line of text in the style (ascent plus descent).
    qreal lineHeight(const PdfTextStyle &style) const;
    qreal ascent(const PdfTextStyle &style) const;

private:
    // Metrics are made once per style: resolving a font is far slower than measuring.
    const QFontMetricsF &metrics(const PdfTextStyle &style) const;

    QPaintDevice &m_device;
    qreal m_unitsPerPoint;
    qreal m_contentWidth;
    mutable std::map<std::tuple<qreal, bool, bool, bool>, QFontMetricsF> m_metrics;
};

// A piece of a page that is never split: a title, one visual row of a line, a comment box, a
// gap. Heights and spaces are in device units; a block without `draw` is a gap.
struct PdfBlock
{
    qreal spaceAbove = 0;
    qreal height = 0;
    qreal spaceBelow = 0;
    std::function<void(QPainter &, QPointF topLeft)> draw;
    // A heading: it moves to the next page rather than end a page without the block after it.
    bool keepWithNext = false;
    // The sheet asks for a new page here ({new_page}, or a column break in one column).
    bool pageBreak = false;

    static PdfBlock gap(qreal height) { return PdfBlock { 0, height, 0, {}, false }; }
    static PdfBlock newPage()
    {
        PdfBlock block;
        block.pageBreak = true;
        return block;
    }
};

// Places blocks top to bottom over as many pages as needed. A block that does not fit below
// the last one starts a new page; the space above a block and plain gaps are dropped at the
// top of a page, so no page begins with empty space.
class PdfPageFlow
{
public:
    PdfPageFlow(QPagedPaintDevice &device, QPainter &painter, qreal contentHeight);

    void place(const PdfBlock &block);
    // Places the blocks in order, keeping each heading on the page of the block after it.
    void place(const QList<PdfBlock> &blocks);
    // Starts a new page unless nothing has been drawn on the current one.
    void breakPage();

private:
    void startNewPage();
    qreal topOf(const PdfBlock &block) const;

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    qreal m_contentHeight;
    qreal m_y = 0;
    bool m_pageEmpty = true;
};

} // namespace mirl
