#pragma once

#include <QLoggingCategory>

// Every logging category of the application, named mirl.<layer>.<family>, so one rule
// (QT_LOGGING_RULES="mirl.ui.*.debug=true") turns on a layer or a family. Declared here, below
// every layer, so each layer logs through the same list.
namespace mirl::logs {

Q_DECLARE_LOGGING_CATEGORY(domainShapes) // mirl.domain.shapes: the built-in chord fingerings
Q_DECLARE_LOGGING_CATEGORY(exchangeFonts) // mirl.exchange.fonts
Q_DECLARE_LOGGING_CATEGORY(uiShell) // mirl.ui.shell
Q_DECLARE_LOGGING_CATEGORY(uiLibrary) // mirl.ui.songs: the song list, its filters and actions
Q_DECLARE_LOGGING_CATEGORY(uiReading) // mirl.ui.reading
Q_DECLARE_LOGGING_CATEGORY(uiEditor) // mirl.ui.editor
Q_DECLARE_LOGGING_CATEGORY(uiPlaylists) // mirl.ui.playlists
Q_DECLARE_LOGGING_CATEGORY(uiImporting) // mirl.ui.importing
Q_DECLARE_LOGGING_CATEGORY(uiSettings) // mirl.ui.settings
Q_DECLARE_LOGGING_CATEGORY(uiActions) // mirl.ui.actions: share, print, export
Q_DECLARE_LOGGING_CATEGORY(uiFailure) // mirl.ui.failure: every failure shown to the user
Q_DECLARE_LOGGING_CATEGORY(appScreenshots) // mirl.app.screenshots

} // namespace mirl::logs
