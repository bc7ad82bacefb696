#pragma once

#include <QFuture>

class QWidget;

namespace mirl {

class AppState;

// The two library actions of the settings sheet. Each asks through the file dialogs (and the
// restore through a confirmation), reports its outcome as a transient message in the window of
// `context`, and stops quietly when `context` closes meanwhile. The futures finish when the
// action is over, whichever way it ended.

// Backs the library up as it is now into one file the user names in the save dialog.
QFuture<void> backUpLibrary(QWidget *context, AppState &state);

// Replaces the library by a backup file the user picks, after checking the file and asking.
// Reading, checking and swapping run off the window's thread under a progress dialog; every
// screen then shows the restored library.
QFuture<void> restoreLibrary(QWidget *context, AppState &state);

} // namespace mirl
