#include "ui/playlists/playlists_log.h"

namespace mirl {

Q_LOGGING_CATEGORY(playlistsLog, "mirl.ui.playlists")

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace mirl
