/*
 * A QLayout that owns its items in a list and places them in wrapping rows. The private arrange()
 * does both the measuring for heightForWidth, with apply false, and the positioning in
 * setGeometry, with apply true, so the two always agree. Because the height depends on the width,
 * the size hints report only the largest single item.
 */
#include "ui/playlists/flow_layout.h"

#include <QWidget>

namespace mirl {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items only; their widgets are left to their parents.
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    // The real height depends on the width, so the hint is just the largest minimum size of any
    // item.
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void FlowLayout::clear()
{
    while (QLayoutItem *item = takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Hiding takes the widget off screen at once, while deleteLater defers its deletion to
            // the event loop.
            widget->deleteLater();
        }
        delete item;
    }
    // Invalidating makes the parent recompute the layout without the removed items.
    invalidate();
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets take no space and do not start a new line.
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        // An item wraps only when it is not first on its line, so an item wider than the rect
        // still gets a line of its own. With a width of 100, a gap of 8 and items 60 wide, the
        // second item starts at x = 68, and 68 + 60 exceeds 100, so it wraps.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Returns the total height used, which is 0 when no items are visible.
    return y + lineHeight - rect.y();
}

} // namespace mirl
