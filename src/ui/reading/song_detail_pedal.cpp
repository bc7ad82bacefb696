#include "ui/reading/song_detail_screen.h"

#include "data/songs_repository.h"
#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/reading/song_bumper.h"

#include <QVariantAnimation>

// Page turns as a foot pedal sends them, and stepping through a set list at the ends of songs.

namespace mirl {

qreal SongDetailScreen::turnStep() const
{
    if (!hasScrollPosition())
        return 0;
    return m_state.pageTurnProvider.value() == PageTurn::half ? 0.5 * viewportHeight() : pageStep();
}

bool SongDetailScreen::atEdge(bool forward) const
{
    if (!hasScrollPosition())
        return false;
    // A turn that is still moving the page counts where it will stop.
    const qreal offset = m_scrollAnimation->state() == QAbstractAnimation::Running
        ? m_scrollAnimation->endValue().toDouble()
        : m_offset;
    return forward ? offset >= maxScrollExtent() - 1 : offset <= 1;
}

void SongDetailScreen::pageForward()
{
    if (atEdge(true)) {
        turnAtEdge(true);
        return;
    }
    m_bumper->dismiss();
    scrollBy(turnStep());
}

void SongDetailScreen::pageBack()
{
    if (atEdge(false)) {
        turnAtEdge(false);
        return;
    }
    m_bumper->dismiss();
    scrollBy(-turnStep());
}

void SongDetailScreen::turnAtEdge(bool forward)
{
    const auto direction = forward ? SongBumper::Direction::next : SongBumper::Direction::previous;
    const std::optional<std::int64_t> target = forward ? nextSongId() : previousSongId();
    if (!target)
        return;
    if (m_bumper->isArmed(direction)) {
        m_bumper->dismiss();
        forward ? goToNext() : goToPrevious();
        return;
    }

    QString title;
    if (m_playlistId) {
        if (const auto *songs = m_state.playlistSongsProvider.find(*m_playlistId);
            songs && songs->value().hasValue()) {
            for (const auto &song : songs->value().value()) {
                if (song.id == *target)
                    title = song.title;
            }
        }
    }
    m_bumper->showFor(direction, *target, title);
    if (title.isEmpty()) {
        // A list of the library knows only ids: the title follows when it has been read.
        onFinished(
            m_state.songsRepositoryProvider.run(
                [id = *target](SongsRepository &songs) { return songs.getById(id); }),
            this,
            [this, id = *target](const std::optional<SongRow> &row) {
                if (row)
                    m_bumper->setTitle(id, row->title);
            },
            [](const QString &) {});
    }
}

} // namespace mirl
