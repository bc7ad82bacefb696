#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

#include <functional>

namespace mirl::test {

// The one way tests wait: spins the event loop until `condition` holds or `timeoutMs` pass,
// and returns the condition, for the test to assert on (`ASSERT_TRUE(waitUntil(...))`).
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

template<typename T> bool waitFor(const QFuture<T> &future, int timeoutMs = 5000)
{
    return waitUntil([&future] { return future.isFinished(); }, timeoutMs);
}

} // namespace mirl::test
