#include "ui/reading/pinch_zoom.h"

#include <gtest/gtest.h>

namespace mirl {
namespace {

TEST(PinchZoomTest, TheFingersChooseAWholeSizeWithinTheSheetSizes)
{
    PinchZoom pinch(10, 64);
    EXPECT_FALSE(pinch.isActive());
    EXPECT_EQ(pinch.finish(), std::nullopt);

    pinch.begin({ 100, 100 }, { 200, 100 }, 20);
    EXPECT_TRUE(pinch.isActive());
    EXPECT_EQ(pinch.focal(), QPointF(150, 100));
    EXPECT_DOUBLE_EQ(pinch.update({ 75, 100 }, { 225, 100 }), 1.5);
    EXPECT_DOUBLE_EQ(pinch.update({ 90, 100 }, { 216, 100 }), 1.26);
    EXPECT_EQ(pinch.finish(), 25.0);
    EXPECT_FALSE(pinch.isActive());

    // Spread far apart or pinched together, the size stops at the largest or smallest.
    pinch.begin({ 0, 0 }, { 100, 0 }, 20);
    EXPECT_DOUBLE_EQ(pinch.update({ 0, 0 }, { 1000, 0 }), 64.0 / 20);
    EXPECT_EQ(pinch.finish(), 64.0);
    pinch.begin({ 0, 0 }, { 100, 0 }, 20);
    EXPECT_DOUBLE_EQ(pinch.update({ 0, 0 }, { 1, 0 }), 10.0 / 20);
    EXPECT_EQ(pinch.finish(), 10.0);

    // A pinch that comes back to the same size changes nothing.
    pinch.begin({ 0, 0 }, { 100, 0 }, 20);
    pinch.update({ 0, 0 }, { 101, 0 });
    EXPECT_EQ(pinch.finish(), std::nullopt);
}

} // namespace
} // namespace mirl
