/*
 * Defines the logging category declared in the header, named mirl.ui.playlists.
 */
#include "ui/playlists/playlists_log.h"

namespace mirl {

Q_LOGGING_CATEGORY(playlistsLog, "mirl.ui.playlists")

} // namespace mirl
