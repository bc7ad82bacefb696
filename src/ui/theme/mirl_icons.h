#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirl::icons {

// Icons are glyphs of the embedded Material Icons font, named by their ligature ("star",
// "library_music", "queue_music"). Filled draws the glyph; outlined strokes its contour, which
// gives the outlined look for icons the font only has filled.
enum class IconStyle { filled, outlined };

// The family of the embedded icon font, registered with the font database on first use. Empty
// when the font resource is missing from the binary.
QString fontFamily();
QFont font(int pixelSize);

// `name` drawn centred in a square of `size` logical pixels in `color`.
QPixmap pixmap(const QString &name, const QColor &color, int size,
               IconStyle style = IconStyle::filled, qreal devicePixelRatio = 1.0);

// An icon for buttons: `color` normally and `disabledColor` (when valid) for the disabled mode.
QIcon icon(const QString &name, const QColor &color, int size, const QColor &disabledColor = {},
           IconStyle style = IconStyle::filled);

// True when the font turns `name` into one glyph, i.e. the ligature exists.
bool hasIcon(const QString &name);

} // namespace mirl::icons
