#include "ui/reading/auto_scroller.h"

#include <algorithm>

namespace mirl {

std::optional<qreal> AutoScroller::start(const ScrollGeometry &page, qreal paceSeconds)
{
    // From the top the reading line starts a moment before the middle of the page (the
    // lead-in), not at the very top: the page would stand still for half a page's time.
    const qreal rate = page.content() / paceSeconds;
    const qreal fromTop = std::max(0.0, page.viewport / 2 - rate * leadInSeconds);
    std::optional<qreal> jump;
    if (page.offset >= page.maxOffset - 1) {
        jump = 0;
        m_playhead = fromTop;
    } else if (page.offset > 0) {
        m_playhead = page.offset + page.viewport / 2;
    } else {
        m_playhead = fromTop;
    }
    m_lastTick.reset();
    m_playing = true;
    return jump;
}

void AutoScroller::startWithoutPage()
{
    m_playhead = 0;
    m_lastTick.reset();
    m_playing = true;
}

void AutoScroller::stop()
{
    m_playing = false;
}

std::optional<AutoScroller::Step> AutoScroller::tick(double seconds, const ScrollGeometry &page,
                                                     qreal paceSeconds)
{
    if (!m_playing)
        return std::nullopt;
    if (!m_lastTick) {
        m_lastTick = seconds;
        return std::nullopt;
    }
    const double elapsed = seconds - *m_lastTick;
    m_lastTick = seconds;
    if (page.viewport <= 0)
        return std::nullopt;
    const qreal content = page.content();
    m_playhead = std::min(m_playhead + content / paceSeconds * elapsed, content);
    const bool finished = m_playhead >= content;
    if (finished)
        m_playing = false;
    return Step { m_playhead - page.viewport / 2, finished };
}

void AutoScroller::follow(qreal offset, qreal viewport)
{
    m_playhead = offset + viewport / 2;
    m_lastTick.reset();
}

} // namespace mirl
