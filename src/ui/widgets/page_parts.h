#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace mirl {

// The pieces the full-window screens are built from, so they all look alike.

// Gives `screen` the page look and returns its column, edge to edge: the app bar goes first,
// then the content.
QVBoxLayout *pageColumn(QWidget *screen);

// A centred, wrapped text in the muted style, drawn in place of a list that is empty or failed.
QLabel *centredText(const QString &objectName, QWidget *parent, int pixelSize = 14);

} // namespace mirl
