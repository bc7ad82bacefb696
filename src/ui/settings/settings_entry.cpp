#include "ui/settings/settings_entry.h"

#include "ui/common/transient_message.h"

using namespace Qt::StringLiterals;

namespace mirl {

void openSettings(QWidget *context, AppState &)
{
    TransientMessage::showMessage(context, u"Settings are not built yet."_s);
}

void showShortcutsHelp(QWidget *context)
{
    TransientMessage::showMessage(context, u"The shortcut help is not built yet."_s);
}

} // namespace mirl
