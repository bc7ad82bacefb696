#pragma once

#include <QtGlobal>

class QWidget;

namespace mirl {

// Gives `widget` the drop shadow of a raised panel or button: blurred by `blurRadius` and cast
// `offsetY` down (up when negative), in the palette's shadow colour of the theme it is shown in,
// read when it is painted so a theme switch repaints it.
void addDropShadow(QWidget *widget, qreal blurRadius, qreal offsetY);

} // namespace mirl
