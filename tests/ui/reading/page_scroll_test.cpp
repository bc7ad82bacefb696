/*
 * Tests PageScroll on the shared test page, a page 1000 high in a viewport 200 high, so the scroll
 * range is 1000 − 200 = 800 and a page step is 0.85 × 200 = 170. Each test gets a fresh scroll
 * with its ticker off and no animation. Offsets land at once unless a test sets a duration, and
 * time passes only through the seconds a test hands to tick(). The tests cover no laid-out page,
 * stepping and glides, playing with holds and reader moves, and which pace wins.
 */
#include "page_test_area.h"
#include "ui/reading/page_scroll.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>

namespace mirl {
namespace {

class PageScrollTest : public ::testing::Test
{
protected:
    PageScrollTest()
    {
        scroll.setTickerEnabled(false);
        scroll.setAnimationMs(0);
        // The range is read once here, which is why the second test finds isScrollable() true
        // without any other call.
        scroll.updateScrollable();
    }

    test::PageTestArea page;
    // Members are built in declaration order, so page and its area exist before scroll takes them.
    // The lambda reads page.laidOut live, so a test can flip it after construction.
    PageScroll scroll { page.area.get(), [this] { return page.laidOut; }, nullptr };
};

TEST_F(PageScrollTest, WithoutALaidOutPageNothingMoves)
{
    page.laidOut = false;
    EXPECT_FALSE(scroll.hasPosition());
    EXPECT_EQ(scroll.maxExtent(), 0);
    EXPECT_EQ(scroll.pageStep(), 0);
    scroll.scrollBy(100);
    EXPECT_EQ(scroll.offset(), 0);
    EXPECT_FALSE(scroll.atEdge(true));
    // Playing waits at the top until there is a page.
    scroll.start();
    EXPECT_TRUE(scroll.isPlaying());
    // With no laid-out page there is nothing to sweep, so the ticks below leave the playhead at 0
    // while playing stays on.
    EXPECT_EQ(scroll.playhead(), 0);
    scroll.tick(1);
    scroll.tick(2);
    EXPECT_EQ(scroll.playhead(), 0);
}

TEST_F(PageScrollTest, StepsStayOnThePageAndAGlideCountsWhereItStops)
{
    // 1000 page height minus 200 viewport height.
    EXPECT_EQ(scroll.maxExtent(), 800);
    EXPECT_EQ(scroll.pageStep(), 0.85 * 200);
    EXPECT_TRUE(scroll.isScrollable());
    scroll.scrollBy(-50);
    EXPECT_EQ(scroll.offset(), 0);
    EXPECT_TRUE(scroll.atEdge(false));
    scroll.scrollToBottom();
    EXPECT_EQ(scroll.offset(), 800);
    EXPECT_EQ(page.area->verticalScrollBar()->value(), 800);
    EXPECT_TRUE(scroll.atEdge(true));
    scroll.scrollToTop();
    EXPECT_EQ(scroll.offset(), 0);

    // A glide under way already stands where it goes.
    scroll.setAnimationMs(10000);
    // A 10 s glide toward 799.5 has hardly moved, yet atEdge already judges by the glide's target.
    scroll.scrollBy(799.5);
    EXPECT_LT(scroll.offset(), 799);
    EXPECT_TRUE(scroll.atEdge(true));
    // The reader taking the scroll bar stops the glide there.
    page.area->verticalScrollBar()->setValue(300);
    EXPECT_EQ(scroll.offset(), 300);
    EXPECT_FALSE(scroll.atEdge(true));
}

TEST_F(PageScrollTest, PlayingSweepsThePageHoldsWhileAPointerIsDownAndFollowsTheReader)
{
    // The spy counts stateChanged: once for start below, once when the end of the page stops
    // playing.
    QSignalSpy state(&scroll, &PageScroll::stateChanged);
    scroll.setSavedPace(100);
    scroll.scrollBy(400);
    scroll.start();
    EXPECT_EQ(state.size(), 1);
    // The playhead is the offset plus half the 200 viewport, so a page scrolled to 400 starts its
    // reading line at 500.
    EXPECT_EQ(scroll.playhead(), 400 + 100) << "mid-song it starts from the middle of the page";

    scroll.tick(0);
    scroll.tick(10); // the whole 1000 in 100 seconds
    // Ten seconds at 10 per second moves the playhead from 500 to 600; the offset follows 100
    // above it, at 500.
    EXPECT_NEAR(scroll.playhead(), 600, 1e-9);
    EXPECT_NEAR(scroll.offset(), 500, 1);

    scroll.hold();
    EXPECT_TRUE(scroll.isHolding());
    scroll.tick(20);
    EXPECT_NEAR(scroll.offset(), 500, 1) << "held, the page stands";
    page.area->verticalScrollBar()->setValue(200);
    scroll.release();
    EXPECT_FALSE(scroll.isHolding());
    // Release restarts from the scroll bar's 200, not from where the hold began.
    EXPECT_EQ(scroll.playhead(), 200 + 100) << "plays on from where the page was left";

    // Moving the page while playing (wheel, scroll bar) moves the reading line with it.
    page.area->verticalScrollBar()->setValue(700);
    EXPECT_EQ(scroll.playhead(), 700 + 100);

    scroll.tick(30);
    // From the playhead at 900 there are 100 left at 10 per second, well within the 70 s given, so
    // playing runs out at the 800 offset.
    scroll.tick(100);
    EXPECT_FALSE(scroll.isPlaying()) << "the end of the song stops playing";
    EXPECT_EQ(scroll.offset(), 800);
    EXPECT_EQ(state.size(), 2);

    // Without playing, a pointer holds nothing.
    scroll.hold();
    EXPECT_FALSE(scroll.isHolding());
}

TEST_F(PageScrollTest, ThePaceChosenWinsOverTheSavedOneWhichWinsOverTheDefault)
{
    EXPECT_EQ(scroll.paceSeconds(), PageScroll::defaultPaceSeconds);
    scroll.setSavedPace(120);
    EXPECT_EQ(scroll.paceSeconds(), 120);
    scroll.setPreviewPace(90);
    EXPECT_EQ(scroll.paceSeconds(), 90);
    EXPECT_EQ(scroll.savedPace(), 120);
    scroll.setSavedPace(150);
    EXPECT_EQ(scroll.paceSeconds(), 90) << "the pace being chosen wins until it is chosen";
    scroll.setPreviewPace(std::nullopt);
    EXPECT_EQ(scroll.paceSeconds(), 150);
    scroll.setSavedPace(std::nullopt);
    EXPECT_EQ(scroll.paceSeconds(), PageScroll::defaultPaceSeconds);
}

} // namespace
} // namespace mirl
