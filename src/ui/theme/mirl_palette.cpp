/*
 * Builds the three fixed palettes once each as function-local statics returned by reference, maps
 * a role to its colour and blends two palettes channel by channel. A palette travels on a widget
 * as a dynamic property: `attachTo` sets it, and `of` walks up the parent chain to the first
 * widget carrying one. When no ancestor carries one, `of` falls back to the light palette.
 */
#include "ui/theme/mirl_palette.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace mirl {

namespace {

// The property name under which a widget carries its theme's palette.
constexpr char paletteProperty[] = "mirlPalette";

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// Rounds half away from zero: mix(0, 255, 0.5) is lround(127.5), which is 128.
int mix(int from, int to, double t)
{
    return static_cast<int>(std::lround(from + (to - from) * t));
}

// Alpha is blended like the colour channels, so a translucent colour also fades in opacity.
QColor mixColor(const QColor &from, const QColor &to, double t)
{
    return QColor(mix(from.red(), to.red(), t), mix(from.green(), to.green(), t),
                  mix(from.blue(), to.blue(), t), mix(from.alpha(), to.alpha(), t));
}

} // namespace

const MirlPalette &MirlPalette::light()
{
    // The thirteen values follow the struct's field order, accent first and shadow last. A new
    // field needs its value at the same position in all three palettes.
    static const MirlPalette palette {
        argb(0xFFB5392B), argb(0xFFF1D9D3), argb(0xFFECC55D), argb(0xFF1B1410), argb(0xFF5B4A3C),
        argb(0xFF8A7A66), argb(0xFFE0CFB0), argb(0xFFC9B58E), argb(0xFFFFFBF1), argb(0xFFF4E9D1),
        argb(0xFFFBF4E6), argb(0xFFFFFFFF), argb(0x46000000),
    };
    return palette;
}

const MirlPalette &MirlPalette::paper()
{
    static const MirlPalette palette {
        argb(0xFFB5392B), argb(0xFFF1DDD7), argb(0xFFECC55D), argb(0xFF0E0E0E), argb(0xFF5A5A5A),
        argb(0xFF8C8C8C), argb(0xFFE5E3DD), argb(0xFFCDCBC4), argb(0xFFFFFFFF), argb(0xFFF1F0EB),
        argb(0xFFF4F2ED), argb(0xFFFFFFFF), argb(0x46000000),
    };
    return palette;
}

const MirlPalette &MirlPalette::dark()
{
    static const MirlPalette palette {
        argb(0xFFFF7461), argb(0xFF3A1F1A), argb(0xFFECC55D), argb(0xFFF4EAD3), argb(0xFFB5A584),
        argb(0xFF7E715A), argb(0xFF3A3127), argb(0xFF56492F), argb(0xFF1F1A14), argb(0xFF2A2419),
        argb(0xFF15110D), argb(0xFFFFFFFF), argb(0x46000000),
    };
    return palette;
}

QColor MirlPalette::color(Role role) const
{
    switch (role) {
    case Role::accent:
        return accent;
    case Role::accentSoft:
        return accentSoft;
    case Role::star:
        return star;
    case Role::ink:
        return ink;
    case Role::inkSoft:
        return inkSoft;
    case Role::muted:
        return muted;
    case Role::rule:
        return rule;
    case Role::ruleStrong:
        return ruleStrong;
    case Role::surface:
        return surface;
    case Role::sunken:
        return sunken;
    case Role::background:
        return background;
    case Role::onAccent:
        return onAccent;
    case Role::shadow:
        return shadow;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return ink;
}

MirlPalette MirlPalette::lerp(const MirlPalette *other, double t) const
{
    if (!other)
        return *this;
    return MirlPalette {
        mixColor(accent, other->accent, t),
        mixColor(accentSoft, other->accentSoft, t),
        mixColor(star, other->star, t),
        mixColor(ink, other->ink, t),
        mixColor(inkSoft, other->inkSoft, t),
        mixColor(muted, other->muted, t),
        mixColor(rule, other->rule, t),
        mixColor(ruleStrong, other->ruleStrong, t),
        mixColor(surface, other->surface, t),
        mixColor(sunken, other->sunken, t),
        mixColor(background, other->background, t),
        mixColor(onAccent, other->onAccent, t),
        mixColor(shadow, other->shadow, t),
    };
}

MirlPalette MirlPalette::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(paletteProperty);
        // The first palette found going up wins, so one attached to a dialog overrides the
        // window's for everything inside it. An unset property does not convert to a palette, so
        // the walk moves on to the parent.
        if (value.canConvert<MirlPalette>())
            return value.value<MirlPalette>();
    }
    return light();
}

void MirlPalette::attachTo(QWidget *widget, const MirlPalette &palette)
{
    // Relies on the metatype declared in the header; setting it again replaces the earlier
    // palette.
    widget->setProperty(paletteProperty, QVariant::fromValue(palette));
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace mirl
