#pragma once

#include <QDir>

namespace mirl {

class MirlChordsApp;

// Draws the editor in the window's current theme: a song open in the two panes with the caret
// in the text, and a new song's template. Files are named "<piece>-<variant>.png".
bool saveEditorScreenshots(MirlChordsApp &window, const QDir &out, const QString &variant);

} // namespace mirl
