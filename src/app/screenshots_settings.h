#pragma once

#include <QDir>

namespace mirl {

class MirlChordsApp;

// Draws the pieces that move work across the application's edge, in the window's current
// theme: the settings sheet, the about and licence pages, the shortcut help, the share dialog
// and the print preview of three songs. Files are named "<piece>-<variant>.png".
bool saveSettingsScreenshots(MirlChordsApp &window, const QDir &out, const QString &variant);

} // namespace mirl
