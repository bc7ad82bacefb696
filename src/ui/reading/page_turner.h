#pragma once

#include <QObject>

#include <functional>

namespace mirl {

class AppState;
class PageScroll;
class SongBumper;
class SongNeighbours;

// Page turns as a foot pedal (or Page Down, Enter, an arrow) sends them: a whole or half page
// as the setting says. At the end of the song (or its top) the first turn shows who comes next
// and a second one steps there, so a pedal that fires twice never skips a song.
class PageTurner : public QObject
{
    Q_OBJECT

public:
    // `step` goes to the neighbour song, forwards or backwards.
    PageTurner(AppState &state, PageScroll &scroll, SongBumper &bumper,
               const SongNeighbours &neighbours, std::function<void(bool forward)> step,
               QObject *parent);

    void pageForward() { turn(true); }
    void pageBack() { turn(false); }
    // An arrow key: a line within the song, a turn at its ends.
    void lineForward(qreal step);
    void lineBack(qreal step);
    qreal turnStep() const;

private:
    void turn(bool forward);
    void turnAtEdge(bool forward);

    AppState &m_state;
    PageScroll &m_scroll;
    SongBumper &m_bumper;
    const SongNeighbours &m_neighbours;
    std::function<void(bool)> m_step;
};

} // namespace mirl
