/*
 * Checks the floating message shown near the bottom of a window. Each test gets a shown 500×400
 * window with a child page, and it reaches the single message through static calls on page or
 * window. It then waits on the message's state or its hidden signal, using short durations so the
 * tests run quickly.
 */
#include "ui/widgets/transient_message.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace mirl {
namespace {

class TransientMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        window.show();
        // The geometry checks need a window that is really on screen, so setup fails if the window
        // never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        page = new QWidget(&window);
    }

    QWidget window;
    QWidget *page = nullptr;
};

TEST_F(TransientMessageTest, ShowsForItsDurationThenHides)
{
    // of() returns the message before any is shown, so its duration can be set first.
    TransientMessage *message = TransientMessage::of(page);
    // The default is four seconds, and 30 ms keeps the wait short.
    EXPECT_EQ(message->duration(), 4000ms);
    message->setDuration(30ms);
    TransientMessage::showMessage(page, u"Exported 3 songs"_s);
    EXPECT_TRUE(message->isShowing());
    EXPECT_EQ(message->text(), u"Exported 3 songs"_s);
    EXPECT_FALSE(test::child<QPushButton>(message, u"transientMessageAction"_s)->isVisible());
    // It floats at the bottom of the window, inside it.
    EXPECT_TRUE(window.rect().contains(message->geometry()));
    // A top edge below half the window's height puts the message in the lower half.
    EXPECT_GT(message->geometry().top(), window.height() / 2);
    EXPECT_TRUE(test::waitUntil([&] { return !message->isShowing(); }));

    // A message may ask for its own duration.
    message->setDuration(4000ms);
    // The 20 ms given here overrides the 4000 ms set just before; if the longer one applied, the
    // 2000 ms wait would fail.
    TransientMessage::showMessage(page, u"Saved"_s, {}, 20ms);
    EXPECT_TRUE(test::waitUntil([&] { return !message->isShowing(); }, 2000));
}

TEST_F(TransientMessageTest, OneAtATimeTheNewestReplacesTheOld)
{
    TransientMessage *first = TransientMessage::showMessage(page, u"First"_s);
    TransientMessage *second = TransientMessage::showMessage(&window, u"Second"_s);
    // Asking from page and from window yields the same object, and window holds only one.
    EXPECT_EQ(first, second);
    EXPECT_EQ(window.findChildren<TransientMessage *>().size(), 1);
    EXPECT_EQ(second->text(), u"Second"_s);
}

TEST_F(TransientMessageTest, TheActionRunsAndHidesTheMessage)
{
    int runs = 0;
    TransientMessage *message = TransientMessage::showPersistentMessage(
        page, u"Deleted"_s, { u"Undo"_s, [&] { ++runs; } });
    auto *action = test::child<QPushButton>(message, u"transientMessageAction"_s);
    EXPECT_EQ(action->text(), u"Undo"_s);
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(message->isShowing());
}

TEST_F(TransientMessageTest, APersistentMessageStaysUntilReplaced)
{
    TransientMessage *message = TransientMessage::of(page);
    message->setDuration(10ms);
    TransientMessage::showPersistentMessage(page, u"Importing…"_s);
    QSignalSpy hidden(message, &TransientMessage::hidden);
    // No hidden signal within 100 ms, ten times the duration, shows that the persistent message
    // ignores the duration; the timed message that replaces it then hides.
    EXPECT_FALSE(hidden.wait(100));
    EXPECT_TRUE(message->isShowing());
    TransientMessage::showMessage(page, u"Imported 2 songs"_s);
    EXPECT_TRUE(hidden.wait(2000));
}

} // namespace
} // namespace mirl
