/*
 * Routes pointer input on the song screen to its size, scrolling and fitting controls. eventFilter
 * sees every watched object: any mouse press holds automatic scrolling and any release lets it go.
 * Viewport resizes relayout the sheet, while wheel and touch events go to handleWheel and
 * handleTouch. handleTouch keeps each finger's latest position in m_touches by touch id. One
 * finger drags the sheet or counts taps; a second starts a pinch previewed by the zoom overlay,
 * and when fewer than two fingers remain the pinch's size is applied with an anchor that keeps the
 * pinched spot in place.
 */
#include "ui/reading/song_detail_screen.h"

#include "ui/reading/zoom_overlay.h"

#include <QGuiApplication>
#include <QLineF>
#include <QScrollArea>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <iterator>
#include <utility>

// Pointer input of the song screen: Ctrl+wheel zoom, touch pinch and drag, double tap, and
// holding automatic scrolling while a pointer is down.

namespace mirl {

bool SongDetailScreen::handleWheel(QEvent *event)
{
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Without Ctrl, or with a purely sideways turn, the event goes back unhandled so the scroll
    // area scrolls as usual. A handled event moves the size by exactly one step, whatever its
    // delta.
    if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
        return false;
    // Away from the user enlarges, towards the user shrinks.
    bumpFontSize(wheel->angleDelta().y() > 0 ? 1 : -1);
    return true;
}

bool SongDetailScreen::handleTouch(QEvent *event)
{
    auto *touch = static_cast<QTouchEvent *>(event);
    // Only touch-screen input is handled; touch events from another kind of device go back
    // unhandled, while an event that names no device is handled.
    if (touch->device() && touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    // Whether a pinch ran before this event, so that a pinch started within this same event is not
    // also finished in it.
    const bool hadPinch = m_pinch.isActive();
    for (const QEventPoint &point : touch->points()) {
        switch (point.state()) {
        case QEventPoint::Pressed:
            m_touches[point.id()] = point.position();
            if (isPlaying())
                m_holding = true;
            // A second finger starts a pinch from the first two entries of m_touches. A fitted
            // sheet is first pinned at its fitted size, so the pinch starts from the size on
            // screen, and any drag stops.
            if (m_touches.size() == 2) {
                if (isFitting())
                    setSize(std::nullopt, std::nullopt);
                m_pinch.begin(m_touches.begin()->second, std::next(m_touches.begin())->second,
                              manualFont().value_or(m_fittedFont));
                m_dragFrom.reset();
                // The overlay scales a picture of the viewport around the focal point while the
                // fingers move; the font itself changes only when the pinch ends.
                m_zoomOverlay->begin(m_scroll->viewport()->grab(), m_pinch.focal());
            } else if (m_touches.size() == 1) {
                m_dragFrom = point.position();
                // Two taps close together in time and place switch fitting.
                const double now = double(m_clock.nsecsElapsed()) / 1e9;
                const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
                // With a 400 ms double-click interval, for example, taps 0.3 s and 25 px apart
                // toggle fitting. Taps 0.5 s apart, or 40 px or more apart, just make the second
                // tap the new first one.
                if (m_lastTapSeconds >= 0 && (now - m_lastTapSeconds) * 1000 <= interval
                    && QLineF(m_lastTapAt, point.position()).length() < 40) {
                    // Clearing the time keeps a third quick tap from counting as another double
                    // tap.
                    m_lastTapSeconds = -1;
                    toggleAutoFit();
                } else {
                    m_lastTapSeconds = now;
                    m_lastTapAt = point.position();
                }
            }
            break;
        case QEventPoint::Updated:
            m_touches[point.id()] = point.position();
            if (!m_pinch.isActive() && m_dragFrom && m_touches.size() == 1) {
                // The drag moves by the change since the last update: a finger moving 30 px down
                // lowers the offset by 30, so the sheet follows the finger.
                const qreal dy = point.position().y() - m_dragFrom->y();
                m_dragFrom = point.position();
                jumpTo(m_offset - dy);
            }
            break;
        case QEventPoint::Released:
        // A stationary finger keeps its entry; released and unknown points are dropped from
        // m_touches.
        case QEventPoint::Unknown:
        case QEventPoint::Stationary:
            if (point.state() != QEventPoint::Stationary)
                m_touches.erase(point.id());
            break;
        }
    }
    if (event->type() == QEvent::TouchCancel)
        m_touches.clear();

    // While a pinch runs, each event updates the preview zoom from the first two fingers.
    if (m_pinch.isActive() && m_touches.size() >= 2) {
        m_zoomOverlay->setZoom(
            m_pinch.update(m_touches.begin()->second, std::next(m_touches.begin())->second));
    }
    if (hadPinch && m_pinch.isActive() && m_touches.size() < 2) {
        const QPointF focal = m_pinch.focal();
        m_zoomOverlay->end();
        if (const auto size = m_pinch.finish()) {
            // The anchor records the focal point as a fraction of the whole sheet, plus its height
            // in the viewport, so the spot under the fingers stays there after relayout. For
            // example, offset 300, focal y 200, extent 1500 and viewport 500 give 0.25 and 200.
            m_zoomAnchor = std::make_pair(
                (m_offset + focal.y()) / (maxScrollExtent() + viewportHeight()), focal.y());
            setSize(*size, std::nullopt);
        }
    }
    // Once every finger is up, the drag ends and automatic scrolling is released.
    if (m_touches.empty()) {
        m_dragFrom.reset();
        releasePointer();
    }
    // Touch-screen events are consumed even when they change nothing.
    return true;
}

bool SongDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Any pointer going down on the song holds automatic scrolling until it goes up.
    if (event->type() == QEvent::MouseButtonPress && isPlaying())
        m_holding = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        releasePointer();

    // Only the viewport's own events are routed; a resize relayouts the sheet and is still passed
    // on.
    if (watched == m_scroll->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            relayout();
            break;
        case QEvent::Wheel:
            return handleWheel(event);
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return handleTouch(event);
        default:
            break;
        }
        return false;
    }
    return false;
}

} // namespace mirl
