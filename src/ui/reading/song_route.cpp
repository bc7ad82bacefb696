/*
 * Opens the reading screen of a song by pushing a new `SongDetailScreen` onto the navigator that
 * holds `context`. Without a navigator, a transient message says so and nothing opens.
 */
#include "ui/reading/song_route.h"

#include "ui/common/navigator.h"
#include "ui/common/transient_message.h"
#include "ui/reading/song_detail_screen.h"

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
    navigator->push(new SongDetailScreen(state, songId, playlistId, songIds));
}

} // namespace mirl
