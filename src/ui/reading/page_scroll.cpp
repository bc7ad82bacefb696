/*
 * Moves the song page through the area's vertical scroll bar, driven three ways: a
 * QVariantAnimation for gliding steps, a frame ticker that feeds AutoScroller while playing, and
 * the reader's own moves, which arrive as bar signals. Moves made by this code go through
 * applyOffset, which clamps to the extent and sets m_settingBar so onBarMoved can tell them from
 * the reader's. m_offset holds the exact position and the bar holds it rounded. While playing, a
 * move by the reader or a step is passed to the scroller with follow so playing goes on from
 * there. Between hold and release, ticks do nothing.
 */
#include "ui/reading/page_scroll.h"

#include "ui/reading/frame_ticker.h"

#include <QEasingCurve>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace mirl {

PageScroll::PageScroll(QScrollArea *area, std::function<bool()> hasPage, QObject *parent)
    : QObject(parent),
      m_area(area),
      m_hasPage(std::move(hasPage)),
      m_animation(new QVariantAnimation(this))
{
    // Started once, so tick always gets seconds since construction on one monotonic time base.
    m_clock.start();
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyOffset(value.toDouble()); });
    // Elapsed nanoseconds become seconds, e.g. 2,500,000,000 ns gives 2.5.
    m_ticker = new FrameTicker([this] { tick(double(m_clock.nsecsElapsed()) / 1e9); }, this);

    QScrollBar *bar = m_area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PageScroll::onBarMoved);
    // A new range means the content or viewport height changed, so scrollability is checked again
    // and moved is sent even if the value stayed.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        updateScrollable();
        emit moved();
    });
}

PageScroll::~PageScroll()
{
    m_ticker->stop();
    m_animation->stop();
}

bool PageScroll::hasPosition() const
{
    return m_hasPage();
}

qreal PageScroll::maxExtent() const
{
    if (!hasPosition())
        return 0;
    // Content height minus viewport height, never below 0: a 1200 px page in an 800 px viewport
    // gives 400, and a 600 px page gives 0.
    return std::max(0.0, qreal(m_area->widget()->height()) - viewportHeight());
}

qreal PageScroll::viewportHeight() const
{
    return m_area->viewport()->height();
}

qreal PageScroll::pageStep() const
{
    // 0.85 leaves part of the previous view on screen after a step, e.g. an 800 px viewport steps
    // 680 px.
    return hasPosition() ? 0.85 * viewportHeight() : 0;
}

bool PageScroll::atEdge(bool forward) const
{
    if (!hasPosition())
        return false;
    // A step that is still gliding counts where it will stop.
    const qreal offset = m_animation->state() == QAbstractAnimation::Running
        ? m_animation->endValue().toDouble()
        : m_offset;
    // One pixel of slack because the bar holds whole pixels: with an extent of 400, an offset of
    // 399.4 already counts as the end.
    return forward ? offset >= maxExtent() - 1 : offset <= 1;
}

void PageScroll::updateScrollable()
{
    // An extent under half a pixel rounds to a bar range of 0, so it counts as not scrollable.
    const bool scrollable = maxExtent() > 0.5;
    if (scrollable != m_scrollable) {
        m_scrollable = scrollable;
        emit stateChanged();
    }
}

void PageScroll::applyOffset(qreal offset)
{
    // Keeps m_offset within [0, maxExtent] whatever the caller or the animation passes; without a
    // page the extent is 0, so the offset becomes 0.
    m_offset = std::clamp(offset, 0.0, maxExtent());
    m_settingBar = true;
    // If the value changes, valueChanged reaches onBarMoved during this call, while the flag is
    // set.
    m_area->verticalScrollBar()->setValue(int(std::lround(m_offset)));
    m_settingBar = false;
}

