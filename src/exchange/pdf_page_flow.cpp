/*
 * PdfMeasure turns point sizes into device units from the device's vertical logical DPI and keeps
 * one QFontMetricsF per text style. PdfPageFlow holds a running y and a flag telling whether
 * anything is drawn on the current page. Blocks are placed in call order, and the flow calls
 * newPage on the device when a drawn block would pass contentHeight. The painter must already be
 * painting on the same device that was given to the flow. The flow never ends painting itself.
 */
#include "exchange/pdf_page_flow.h"

#include "exchange/embedded_fonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

namespace mirl {

namespace {
constexpr qreal pointsPerInch = 72.0;
}

// Device units per point: at 1200 dpi one point is 1200 / 72 ≈ 16.7 units, so pt(11) ≈ 183.
PdfMeasure::PdfMeasure(QPaintDevice &device, qreal contentWidth)
    : m_device(device),
      m_unitsPerPoint(device.logicalDpiY() / pointsPerInch),
      m_contentWidth(contentWidth)
{ }

PdfMeasure PdfMeasure::narrower(qreal inset) const
{
    // Clamped at zero, so an inset wider than the content never gives a negative width.
    return PdfMeasure(m_device, std::max(0.0, m_contentWidth - inset));
}

QFont PdfMeasure::font(const PdfTextStyle &style) const
{
    QFont font((style.mono ? notoSansMonoFamily : notoSansFamily).toString());
    font.setPointSizeF(style.pointSize);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const QFontMetricsF &PdfMeasure::metrics(const PdfTextStyle &style) const
{
    // Colour is not part of the key because it does not change metrics, so styles that differ only
    // in colour share one entry.
    const auto key = std::make_tuple(style.pointSize, style.bold, style.italic, style.mono);
    auto found = m_metrics.find(key);
    if (found == m_metrics.end())
        found = m_metrics.emplace(key, QFontMetricsF(font(style), &m_device)).first;
    return found->second;
}

qreal PdfMeasure::width(const PdfTextStyle &style, const QString &text) const
{
    return metrics(style).horizontalAdvance(text);
}

qreal PdfMeasure::lineHeight(const PdfTextStyle &style) const
{
    return metrics(style).height();
}

qreal PdfMeasure::ascent(const PdfTextStyle &style) const
{
    return metrics(style).ascent();
}

PdfPageFlow::PdfPageFlow(QPagedPaintDevice &device, QPainter &painter, qreal contentHeight)
    : m_device(device), m_painter(painter), m_contentHeight(contentHeight)
{ }

void PdfPageFlow::place(const PdfBlock &block)
{
    if (block.pageBreak) {
        breakPage();
        return;
    }
    // A gap is dropped on an empty page. Elsewhere it moves y by its full size, even past the
    // bottom, and then the next drawn block starts a new page.
    if (!block.draw) {
        if (!m_pageEmpty)
            m_y += block.spaceAbove + block.height + block.spaceBelow;
        return;
    }
    qreal top = topOf(block);
    // Only a page that already holds something is broken. A block taller than the page is drawn at
    // the top of an empty page and runs past its bottom.
    if (!m_pageEmpty && top + block.height > m_contentHeight) {
        startNewPage();
        top = 0;
    }
    // Save and restore keep the pen and font set by a block's closure from carrying over into the
    // next block.
    m_painter.save();
    block.draw(m_painter, QPointF(0, top));
    m_painter.restore();
    // Only spaceBelow is added here; the next block's spaceAbove is added later by topOf.
    m_y = top + block.height + block.spaceBelow;
    m_pageEmpty = false;
}

void PdfPageFlow::place(const QList<PdfBlock> &blocks)
{
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const PdfBlock &block = blocks.at(i);
        // Look-ahead for a heading, done only inside this list. If the heading and the block after
        // it do not both fit, the page is broken first. For example, with contentHeight 1000 and y
        // 900, a heading of 50 with spaceBelow 10 followed by a block of 60 gives a bottom of
        // 1020, so a new page starts.
        if (block.keepWithNext && block.draw && !m_pageEmpty && i + 1 < blocks.size()) {
            const PdfBlock &next = blocks.at(i + 1);
            const qreal bottom
                = topOf(block) + block.height + block.spaceBelow + next.spaceAbove + next.height;
            if (bottom > m_contentHeight)
                startNewPage();
        }
        place(block);
    }
}

qreal PdfPageFlow::topOf(const PdfBlock &block) const
{
    // On an empty page y is 0 and spaceAbove is dropped.
    return m_pageEmpty ? m_y : m_y + block.spaceAbove;
}

void PdfPageFlow::breakPage()
{
    if (!m_pageEmpty)
        startNewPage();
}

void PdfPageFlow::startNewPage()
{
    m_device.newPage();
    m_y = 0;
    m_pageEmpty = true;
}

} // namespace mirl
