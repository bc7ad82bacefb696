#include "ui/reading/auto_scroller.h"

#include <gtest/gtest.h>

namespace mirl {
namespace {

// A song of 1,000 px in a 400 px window, played in 100 s: the reading line travels 10 px a
// second, the page 600 px at most.
constexpr ScrollGeometry top { 0, 600, 400 };
constexpr qreal pace = 100;

TEST(AutoScrollerTest, FromTheTopTheLineStartsALeadInBeforeTheMiddleAndSweepsTheSongAtItsPace)
{
    AutoScroller scroller;
    EXPECT_EQ(scroller.start(top, pace), std::nullopt);
    EXPECT_TRUE(scroller.isPlaying());
    EXPECT_DOUBLE_EQ(scroller.playhead(), 200 - 10 * AutoScroller::leadInSeconds);

    // The first tick only notes the time.
    EXPECT_EQ(scroller.tick(5.0, top, pace), std::nullopt);
    auto step = scroller.tick(7.0, top, pace);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(scroller.playhead(), 210);
    EXPECT_DOUBLE_EQ(step->offset, 10);
    EXPECT_FALSE(step->finished);

    // The line stops at the end of the song, and so does playing.
    step = scroller.tick(1000.0, { 10, 600, 400 }, pace);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(scroller.playhead(), 1000);
    EXPECT_DOUBLE_EQ(step->offset, 800);
    EXPECT_TRUE(step->finished);
    EXPECT_FALSE(scroller.isPlaying());
    EXPECT_EQ(scroller.tick(1001.0, top, pace), std::nullopt);
}

TEST(AutoScrollerTest, StartsWhereTheReaderIsAndOverAgainFromTheEnd)
{
    AutoScroller scroller;
    EXPECT_EQ(scroller.start({ 300, 600, 400 }, pace), std::nullopt);
    EXPECT_DOUBLE_EQ(scroller.playhead(), 500);

    scroller.stop();
    EXPECT_EQ(scroller.start({ 600, 600, 400 }, pace), 0.0);
    EXPECT_DOUBLE_EQ(scroller.playhead(), 190);

    AutoScroller waiting;
    waiting.startWithoutPage();
    EXPECT_TRUE(waiting.isPlaying());
    EXPECT_DOUBLE_EQ(waiting.playhead(), 0);
}

TEST(AutoScrollerTest, APageMovedByTheReaderIsFollowedWithoutAJump)
{
    AutoScroller scroller;
    scroller.start(top, pace);
    scroller.tick(0.0, top, pace);
    scroller.follow(300, 400);
    EXPECT_DOUBLE_EQ(scroller.playhead(), 500);
    // The clock starts again: the time the page was held does not count.
    EXPECT_EQ(scroller.tick(50.0, { 300, 600, 400 }, pace), std::nullopt);
    const auto step = scroller.tick(51.0, { 300, 600, 400 }, pace);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(step->offset, 310);
    // Without a visible page nothing moves.
    EXPECT_EQ(scroller.tick(52.0, { 310, 600, 0 }, pace), std::nullopt);
}

} // namespace
} // namespace mirl
