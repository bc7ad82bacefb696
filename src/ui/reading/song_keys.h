#pragma once

#include "ui/navigation/screen_shortcuts.h"

#include <QList>

namespace mirl {

class SongDetailScreen;

// The keys of the song screen; every one also fires on key repeat. The keys taught for pedals
// come first, then the keys that turn pages and songs; while a set is performed that is all,
// otherwise transposition, size, fitting, full screen, star, back and help follow.
QList<ShortcutBinding> songScreenKeys(SongDetailScreen &screen);

} // namespace mirl
