/*
 * Checks CoalescedCall. Several schedule() calls made before the event loop runs lead to a single
 * run, and the call can be scheduled again once it has run. A call scheduled for an object that is
 * then destroyed must not touch it.
 */
#include "ui/async/coalesced_call.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace mirl {
namespace {

struct Screen : QObject
{
    int syncs = 0;
    // The Screen is both the context object and the counter the call increases.
    CoalescedCall syncCall { this, [this] { ++syncs; } };
};

TEST(CoalescedCallTest, RequestsBeforeTheNextTurnRunOnceAndNeverAfterTheContextIsGone)
{
    Screen screen;
    screen.syncCall.schedule();
    screen.syncCall.schedule();
    screen.syncCall.schedule();
    EXPECT_EQ(screen.syncs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.syncs, 1);
    EXPECT_FALSE(screen.syncCall.isScheduled());
    screen.syncCall.schedule();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.syncs, 2);

    auto gone = std::make_unique<Screen>();
    gone->syncCall.schedule();
    // The screen is destroyed while its call is still scheduled.
    gone.reset();
    QCoreApplication::processEvents(); // must not touch the destroyed screen
}

} // namespace
} // namespace mirl
