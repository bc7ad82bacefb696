#pragma once

#include "ui/theme/mirl_palette.h"

#include <QColor>
#include <QFont>
#include <QStringList>

namespace mirl {

enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// One text role of the theme: the text font at a size (logical pixels) and weight (CSS-like
// 100 to 900) in a palette colour. Every role has a line height of 1.4 and a letter spacing of
// -size / 200; `font()` carries the spacing, painters that lay out several lines use
// `lineHeight`.
struct TextStyle
{
    int size = 14;
    int weight = 400;
    QColor color;

    static constexpr double lineHeight = 1.4;

    QFont font() const;
};

TextStyle textStyle(TextRole role, const MirlPalette &palette);

// The text font: "Noto Sans" with its fallbacks, at `pixelSize` and `weight` (100 to 900).
QFont textFont(int pixelSize, int weight = 400);
// The monospaced font of chords, tablature and numeric controls: "Noto Sans Mono" with its
// fallbacks.
QFont monoFont(int pixelSize, int weight = 400);

QStringList textFontFamilies();
QStringList monoFontFamilies();

// QFont's weight for a CSS-like weight (400 regular, 600 semi-bold, 700 bold).
QFont::Weight fontWeight(int weight);

} // namespace mirl
