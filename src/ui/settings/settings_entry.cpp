#include "ui/settings/settings_entry.h"

#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/reading/pedal_keys_dialog.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/library_backup_actions.h"
#include "ui/settings/settings_sheet.h"
#include "ui/settings/shortcuts_help.h"

namespace mirl {

void openSettings(QWidget *context, AppState &state)
{
    onFinished(showSettingsSheet(context, state.themeVariantProvider), context,
               [context, &state](const std::optional<SettingsAction> &action) {
                   if (!action)
                       return;
                   switch (*action) {
                   case SettingsAction::backUp:
                       backUpLibrary(context, state);
                       break;
                   case SettingsAction::restore:
                       restoreLibrary(context, state);
                       break;
                   case SettingsAction::help:
                       showShortcutsHelp(context);
                       break;
                   case SettingsAction::pedalKeys:
                       teachPedalKeys(context, state.stageSettingsProvider);
                       break;
                   case SettingsAction::about:
                       pushPage(context, new AboutScreen(PackageInfo::current(), state.licenses));
                       break;
                   }
               });
}

void showShortcutsHelp(QWidget *context)
{
    openShortcutsHelp(context);
}

} // namespace mirl
