#pragma once

#include <QFuture>
#include <QList>

#include <cstdint>
#include <optional>

class QWidget;

namespace mirl {

class AppState;

// The sheet that adds `songIds` to a playlist the user picks (or makes). Completes with the id
// of the playlist the songs were added to, or none when the sheet was dismissed.
QFuture<std::optional<std::int64_t>> showPlaylistPicker(QWidget *context, AppState &state,
                                                        const QList<std::int64_t> &songIds);

} // namespace mirl
