#pragma once

#include <QElapsedTimer>

#include <cstdint>

namespace mirl {

// A set list being performed: which one, and since when, so the set clock runs on from song to
// song while each song screen keeps its own.
struct PerformanceSet
{
    std::int64_t playlistId = 0;
    QElapsedTimer started;

    static PerformanceSet startingNow(std::int64_t playlistId)
    {
        PerformanceSet set { playlistId, {} };
        set.started.start();
        return set;
    }
};

} // namespace mirl
