#pragma once

#include "ui/reading/pinch_zoom.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

#include <functional>
#include <map>
#include <optional>

class QScrollArea;
class QWidget;

namespace mirl {

class PageScroll;
class ZoomOverlay;

// What the pointers change on the sheet they zoom.
struct SheetZoom
{
    // The font size the sheet is drawn at, and whether it is fitted to the window.
    std::function<qreal()> font;
    std::function<bool()> fitting;
    // Fitting off at the size and columns fitted, so a pinch zooms from there.
    std::function<void()> keepFittedSize;
    std::function<void(qreal font)> setFont;
    std::function<void(int step)> bumpFont;
    std::function<void()> toggleFit;
};

// Pointer input on the song's page: Ctrl+wheel zoom, a touch drag, a two-finger pinch (the page
// drawn scaled while the fingers move, the font size chosen when they lift, the line under the
// fingers kept in place), a double tap that switches fitting, and any pointer down holding
// automatic scrolling until it goes up.
class PagePointers : public QObject
{
    Q_OBJECT

public:
    PagePointers(QScrollArea *area, PageScroll &scroll, SheetZoom zoom, qreal minFont,
                 qreal maxFont, QObject *parent);

    // Presses on `widget` (a view inside the page) hold playing too.
    void watch(QWidget *widget);
    bool isPinching() const { return m_pinch.isActive(); }

    // After-layout hook, with the page's new height: after a pinch changed the size, the line
    // that was under the fingers goes back under them.
    void pageLaidOut(qreal height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onWheel(QEvent *event);
    bool onTouch(QEvent *event);
    void onPress(QPointF position);
    void endPinch();

    QScrollArea *m_area;
    // Kept apart from the area: while the screen is taken down, the viewport still sends events
    // after the area has stopped being a scroll area.
    QWidget *m_viewport;
    PageScroll &m_scroll;
    SheetZoom m_zoom;
    ZoomOverlay *m_overlay;
    PinchZoom m_pinch;
    std::map<int, QPointF> m_touches;
    // (fraction of the content, y in the viewport) of the pinch's centre.
    std::optional<std::pair<qreal, qreal>> m_anchor;
    std::optional<QPointF> m_dragFrom;
    QElapsedTimer m_clock;
    double m_lastTapSeconds = -1;
    QPointF m_lastTapAt;
};

} // namespace mirl
