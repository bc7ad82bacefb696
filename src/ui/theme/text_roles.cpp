/*
 * Builds the application's fonts from fallback family lists and maps each text role to a size,
 * weight and palette colour. `TextStyle::font` always uses the text families, so a role never
 * yields the monospaced font.
 */
#include "ui/theme/text_roles.h"

using namespace Qt::StringLiterals;

namespace mirl {

// Out-of-range weights are clamped: 950 becomes 900 and 50 becomes 100.
QFont::Weight fontWeight(int weight)
{
    // QFont::Weight uses the same 100-to-900 scale as the theme.
    return static_cast<QFont::Weight>(std::clamp(weight, 100, 900));
}

QStringList textFontFamilies()
{
    // The list order is the fallback order: Qt tries these families in turn for each character it
    // draws.
    return { u"Noto Sans"_s, u"Noto Music"_s, u"Helvetica Neue"_s, u"Roboto"_s, u"Segoe UI"_s };
}

QStringList monoFontFamilies()
{
    return { u"Noto Sans Mono"_s, u"Noto Music"_s, u"JetBrains Mono"_s, u"Consolas"_s,
             u"monospace"_s };
}

namespace {

QFont makeFont(const QStringList &families, int pixelSize, int weight)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(fontWeight(weight));
    // Tightens spacing in proportion to size: 14 px gives -0.07 px between letters, 30 px gives
    // -0.15 px.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -pixelSize / 200.0);
    return font;
}

} // namespace

QFont textFont(int pixelSize, int weight)
{
    return makeFont(textFontFamilies(), pixelSize, weight);
}

QFont monoFont(int pixelSize, int weight)
{
    QFont font = makeFont(monoFontFamilies(), pixelSize, weight);
    // The hint lets Qt pick some monospaced font when none of the listed families is installed.
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont TextStyle::font() const
{
    return textFont(size, weight);
}

TextStyle textStyle(TextRole role, const MirlPalette &palette)
{
    switch (role) {
    case TextRole::displayLarge:
        return { 30, 700, palette.ink };
    case TextRole::displayMedium:
        return { 26, 700, palette.ink };
    case TextRole::displaySmall:
        return { 22, 700, palette.ink };
    case TextRole::headlineLarge:
        return { 22, 700, palette.ink };
    case TextRole::headlineMedium:
        return { 20, 700, palette.ink };
    case TextRole::headlineSmall:
        return { 18, 700, palette.ink };
    case TextRole::titleLarge:
        return { 18, 700, palette.ink };
    case TextRole::titleMedium:
        return { 15, 600, palette.ink };
    case TextRole::titleSmall:
        return { 13, 600, palette.inkSoft };
    case TextRole::bodyLarge:
        return { 16, 400, palette.ink };
    case TextRole::bodyMedium:
        return { 14, 400, palette.ink };
    case TextRole::bodySmall:
        return { 12, 400, palette.muted };
    case TextRole::labelLarge:
        return { 14, 600, palette.ink };
    case TextRole::labelMedium:
        return { 12, 600, palette.inkSoft };
    case TextRole::labelSmall:
        return { 11, 500, palette.muted };
    }
    // Reached only for a value outside the enumerators; it gives the same style as bodyMedium.
    return { 14, 400, palette.ink };
}

} // namespace mirl
