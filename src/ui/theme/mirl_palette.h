#pragma once

#include <QColor>
#include <QMetaType>

class QWidget;

namespace mirl {

// The named colours of one theme variant: the eleven of the theme, and the two that sit with
// them (what is drawn on the accent, and the shadows). Screens take every colour by name from
// the palette of the window they live in (`MirlPalette::of`), never from literals.
struct MirlPalette
{
    enum class Role {
        accent,
        accentSoft,
        star,
        ink,
        inkSoft,
        muted,
        rule,
        ruleStrong,
        surface,
        sunken,
        background,
        onAccent,
        shadow,
    };

    QColor accent;
    QColor accentSoft;
    QColor star;
    QColor ink;
    QColor inkSoft;
    QColor muted;
    QColor rule;
    QColor ruleStrong;
    QColor surface;
    QColor sunken;
    QColor background;
    // Text, icons and marks drawn on a strong fill: the accent (the play button, a checked box),
    // the error colour, a playlist's colour.
    QColor onAccent;
    // Drop shadows of raised panels and the scrim behind dialogs: translucent.
    QColor shadow;

    static const MirlPalette &light();
    static const MirlPalette &paper();
    static const MirlPalette &dark();

    QColor color(Role role) const;

    // Every colour interpolated linearly (channels and alpha) between this palette (t = 0) and
    // `other` (t = 1). Without another palette the result is this palette.
    MirlPalette lerp(const MirlPalette *other, double t) const;
    MirlPalette lerp(const MirlPalette &other, double t) const { return lerp(&other, t); }

    // The palette of the theme `widget` is shown in: the nearest palette attached to it or one
    // of its ancestors (`attachTo`), or the light palette when there is none.
    static MirlPalette of(const QWidget *widget);
    // Makes `palette` the one `of` finds for `widget` and everything inside it.
    static void attachTo(QWidget *widget, const MirlPalette &palette);

    friend bool operator==(const MirlPalette &, const MirlPalette &) = default;
};

// The colour `color` with its alpha replaced by `alpha` (0 to 255).
QColor withAlpha(QColor color, int alpha);

} // namespace mirl

Q_DECLARE_METATYPE(mirl::MirlPalette)
