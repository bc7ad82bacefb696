#pragma once

#include <QIcon>
#include <QPixmap>

namespace mirl {

// The application's own icon (desktop/mirl-chords.svg, built into the binary), drawn sharp at
// any size: the window icon, the about screen and the licence page use it.
QIcon applicationIcon();
QPixmap applicationIconPixmap(int size, qreal devicePixelRatio = 1.0);

} // namespace mirl
