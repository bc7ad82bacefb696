#pragma once

#include "state/provider.h"

#include <utility>

namespace mirl {

// Holds a plain value that screens read and replace. Replacing it with a different value
// notifies every watcher and every provider that depends on it; setting the same value again
// changes nothing.
template<typename T> class StateProvider : public ProviderBase
{
public:
    explicit StateProvider(T initial = T {}) : m_value(std::move(initial)) { }

    const T &value() const noexcept { return m_value; }

    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        bumpRevision();
        emit changed();
    }

private:
    T m_value;
};

} // namespace mirl
