// Compiled as a shared user-interface folder is: it must not build, because a shared folder
// cannot see the feature folders.
#include "ui/reading/song_view.h"
