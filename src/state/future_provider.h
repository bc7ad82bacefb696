#pragma once

#include "state/async_value.h"
#include "state/provider.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace mirl {

// A value computed asynchronously (through the library worker in the application) and cached.
//
// - Lazy: nothing is computed until the first watch or the first call of `future()`.
// - `invalidate()` drops the cached value: a watched provider recomputes (once, on the next
//   turn of the event loop, however often it was invalidated meanwhile), an unwatched one only
//   marks itself stale and recomputes on its next watch.
// - `dependOn(provider)` invalidates this provider whenever that provider's revision moves.
// - Only the newest computation may settle the value: a result of a computation started before
//   the last invalidation is dropped, so a slow stale answer never overwrites a newer one.
// - Results are delivered on the thread of the provider through its event loop, never inside
//   `watch()`, `future()` or `invalidate()`.
template<typename T> class FutureProvider : public ProviderBase
{
public:
    using Compute = std::function<QFuture<T>()>;

    explicit FutureProvider(Compute compute) : m_compute(std::move(compute)) { }

    const AsyncValue<T> &value() const noexcept { return m_value; }

    // The future of the current computation; starts one when there is none.
    QFuture<T> future()
    {
        if (m_stale)
            start();
        return m_future;
    }

    void invalidate()
    {
        bumpRevision();
        ++m_computation;
        m_stale = true;
        m_value = m_value.reloading();
        if (isWatched())
            scheduleStart();
        emit changed();
    }

    void dependOn(ProviderBase &dependency)
    {
        m_dependencies.push_back(
            dependency.watch([this, &dependency, seen = dependency.revision()]() mutable {
                if (dependency.revision() == seen)
                    return;
                seen = dependency.revision();
                invalidate();
            }));
    }

    // True once a computation has been started and not invalidated since.
    bool isCurrent() const noexcept { return !m_stale; }

protected:
    void firstWatcherArrived() override
    {
        if (m_stale)
            start();
    }

private:
    void scheduleStart()
    {
        if (m_startScheduled)
            return;
        m_startScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_startScheduled && m_stale && isWatched())
                    start();
                m_startScheduled = false;
            },
            Qt::QueuedConnection);
    }

    void start()
    {
        m_stale = false;
        m_startScheduled = false;
        const std::uint64_t computation = ++m_computation;
        if (!m_value.isLoading())
            m_value = m_value.reloading();

        try {
            m_future = m_compute();
        } catch (...) {
            m_future = QtFuture::makeExceptionalFuture<T>(std::current_exception());
        }

        // A watcher per computation, a child of this provider: results arrive through the event
        // loop, and a watcher that is replaced or destroyed delivers nothing more.
        if (m_futureWatcher) {
            m_futureWatcher->disconnect(this);
            m_futureWatcher->deleteLater();
        }
        m_futureWatcher = new QFutureWatcher<T>(this);
        QObject::connect(m_futureWatcher, &QFutureWatcherBase::finished, this,
                         [this, computation] { settle(computation); });
        m_futureWatcher->setFuture(m_future);
    }

    void settle(std::uint64_t computation)
    {
        if (computation != m_computation)
            return;
        m_value = outcome(m_future);
        emit changed();
    }

    static AsyncValue<T> outcome(QFuture<T> future)
    {
        try {
            future.waitForFinished(); // rethrows what the computation threw
            if (future.resultCount() == 0)
                return AsyncValue<T>::error(QStringLiteral("cancelled"));
            return AsyncValue<T>::data(future.result());
        } catch (const std::exception &error) {
            return AsyncValue<T>::error(QString::fromUtf8(error.what()), std::current_exception());
        } catch (...) {
            return AsyncValue<T>::error(QStringLiteral("unknown error"), std::current_exception());
        }
    }

    Compute m_compute;
    AsyncValue<T> m_value;
    QFuture<T> m_future;
    QFutureWatcher<T> *m_futureWatcher = nullptr; // a child of this provider
    bool m_stale = true;
    bool m_startScheduled = false;
    std::uint64_t m_computation = 0;
    std::vector<Watch> m_dependencies;
};

} // namespace mirl
