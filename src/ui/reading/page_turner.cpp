/*
 * Turns pages by scrolling PageScroll and, at the song's ends, uses SongBumper as a two-press gate
 * before calling the step callback that changes song. A turn away from an edge dismisses any shown
 * bumper and scrolls by turnStep. A turn at an edge first shows the bumper with the neighbour's id
 * and title, and steps only when the bumper is already armed in that direction. A title the
 * neighbour list lacks is read from the songs repository and handed to the bumper later.
 */
#include "ui/reading/page_turner.h"

#include "data/songs_repository.h"
#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/reading/page_scroll.h"
#include "ui/reading/song_bumper.h"
#include "ui/reading/song_neighbours.h"

namespace mirl {

PageTurner::PageTurner(AppState &state, PageScroll &scroll, SongBumper &bumper,
                       const SongNeighbours &neighbours, std::function<void(bool forward)> step,
                       QObject *parent)
    : QObject(parent),
      m_state(state),
      m_scroll(scroll),
      m_bumper(bumper),
      m_neighbours(neighbours),
      m_step(std::move(step))
{ }

qreal PageTurner::turnStep() const
{
    if (!m_scroll.hasPosition())
        return 0;
    // Half a viewport or the page step: with an 800 px viewport, 400 px or 680 px.
    return m_state.pageTurnProvider.value() == PageTurn::half ? 0.5 * m_scroll.viewportHeight()
                                                              : m_scroll.pageStep();
}

void PageTurner::turn(bool forward)
{
    // atEdge counts a glide's end point, so a second press during the glide toward the end already
    // counts as a press at the edge.
    if (m_scroll.atEdge(forward)) {
        turnAtEdge(forward);
        return;
    }
    m_bumper.dismiss();
    m_scroll.scrollBy(forward ? turnStep() : -turnStep());
}

void PageTurner::lineForward(qreal step)
{
    // Unlike turn, a line step away from the edge leaves any shown bumper as it is.
    m_scroll.atEdge(true) ? turnAtEdge(true) : m_scroll.scrollBy(step);
}

void PageTurner::lineBack(qreal step)
{
    m_scroll.atEdge(false) ? turnAtEdge(false) : m_scroll.scrollBy(-step);
}

void PageTurner::turnAtEdge(bool forward)
{
    const auto direction = forward ? SongBumper::Direction::next : SongBumper::Direction::previous;
    const std::optional<std::int64_t> target = m_neighbours.toward(forward);
    // No neighbour that way (the set's first or last song): the press does nothing.
    if (!target)
        return;
    if (m_bumper.isArmed(direction)) {
        m_bumper.dismiss();
        m_step(forward);
        return;
    }

    const std::optional<PlaylistSongItem> entry = m_neighbours.entry(*target);
    // Without an entry the bumper is shown with an empty title, which the lookup below may fill
    // in.
    const QString title = entry ? entry->title : QString();
    m_bumper.showFor(direction, *target, title);
    if (title.isEmpty()) {
        // A list of the library knows only ids: the title follows when it has been read.
        onFinished(
            m_state.songsRepositoryProvider.run(
                [id = *target](SongsRepository &songs) { return songs.getById(id); }),
            this,
            [this, id = *target](const std::optional<SongRow> &row) {
                // A missing row leaves the bumper without a title; a failed read is ignored.
                if (row)
                    m_bumper.setTitle(id, row->title);
            },
            [](const QString &) {});
    }
}

} // namespace mirl
