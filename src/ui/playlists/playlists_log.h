#pragma once

#include <QLoggingCategory>

namespace mirl {

// Failures of the playlist screens that show no message of their own are logged here.
Q_DECLARE_LOGGING_CATEGORY(playlistsLog)

} // namespace mirl
