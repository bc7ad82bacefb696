/*
 * Opens reading screens from a context widget: one song with browsing neighbours, or the first
 * song of a set list being performed. Each path builds a `SongDetailScreen`, gives it an edit
 * route that opens the editor for a song id, and pushes it. Without a navigator, a transient
 * message is shown instead.
 */
#include "ui/routes/song_route.h"

#include "ui/navigation/navigator.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/routes/editor_route.h"
#include "ui/widgets/transient_message.h"

using namespace Qt::StringLiterals;

namespace mirl {

void openSongScreen(QWidget *context, AppState &state, std::int64_t songId,
                    std::optional<std::int64_t> playlistId, const QList<std::int64_t> &songIds)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        TransientMessage::showMessage(context, u"The song cannot be opened here."_s);
        return;
    }
    auto *screen = new SongDetailScreen(state, songId, playlistId, songIds);
    screen->setEditRoute(
        [&state](QWidget *from, std::int64_t id) { openEditorScreen(from, state, id); });
    navigator->push(screen);
}

void performSetList(QWidget *context, AppState &state, std::int64_t playlistId, std::int64_t songId)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        TransientMessage::showMessage(context, u"The set list cannot be performed here."_s);
        return;
    }
    // The song id list is empty: the playlist supplies the order.
    auto *screen = new SongDetailScreen(state, songId, playlistId, {});
    screen->setEditRoute(
        [&state](QWidget *from, std::int64_t id) { openEditorScreen(from, state, id); });
    navigator->push(screen);
    // Performing starts after the push, with the set's start taken as now.
    screen->startPerforming(PerformanceSet::startingNow(playlistId));
}

} // namespace mirl
