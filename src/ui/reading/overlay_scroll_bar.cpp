/*
 * Mirrors the area's hidden vertical bar: range and steps are copied on every range change, values
 * are passed both ways, and the bar is placed again whenever the viewport moves or resizes. The
 * two value connections settle at once because setValue emits valueChanged only when the value
 * actually changes.
 */
#include "ui/reading/overlay_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace mirl {

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea *area)
    : QScrollBar(Qt::Vertical, area), m_area(area), m_viewport(area->viewport())
{
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *inner = area->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &OverlayScrollBar::follow);
    connect(inner, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_viewport->installEventFilter(this);
    follow();
}

void OverlayScrollBar::follow()
{
    const QScrollBar *inner = m_area->verticalScrollBar();
    setRange(inner->minimum(), inner->maximum());
    setPageStep(inner->pageStep());
    setSingleStep(inner->singleStep());
    setValue(inner->value());
    // With nothing to scroll, such as a range of 0 to 0, the bar is hidden.
    setVisible(inner->maximum() > inner->minimum());
    place();
}

void OverlayScrollBar::place()
{
    const QWidget *watched = m_viewport.data();
    if (!watched) // the area was given another viewport, which follows with its own bar
        return;
    const QRect viewport = watched->geometry();
    const int barWidth = sizeHint().width();
    // The bar's right edge meets the viewport's right edge, over the content and as tall as the
    // viewport.
    setGeometry(viewport.right() + 1 - barWidth, viewport.top(), barWidth, viewport.height());
    raise();
}

bool OverlayScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QScrollBar::eventFilter(watched, event);
}

} // namespace mirl
