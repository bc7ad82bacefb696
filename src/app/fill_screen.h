#pragma once

class QWidget;

namespace mirl {

// Shows `window` covering the whole of its screen and keeps it so when the screen changes
// size. For a display without a window manager (the VNC desktop of scripts/run.sh), where
// nothing else could move, resize or maximise the window.
void showFillingScreen(QWidget &window);

} // namespace mirl