void PageScroll::onBarMoved(int value)
{
    if (!m_settingBar) {
        // The reader moved the page (wheel, scroll bar): the glide gives way, and playing goes
        // on from there instead of snapping back.
        m_animation->stop();
        // The bar's whole-pixel value replaces the offset, dropping any fraction.
        m_offset = value;
        // While held, follow waits for release, which follows from wherever the page ends up.
        if (isPlaying() && !m_holding) {
            m_scroller.follow(value, viewportHeight());
            emit playheadMoved();
        }
    }
    emit moved();
}

void PageScroll::jumpTo(qreal offset)
{
    m_animation->stop();
    applyOffset(offset);
}

void PageScroll::animateTo(qreal offset)
{
    m_animation->stop();
    // A duration of 0 or less turns every glide into a jump.
    if (m_animationMs <= 0) {
        applyOffset(offset);
        return;
    }
    // Starts from m_offset, which a running glide keeps current, so a restarted glide goes on from
    // where the page is.
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(offset);
    m_animation->setDuration(m_animationMs);
    m_animation->start();
}

void PageScroll::scrollBy(qreal delta)
{
    if (!hasPosition())
        return;
    const qreal target = std::clamp(m_offset + delta, 0.0, maxExtent());
    // While playing a glide would not last: each tick stops the animation before applying its
    // step.
    if (isPlaying()) {
        jumpTo(target);
        m_scroller.follow(target, viewportHeight());
    } else {
        animateTo(target);
    }
}

void PageScroll::scrollToTop()
{
    // A delta of minus the offset lands at 0.
    scrollBy(-m_offset);
}

void PageScroll::scrollToBottom()
{
    scrollBy(maxExtent() - m_offset);
}

void PageScroll::followTo(qreal offset)
{
    m_scroller.follow(offset, viewportHeight());
}

qreal PageScroll::paceSeconds() const
{
    // The first pace that is set wins: with no preview, saved 180 and sheet 240, the pace is 180.
    return m_previewPace.value_or(m_savedPace.value_or(m_sheetPace.value_or(defaultPaceSeconds)));
}

ScrollGeometry PageScroll::geometry() const
{
    return { m_offset, maxExtent(), viewportHeight() };
}

void PageScroll::start()
{
    if (isPlaying())
        return;
    if (!hasPosition())
        m_scroller.startWithoutPage();
    else if (const auto jump = m_scroller.start(geometry(), paceSeconds()))
        jumpTo(*jump);
    // With the ticker off the scroller still plays, but tick must then be called from outside.
    if (m_tickerEnabled)
        m_ticker->start();
    emit stateChanged();
    emit playheadMoved();
}

void PageScroll::stop()
{
    if (!isPlaying())
        return;
    m_scroller.stop();
    m_ticker->stop();
    emit stateChanged();
    emit playheadMoved();
}

void PageScroll::toggle()
{
    if (isPlaying())
        stop();
    else
        start();
}

void PageScroll::setTickerEnabled(bool enabled)
{
    m_tickerEnabled = enabled;
    if (!enabled)
        m_ticker->stop();
    else if (isPlaying())
        m_ticker->start();
}

void PageScroll::tick(double seconds)
{
    // While held the page stays where the reader has it; without a page there is nothing to move.
    if (m_holding || !hasPosition())
        return;
    const auto step = m_scroller.tick(seconds, geometry(), paceSeconds());
    if (!step)
        return;
    emit playheadMoved();
    // Stopped so a glide still running cannot overwrite the step.
    m_animation->stop();
    applyOffset(step->offset);
    // The scroller reports the end of the sweep; the ticker stops and listeners read isPlaying
    // again.
    if (step->finished) {
        m_ticker->stop();
        emit stateChanged();
        emit playheadMoved();
    }
}

void PageScroll::hold()
{
    // Only while playing, so a press while stopped leaves release with nothing to do.
    if (isPlaying())
        m_holding = true;
}

void PageScroll::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_scroller.follow(m_offset, viewportHeight());
}

} // namespace mirl
