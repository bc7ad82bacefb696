#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace mirl {

// Failures of the playlist screens that show no message of their own are logged here.
Q_DECLARE_LOGGING_CATEGORY(playlistsLog)

// The text of an error from the library layer, for a transient message.
QString errorText(const std::exception &error);

} // namespace mirl
