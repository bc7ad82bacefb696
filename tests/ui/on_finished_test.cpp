/*
 * Tests for onFinished, which hands a future's outcome to callbacks tied to a context object: a
 * value callback, plus an optional error callback that takes either the error text or the
 * std::exception_ptr. finishedElsewhere builds futures that finish on a separate thread, so the
 * tests can check that each callback runs on the test's own thread. Each test polls with
 * test::waitUntil until a callback has set its flag, then checks what that callback recorded.
 */
#include "ui/async/on_finished.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPromise>
#include <QThread>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// What one continuation saw.
struct Seen
{
    // Stays empty unless the value callback ran.
    std::optional<int> value;
    QString error;
    // The thread the callback ran on, compared with the test's own thread.
    QThread *thread = nullptr;
};

// A future finished from another thread with `value`, with what `failure` throws, or with
// nothing (cancelled).
QFuture<int> finishedElsewhere(std::optional<int> value, const char *failure = nullptr)
{
    // Shared with the thread's lambda so the promise lives on after this function returns, until
    // the thread has finished it.
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    QThread *thread = QThread::create([promise, value, failure] {
        if (failure)
            promise->setException(std::make_exception_ptr(std::runtime_error(failure)));
        else if (value)
            promise->addResult(*value);
        // Every branch reaches finish(); with neither an exception nor a result, the future ends
        // empty, which the first test expects to see reported as "cancelled".
        promise->finish();
    });
    // The thread deletes itself once it has finished, so no test joins it or owns it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    // Returned at once, so the work may finish before or after onFinished attaches to the future;
    // both orders must deliver.
    return promise->future();
}

TEST(OnFinishedTest, DeliversTheValueOrTheErrorTextOnTheContextThread)
{
    struct Case
    {
        const char *name;
        std::optional<int> value;
        const char *failure;
        std::optional<int> expectedValue;
        QString expectedError;
    };
    // The third case finishes with no result and no exception; the error callback then gets
    // "cancelled".
    const Case cases[] = {
        { "a value", 7, nullptr, 7, {} },
        { "what the work threw", std::nullopt, "disk is full", std::nullopt, u"disk is full"_s },
        { "no result at all", std::nullopt, nullptr, std::nullopt, u"cancelled"_s },
    };
    for (const Case &c : cases) {
        // The context object; it must stay alive until the wait below ends, or nothing would be
        // delivered.
        QObject screen;
        Seen seen;
        bool called = false;
        onFinished(
            finishedElsewhere(c.value, c.failure), &screen,
            [&](int value) {
                seen.value = value;
                seen.thread = QThread::currentThread();
                called = true;
            },
            [&](const QString &error) {
                seen.error = error;
                seen.thread = QThread::currentThread();
                called = true;
            });
        // An ASSERT failure here ends the whole test, not just this case.
        ASSERT_TRUE(test::waitUntil([&] { return called; })) << c.name;
        EXPECT_EQ(seen.value, c.expectedValue) << c.name;
        EXPECT_EQ(seen.error, c.expectedError) << c.name;
        // The worker thread finished the future, so a match here shows the callback was moved onto
        // the context's thread.
        EXPECT_EQ(seen.thread, QThread::currentThread()) << c.name;
    }
}

TEST(OnFinishedTest, NothingRunsAfterTheContextIsGone)
{
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    bool ran = false;
    {
        QObject closedScreen;
        onFinished(
            promise->future(), &closedScreen, [&](int) { ran = true; },
            [&](const QString &) { ran = true; });
        // Without an error handler too.
        onFinished(promise->future(), &closedScreen, [&](int) { ran = true; });
    }
    // The result arrives only after closedScreen has been destroyed.
    promise->addResult(1);
    promise->finish();

    // A later watcher with a live context shows when the finished future has been delivered;
    // watchers report in creation order, so the ones on closedScreen would already have run.
    QObject screen;
    bool drained = false;
    onFinished(promise->future(), &screen, [&](int) { drained = true; });
    ASSERT_TRUE(test::waitUntil([&] { return drained; }));
    EXPECT_FALSE(ran);
}

TEST(OnFinishedTest, AnErrorHandlerMayTakeTheExceptionItself)
{
    QObject screen;
    bool wasRangeError = false;
    bool done = false;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    onFinished(
        promise->future(), &screen, [&] { done = true; },
        [&](const std::exception_ptr &error) {
            // Rethrowing is the only way to test the exception's type from a std::exception_ptr.
            try {
                std::rethrow_exception(error);
            } catch (const std::out_of_range &) {
                wasRangeError = true;
            } catch (...) { }
            done = true;
        });
    // The exception is set after onFinished has attached, unlike in the next test.
    promise->setException(std::make_exception_ptr(std::out_of_range("far")));
    promise->finish();
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_TRUE(wasRangeError);
}

TEST(OnFinishedTest, WithoutAnErrorHandlerAFailureCallsNothing)
{
    QObject screen;
    QPromise<int> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("broken")));
    promise.finish();
    bool ran = false;
    QString error;
    // No error handler here, so the failure must be dropped without calling the value callback.
    onFinished(promise.future(), &screen, [&](int) { ran = true; });
    // Watchers of one finished future report in the order they were made.
    onFinished(
        promise.future(), &screen, [&](int) {}, [&](const QString &text) { error = text; });
    // The second watcher reports after the first, so once its error text is set, the first has
    // already had its turn.
    ASSERT_TRUE(test::waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(error, u"broken"_s);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace mirl
