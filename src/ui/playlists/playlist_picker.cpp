/*
 * Shows a transient message and completes the returned future at once with an empty optional,
 * which a caller receives the same way as a dismissed sheet.
 */
#include "ui/playlists/playlist_picker.h"

#include "ui/common/transient_message.h"

#include <QFuture>

using namespace Qt::StringLiterals;

namespace mirl {

QFuture<std::optional<std::int64_t>> showPlaylistPicker(QWidget *context, AppState &,
                                                        const QList<std::int64_t> &)
{
    TransientMessage::showMessage(context, u"The playlist picker is not built yet."_s);
    return QtFuture::makeReadyFuture(std::optional<std::int64_t>());
}

} // namespace mirl
