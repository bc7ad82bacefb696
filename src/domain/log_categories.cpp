/*
 * Defines each logging category declared in log_categories.h under its mirl.<layer>.<family> name;
 * each identifier here must match its declaration there so the categories link.
 */
#include "domain/log_categories.h"

namespace mirl::logs {

Q_LOGGING_CATEGORY(domainShapes, "mirl.domain.shapes")
Q_LOGGING_CATEGORY(exchangeFonts, "mirl.exchange.fonts")
Q_LOGGING_CATEGORY(uiShell, "mirl.ui.shell")
Q_LOGGING_CATEGORY(uiLibrary, "mirl.ui.songs")
Q_LOGGING_CATEGORY(uiReading, "mirl.ui.reading")
Q_LOGGING_CATEGORY(uiEditor, "mirl.ui.editor")
Q_LOGGING_CATEGORY(uiPlaylists, "mirl.ui.playlists")
Q_LOGGING_CATEGORY(uiImporting, "mirl.ui.importing")
Q_LOGGING_CATEGORY(uiSettings, "mirl.ui.settings")
Q_LOGGING_CATEGORY(uiActions, "mirl.ui.actions")
Q_LOGGING_CATEGORY(uiFailure, "mirl.ui.failure")
Q_LOGGING_CATEGORY(appScreenshots, "mirl.app.screenshots")

} // namespace mirl::logs
