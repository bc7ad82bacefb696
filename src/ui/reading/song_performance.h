#pragma once

#include "data/entry_stage.h"
#include "data/records.h"
#include "ui/reading/performance_set.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

class QWidget;

namespace mirl {

class AppState;
class PerformanceGuard;
class SetClock;
class SongDetailScreen;
class SongNeighbours;
class UpNextLine;

// In which key the band plays the song after this one, as the up-next line says it: the key it
// sounds in with the set list's transposition and capo over the song's own, spelt as that key
// is written, and the capo ("A · capo 2"). Empty for a song without a key or capo.
QString upNextKeyText(const SongRow &next, const EntryStage &stage);

// One song of a set list being performed: the guard that keeps stray presses away, the set
// clock, and the line on the last page that says who comes next. It lasts from the start of
// the performance on this song screen until the player leaves it or the screen closes.
class SongPerformance
{
public:
    // The clock and the line are drawn over `page`; `songClock` runs since the song opened.
    SongPerformance(SongDetailScreen &screen, AppState &state, const SongNeighbours &neighbours,
                    const PerformanceSet &set, const QElapsedTimer &songClock, QWidget *page);
    ~SongPerformance();
    SongPerformance(const SongPerformance &) = delete;
    SongPerformance &operator=(const SongPerformance &) = delete;

    const PerformanceSet &set() const { return m_set; }
    PerformanceGuard *guard() const { return m_guard; }
    SetClock *setClock() const { return m_setClock; }
    UpNextLine *upNextLine() const { return m_upNext; }

    // Where the song starts below the clock.
    qreal topInset() const;
    // Shows the up-next line while the last page is shown and no bumper says the same.
    void sync(bool lastPage);

private:
    void readNextSong();

    AppState &m_state;
    const SongNeighbours &m_neighbours;
    PerformanceSet m_set;
    PerformanceGuard *m_guard;
    SetClock *m_setClock;
    UpNextLine *m_upNext;
    // The song after this one, read for the key it is played in.
    std::optional<SongRow> m_nextRow;
};

} // namespace mirl
