#pragma once

class QWidget;

namespace mirl {

class AppState;

// The settings entry of the library screen: opens the settings sheet and runs the action it
// closes with (back up, restore, shortcut help, about).
void openSettings(QWidget *context, AppState &state);

// Asks for the sync folder and turns sync on with it; cancelling changes nothing.
void chooseSyncFolder(QWidget *context, AppState &state);

// The keyboard shortcuts of every screen, in a dialog over the window of `context`.
void showShortcutsHelp(QWidget *context);

} // namespace mirl
