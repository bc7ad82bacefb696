#pragma once

#include "state/future_provider.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace mirl {

enum class FamilyLifetime {
    kept, // an instance lives as long as the family
    releasedWhenUnwatched, // an instance is dropped when its last watcher goes
};

// One `FutureProvider` per key (a song id, a playlist id, a search text).
//
// `family(key)` gives the instance for a key, making it when there is none; watch it at once
// (a released instance that is never watched is not dropped). A released instance is dropped
// when its last watcher goes, and a later `family(key)` makes a new one that computes afresh.
// Invalidating a key only touches an instance that exists: a new one computes fresh anyway.
template<typename Key, typename T> class FamilyProvider
{
public:
    using Compute = std::function<QFuture<T>(const Key &)>;
    // Runs once for each new instance, to declare what it depends on.
    using Setup = std::function<void(FutureProvider<T> &, const Key &)>;

    FamilyProvider(FamilyLifetime lifetime, Compute compute, Setup setup = {})
        : m_lifetime(lifetime), m_compute(std::move(compute)), m_setup(std::move(setup))
    { }

    FamilyProvider(const FamilyProvider &) = delete;
    FamilyProvider &operator=(const FamilyProvider &) = delete;

    ~FamilyProvider()
    {
        // Instances that go now must not reach back into a family being destroyed.
        for (auto &[key, instance] : m_instances)
            instance->setReleaseHook({});
    }

    FutureProvider<T> &operator()(const Key &key)
    {
        if (auto found = m_instances.find(key); found != m_instances.end())
            return *found->second;
        auto instance = std::make_unique<FutureProvider<T>>(
            [compute = m_compute, key] { return compute(key); });
        if (m_setup)
            m_setup(*instance, key);
        if (m_lifetime == FamilyLifetime::releasedWhenUnwatched)
            instance->setReleaseHook([this, key] { m_instances.erase(key); });
        return *m_instances.emplace(key, std::move(instance)).first->second;
    }

    // The instance for `key`, or null when there is none.
    FutureProvider<T> *find(const Key &key) const
    {
        const auto found = m_instances.find(key);
        return found == m_instances.end() ? nullptr : found->second.get();
    }

    bool contains(const Key &key) const { return m_instances.contains(key); }
    std::size_t size() const noexcept { return m_instances.size(); }

    void invalidate(const Key &key)
    {
        if (auto *instance = find(key))
            instance->invalidate();
    }

    void invalidateAll()
    {
        // By key: a watcher woken by one instance may release or add others.
        std::vector<Key> keys;
        keys.reserve(m_instances.size());
        for (const auto &entry : m_instances)
            keys.push_back(entry.first);
        for (const Key &key : keys)
            invalidate(key);
    }

private:
    FamilyLifetime m_lifetime;
    Compute m_compute;
    Setup m_setup;
    std::map<Key, std::unique_ptr<FutureProvider<T>>> m_instances;
};

} // namespace mirl
