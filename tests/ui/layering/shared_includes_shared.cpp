// Compiled as a shared user-interface folder is: the shared folders and the layers below are
// in reach, so the failure of its sibling comes from the feature header alone.
#include "state/theme_variant_notifier.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/mirl_palette.h"
#include "ui/widgets/control_widgets.h"
