#pragma once

#include <QList>

#include <cstdint>
#include <optional>

class QWidget;

namespace mirl {

class AppState;

// Opens the reading screen of `songId` above the route that holds `context`. With a playlist,
// previous/next follow the playlist's order; otherwise they follow `songIds` (the rows the
// caller shows, in their order).
void openSongScreen(QWidget *context, AppState &state, std::int64_t songId,
                    std::optional<std::int64_t> playlistId, const QList<std::int64_t> &songIds);

// Performs a set list: opens its first song (`songId`) in full screen, locked so that keys and
// clicks only turn pages and songs, stepping through the playlist until the player leaves.
void performSetList(QWidget *context, AppState &state, std::int64_t playlistId,
                    std::int64_t songId);

} // namespace mirl
