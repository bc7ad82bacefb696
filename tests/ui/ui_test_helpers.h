#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QWidget>

#include <functional>

namespace mirl::test {

// The child of `parent` named `name`; fails the test with a message naming what was missing.
template<typename T = QWidget> T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << "no child named " << name.toStdString();
    return found;
}

// Spins the event loop until `condition` holds or `timeoutMs` pass; returns the condition.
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
