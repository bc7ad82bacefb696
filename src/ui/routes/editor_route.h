#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace mirl {

class AppState;

// Opens the editor above the route that holds `context`: for the song `songId`, or for a new
// song when none is given.
void openEditorScreen(QWidget *context, AppState &state, std::optional<std::int64_t> songId);

} // namespace mirl
