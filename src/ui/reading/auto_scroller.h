#pragma once

#include <QtGlobal>

#include <optional>

namespace mirl {

// Where the page stands: its offset, how far it can go, and the visible height.
struct ScrollGeometry
{
    qreal offset = 0;
    qreal maxOffset = 0;
    qreal viewport = 0;

    // The whole content, the distance the reading line travels in one play.
    qreal content() const { return maxOffset + viewport; }
};

// The reading line of automatic scrolling: it sweeps the whole song (the content's height) in
// the song's pace, and the page follows it with the line in the middle. A plain value driven
// by a monotonic clock, so it is tested without a screen or a timer.
class AutoScroller
{
public:
    // From the top, playing starts this many seconds of travel before the reading line reaches
    // the middle of the page: the page moves almost at once instead of after half a page.
    static constexpr qreal leadInSeconds = 1;

    bool isPlaying() const { return m_playing; }
    qreal playhead() const { return m_playhead; }

    // Starts where the reader is: mid-song from the middle of the page, at the top a lead-in
    // before it, at the end over again from the top. Gives the offset to jump to when the page
    // must move first (from the end back to the top).
    std::optional<qreal> start(const ScrollGeometry &page, qreal paceSeconds);
    // Starts without a page to scroll (not laid out yet): the line waits at the top.
    void startWithoutPage();
    void stop();

    struct Step
    {
        // Where the page goes to keep the line in the middle.
        qreal offset = 0;
        // The line reached the end of the song: playing stopped.
        bool finished = false;
    };
    // Moves the line to the clock's `seconds`. Nothing moves on the first tick after a start
    // or a jump (it only notes the time), nor without a visible page.
    std::optional<Step> tick(double seconds, const ScrollGeometry &page, qreal paceSeconds);

    // The reader moved the page (wheel, scroll bar, keys, a pinch, letting go of it): the line
    // goes on from the middle of the page at `offset`, and the clock starts again there.
    void follow(qreal offset, qreal viewport);

private:
    bool m_playing = false;
    qreal m_playhead = 0;
    std::optional<double> m_lastTick;
};

} // namespace mirl
