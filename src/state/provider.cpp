/*
 * Counts watchers on each provider and ties each count to a move-only `Watch` handle. `watch`
 * connects the callback to `changed()` and adds a watcher; destroying, resetting or overwriting
 * the handle disconnects it and removes the watcher. When the count drops to zero the provider's
 * release hook runs, which may delete the provider itself.
 */
#include "state/provider.h"

#include <utility>

namespace mirl {

ProviderBase::~ProviderBase() = default;

Watch ProviderBase::watch(std::function<void()> onChanged)
{
    QMetaObject::Connection connection;
    if (onChanged)
        connection = connect(this, &ProviderBase::changed, this, std::move(onChanged));
    addWatcher();
    return Watch(this, std::move(connection));
}

void ProviderBase::addWatcher()
{
    // Only the step from zero to one triggers the hook; later watchers just count.
    if (++m_watchers == 1)
        firstWatcherArrived();
}

bool ProviderBase::removeWatcher()
{
    return --m_watchers == 0;
}

Watch::Watch(Watch &&other) noexcept
    : m_provider(std::exchange(other.m_provider, nullptr)),
      m_connection(std::exchange(other.m_connection, {}))
{ }

Watch &Watch::operator=(Watch &&other) noexcept
{
    if (this != &other) {
        // The old watch is released before taking over, so assigning a handle to itself is guarded
        // against.
        reset();
        m_provider = std::exchange(other.m_provider, nullptr);
        m_connection = std::exchange(other.m_connection, {});
    }
    return *this;
}

void Watch::reset()
{
    QObject::disconnect(m_connection);
    m_connection = {};
    // The guarded pointer is null once the provider is gone, so a dead provider is not
    // decremented.
    ProviderBase *provider = m_provider.data();
    m_provider = nullptr;
    if (provider && provider->removeWatcher()) {
        // Copied first: the hook may destroy the provider together with its stored hook.
        const auto hook = provider->m_releaseHook;
        if (hook)
            hook();
    }
}

} // namespace mirl
