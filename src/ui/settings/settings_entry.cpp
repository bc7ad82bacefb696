/*
 * Opens the settings sheet and runs the action it closes with. The sheet's result is an optional
 * action, and an empty one means the sheet closed without a choice. Each action is then started on
 * `context`; backup, restore, the pedal dialog and the about page run on their own after that.
 */
#include "ui/settings/settings_entry.h"

#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/platform/file_pickers.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/library_backup_actions.h"
#include "ui/settings/pedal_keys_dialog.h"
#include "ui/settings/settings_sheet.h"
#include "ui/settings/shortcuts_help.h"
#include "ui/widgets/transient_message.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace mirl {

void openSettings(QWidget *context, AppState &state)
{
    onFinished(showSettingsSheet(context, state.themeVariantProvider, &state.syncService), context,
               [context, &state](const std::optional<SettingsAction> &action) {
                   // A sheet closed without choosing an action ends here.
                   if (!action)
                       return;
                   switch (*action) {
                   case SettingsAction::backUp:
                       // The returned futures are not kept; each run ends by itself.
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
                       // The about page gets the current package info and the registered licences;
                       // pushPage adds it to the route stack of `context`, or opens it as a
                       // window.
                       pushPage(context, new AboutScreen(PackageInfo::current(), state.licenses));
                       break;
                   case SettingsAction::chooseSyncFolder:
                       chooseSyncFolder(context, state);
                       break;
                   }
               });
}

void chooseSyncFolder(QWidget *context, AppState &state)
{
    onFinished(pickFolder(context, u"Choose the sync folder"_s), context,
               [context, &state](const QString &folder) {
                   if (folder.isEmpty())
                       return; // cancelled
                   // The folder is stored before the message is shown. The message uses native
                   // separators, so on Windows it shows backslashes.
                   state.syncService.setFolder(folder);
                   TransientMessage::showMessage(
                       context, u"Syncing through "_s + QDir::toNativeSeparators(folder));
               });
}

void showShortcutsHelp(QWidget *context)
{
    openShortcutsHelp(context);
}

} // namespace mirl
