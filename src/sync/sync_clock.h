#pragma once

// The clock that orders small changes (a star, a capo, a playlist's order). It never gives a
// stamp at or below one it has already given or seen from another device, so a change made
// after reading another device's change is ordered after it even when this computer's clock
// runs hours behind. Wall-clock time alone only orders changes that did not see each other.

#include <cstdint>
#include <functional>

namespace mirl::sync {

class SyncClock
{
public:
    using WallClock = std::function<std::int64_t()>; // milliseconds since the Unix epoch

    SyncClock(WallClock wall, std::int64_t last) : m_wall(std::move(wall)), m_last(last) { }

    std::int64_t next()
    {
        m_last = std::max(m_wall(), m_last + 1);
        return m_last;
    }
    void observe(std::int64_t stamp) { m_last = std::max(m_last, stamp); }
    std::int64_t last() const { return m_last; }
    std::int64_t wall() const { return m_wall(); }

private:
    WallClock m_wall;
    std::int64_t m_last;
};

} // namespace mirl::sync
