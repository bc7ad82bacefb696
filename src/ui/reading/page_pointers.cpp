/*
 * Turns pointer input on the song page into scrolling and zooming: Ctrl with the wheel steps the
 * font, one finger drags the page, a double tap toggles fitting and two fingers pinch. During a
 * pinch the overlay scales a snapshot of the viewport; at its end the pinched font size is applied
 * and the line under the fingers is kept as a fraction of the content, so pageLaidOut can scroll
 * back to it once the new layout's height is known. Any press holds automatic scrolling until it
 * is released.
 */
#include "ui/reading/page_pointers.h"

#include "ui/reading/page_scroll.h"
#include "ui/reading/zoom_overlay.h"

#include <QGuiApplication>
#include <QLineF>
#include <QScrollArea>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <utility>

namespace mirl {

PagePointers::PagePointers(QScrollArea *area, PageScroll &scroll, SheetZoom zoom, qreal minFont,
                           qreal maxFont, QObject *parent)
    : QObject(parent),
      m_area(area),
      m_viewport(area->viewport()),
      m_scroll(scroll),
      m_zoom(std::move(zoom)),
      m_overlay(new ZoomOverlay(area)),
      m_pinch(minFont, maxFont)
{
    // The clock times the gap between two taps.
    m_clock.start();
    // The viewport must accept touch events to receive them as touches.
    m_viewport->setAttribute(Qt::WA_AcceptTouchEvents);
    m_viewport->installEventFilter(this);
}

void PagePointers::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

void PagePointers::pageLaidOut(qreal height)
{
    // Acts only once after a pinch has set an anchor, and only when the page has a position.
    if (!m_anchor || !m_scroll.hasPosition())
        return;
    const auto [fraction, y] = *m_anchor;
    m_anchor.reset();
    // For example fraction 0.5, finger at 200, new height 3000 and an 800 viewport give 1300,
    // clamped to between 0 and 2200.
    const qreal offset
        = std::clamp(fraction * height - y, 0.0, std::max(height - m_scroll.viewportHeight(), 0.0));
    m_scroll.jumpTo(offset);
    m_scroll.followTo(offset);
}

bool PagePointers::eventFilter(QObject *watched, QEvent *event)
{
    // Any pointer going down on the song holds automatic scrolling until it goes up.
    if (event->type() == QEvent::MouseButtonPress)
        m_scroll.hold();
    else if (event->type() == QEvent::MouseButtonRelease)
        m_scroll.release();

    // The hold and release above apply to every watched widget; wheel and touch are handled only
    // on the viewport.
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::Wheel:
        return onWheel(event);
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return onTouch(event);
    default:
        return false;
    }
}

bool PagePointers::onWheel(QEvent *event)
{
    auto *wheel = static_cast<QWheelEvent *>(event);
    // A plain wheel, or one with no vertical turn, passes on and scrolls as usual.
    if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
        return false;
    // Away from the user enlarges, towards the user shrinks.
    m_zoom.bumpFont(wheel->angleDelta().y() > 0 ? 1 : -1);
    return true;
}

void PagePointers::onPress(QPointF position)
{
    m_scroll.hold();
    if (m_touches.size() == 2) {
        // Fitting gives way to the size now shown, so the pinch starts from the font the reader
        // sees.
        if (m_zoom.fitting())
            m_zoom.keepFittedSize();
        m_pinch.begin(m_touches.begin()->second, std::next(m_touches.begin())->second,
                      m_zoom.font());
        // A second finger ends the drag.
        m_dragFrom.reset();
        m_overlay->begin(m_viewport->grab(), m_pinch.focal());
    } else if (m_touches.size() == 1) {
        m_dragFrom = position;
        // Two taps close together in time and place switch fitting.
        const double now = double(m_clock.nsecsElapsed()) / 1e9;
        const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // The interval is in milliseconds: taps 0.3 s and 25 pixels apart under a 500 ms interval
        // toggle fitting; the reset to -1 keeps a third tap from toggling again.
        if (m_lastTapSeconds >= 0 && (now - m_lastTapSeconds) * 1000 <= interval
            && QLineF(m_lastTapAt, position).length() < 40) {
            m_lastTapSeconds = -1;
            m_zoom.toggleFit();
        } else {
            m_lastTapSeconds = now;
            m_lastTapAt = position;
        }
    }
}

bool PagePointers::onTouch(QEvent *event)
{
    auto *touch = static_cast<QTouchEvent *>(event);
    // Touches from devices other than a touch screen are left to other handlers; a touch with no
    // device is handled.
    if (touch->device() && touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    const bool hadPinch = m_pinch.isActive();
    for (const QEventPoint &point : touch->points()) {
        switch (point.state()) {
        case QEventPoint::Pressed:
            m_touches[point.id()] = point.position();
            onPress(point.position());
            break;
        case QEventPoint::Updated:
            m_touches[point.id()] = point.position();
            // The page moves with the finger: dragging 30 pixels down lowers the offset by 30.
            if (!m_pinch.isActive() && m_dragFrom && m_touches.size() == 1) {
                const qreal dy = point.position().y() - m_dragFrom->y();
                m_dragFrom = point.position();
                m_scroll.jumpTo(m_scroll.offset() - dy);
            }
            break;
        case QEventPoint::Released:
        case QEventPoint::Unknown:
            m_touches.erase(point.id());
            break;
        case QEventPoint::Stationary:
            break;
        }
    }
    // A cancelled touch sequence drops every tracked point.
    if (event->type() == QEvent::TouchCancel)
        m_touches.clear();

    if (m_pinch.isActive() && m_touches.size() >= 2) {
        m_overlay->setZoom(
            m_pinch.update(m_touches.begin()->second, std::next(m_touches.begin())->second));
    }
    // The pinch ends when fewer than two fingers remain, and only if it was already active before
    // this event.
    if (hadPinch && m_pinch.isActive() && m_touches.size() < 2)
        endPinch();
    if (m_touches.empty()) {
        m_dragFrom.reset();
        m_scroll.release();
    }
    // Touch events on the viewport are always consumed.
    return true;
}

void PagePointers::endPinch()
{
    const QPointF focal = m_pinch.focal();
    m_overlay->end();
    // When finish yields no size, neither the font nor the anchor changes.
    if (const auto size = m_pinch.finish()) {
        // The anchor is the focal line's share of the whole content: offset 600, focal y 200,
        // maximum 2200 and viewport 800 give 800 / 3000, about 0.27.
        m_anchor = std::make_pair((m_scroll.offset() + focal.y())
                                      / (m_scroll.maxExtent() + m_scroll.viewportHeight()),
                                  focal.y());
        m_zoom.setFont(*size);
    }
}

} // namespace mirl
