#pragma once

#include <QFuture>

class QWidget;

namespace mirl {

// The editing help, "Editing a song": a short guide to the notation whose examples are drawn
// by the song view itself, so what it shows is what the reader will get. Modal over the window
// of `context`; "Got it", Escape or a click outside close it. The future finishes when it
// closes.
QFuture<void> showEditingHelp(QWidget *context);

// The width of the help dialog in a window `windowWidth` wide: the window less 80 pixels, at
// most 560.
int editingHelpWidth(int windowWidth);

} // namespace mirl
