#pragma once

// The provider kit: named values that screens and other providers watch.
//
// - Every provider derives from `ProviderBase`, which emits `changed()` whenever what a
//   watcher reads may have changed, and counts its watchers.
// - `watch()` returns a `Watch`: the watcher counts as long as the handle lives. A screen keeps
//   its handles as members, so destroying the screen stops its watching. Future providers start
//   computing on their first watch; released family instances are dropped after their last.
// - `revision()` counts the changes of what a provider's value is made from (a new state value,
//   an invalidation). A provider that depends on another recomputes only when the revision of
//   that dependency moves, not when it merely finishes loading.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace mirl {

class Watch;

class ProviderBase : public QObject
{
    Q_OBJECT

public:
    ~ProviderBase() override;

    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    // Watches this provider; `onChanged` (may be empty) runs on every change while the returned
    // handle lives.
    [[nodiscard]] Watch watch(std::function<void()> onChanged = {});

    int watcherCount() const noexcept { return m_watchers; }
    bool isWatched() const noexcept { return m_watchers > 0; }
    std::uint64_t revision() const noexcept { return m_revision; }

    // Runs after the last watcher has gone (outside any member function of this provider, so
    // the hook may destroy it). Used by families to release their instances.
    void setReleaseHook(std::function<void()> hook) { m_releaseHook = std::move(hook); }

signals:
    void changed();

protected:
    explicit ProviderBase(QObject *parent = nullptr) : QObject(parent) { }

    void bumpRevision() noexcept { ++m_revision; }
    // Called when the watcher count goes from 0 to 1.
    virtual void firstWatcherArrived() { }

private:
    friend class Watch;
    void addWatcher();
    // True when that was the last watcher.
    bool removeWatcher();

    int m_watchers = 0;
    std::uint64_t m_revision = 0;
    std::function<void()> m_releaseHook;
};

// Keeps one watcher registered on a provider; move-only. Destroying or resetting it unwatches.
class Watch
{
public:
    Watch() = default;
    Watch(Watch &&other) noexcept;
    Watch &operator=(Watch &&other) noexcept;
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
    ~Watch() { reset(); }

    void reset();
    bool isActive() const noexcept { return !m_provider.isNull(); }

private:
    friend class ProviderBase;
    Watch(ProviderBase *provider, QMetaObject::Connection connection)
        : m_provider(provider), m_connection(std::move(connection))
    { }

    QPointer<ProviderBase> m_provider;
    QMetaObject::Connection m_connection;
};

} // namespace mirl
