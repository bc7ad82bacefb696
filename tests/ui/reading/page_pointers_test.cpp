/*
 * Checks PagePointers, which turns touch, wheel and mouse input on a scroll area's viewport into
 * page scrolling through a PageScroll and zoom changes through a SheetZoom. Sheet keeps the font
 * size, the fitting flag and a count of fitting toggles, so each test can read what the zoom
 * callbacks did. The fixture builds the area, a scroll whose ticker and animation are off so
 * offsets change at once, the pointers over that area, and a touch device the test owns. Cases
 * cover pinch zoom with the line kept under the fingers after relayout, one-finger drag, double
 * tap, control wheel and holding playback while pressed.
 */
#include "page_test_area.h"
#include "ui/reading/page_pointers.h"
#include "ui/reading/page_scroll.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace mirl {
namespace {

// The sheet the pointers zoom: a font size, fitted or not.
struct Sheet
{
    qreal font = 18;
    bool fitting = true;
    int fitToggles = 0;

    // The callbacks capture this, so the Sheet must outlive the zoom; setting a size also leaves
    // fitting, and toggling counts in fitToggles.
    SheetZoom zoom()
    {
        return {
            [this] { return font; },
            [this] { return fitting; },
            [this] { fitting = false; },
            [this](qreal size) {
                font = size;
                fitting = false;
            },
            [this](int step) { font += step; },
            [this] {
                fitting = !fitting;
                ++fitToggles;
            },
        };
    }
};

class PagePointersTest : public ::testing::Test
{
protected:
    PagePointersTest()
    {
        // Without the ticker and with zero animation time, scrollBy and drags settle synchronously
        // and offsets can be compared right away.
        scroll.setTickerEnabled(false);
        scroll.setAnimationMs(0);
    }

    QWidget *viewport() const { return page.area->viewport(); }

    test::PageTestArea page;
    PageScroll scroll { page.area.get(), [this] { return page.laidOut; }, nullptr };
    Sheet sheet;
    // Members are built in declaration order, so page, scroll and sheet already exist when the
    // pointers take them.
    PagePointers pointers { page.area.get(), scroll, sheet.zoom(), 10, 64, nullptr };
    // The test owns the device it registers.
    std::unique_ptr<QPointingDevice> touch { QTest::createTouchDevice() };
};

TEST_F(PagePointersTest, APinchZoomsFromTheFittedSizeAndKeepsTheLineUnderTheFingers)
{
    scroll.scrollBy(300);
    QTest::touchEvent(viewport(), touch.get())
        .press(0, QPoint(100, 100))
        .press(1, QPoint(200, 100));
    EXPECT_TRUE(pointers.isPinching());
    // Pressing the second finger already turns the fitted size into a manual one.
    EXPECT_FALSE(sheet.fitting) << "the fitted size became manual first";
    QTest::touchEvent(viewport(), touch.get()).move(0, QPoint(50, 100)).move(1, QPoint(250, 100));
    QTest::touchEvent(viewport(), touch.get())
        .release(0, QPoint(50, 100))
        .release(1, QPoint(250, 100));
    EXPECT_FALSE(pointers.isPinching());
    // Fingers 100 px apart spread to 200 px, doubling 18 to 36.
    EXPECT_EQ(sheet.font, 36);

    // The page, laid out twice as high, brings the line under the fingers back under them:
    // (300 + 100) of 1000 is 0.4, so 0.4 of 2000 less the 100 the fingers were down.
    pointers.pageLaidOut(2000);
    EXPECT_EQ(scroll.offset(), 700);
    pointers.pageLaidOut(1000);
    EXPECT_EQ(scroll.offset(), 700) << "only the layout after the pinch moves the page";
}

TEST_F(PagePointersTest, OneFingerDragsThePageAndTwoQuickTapsSwitchFitting)
{
    scroll.scrollBy(300);
    QTest::touchEvent(viewport(), touch.get()).press(0, QPoint(100, 150));
    QTest::touchEvent(viewport(), touch.get()).move(0, QPoint(100, 100));
    QTest::touchEvent(viewport(), touch.get()).release(0, QPoint(100, 100));
    // Dragging from y 150 to y 100 moves the page 50 px down, from 300 to 350.
    EXPECT_EQ(scroll.offset(), 350);
    EXPECT_EQ(sheet.fitToggles, 0);

    // Far from where the drag began, the first tap is only one; the second is the pair.
    for (int tap = 0; tap < 2; ++tap) {
        QTest::touchEvent(viewport(), touch.get()).press(0, QPoint(100, 100));
        QTest::touchEvent(viewport(), touch.get()).release(0, QPoint(100, 100));
    }
    // One pair of taps toggles fitting once, from true to false.
    EXPECT_EQ(sheet.fitToggles, 1);
    EXPECT_FALSE(sheet.fitting);
}

TEST_F(PagePointersTest, ControlWheelZoomsAndAPlainWheelScrolls)
{
    const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    // Each 120 notch is one step: +1 gives 19, then two notches down give 17.
    EXPECT_EQ(sheet.font, 19) << "away from the reader enlarges";
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(sheet.font, 17);
    EXPECT_EQ(scroll.offset(), 0);
    // Without Control the same wheel scrolls and leaves the font alone.
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(scroll.offset(), 0);
    EXPECT_EQ(sheet.font, 17);
}

TEST_F(PagePointersTest, AMousePressOnAWatchedViewHoldsPlayingUntilRelease)
{
    QWidget *view = page.area->widget();
    // Only views passed to watch hold playback; the press holds and the release lets it go on.
    pointers.watch(view);
    scroll.start();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(scroll.isHolding());
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(scroll.isHolding());
}

} // namespace
} // namespace mirl
