/*
 * Checks the three theme palettes and everything built from them. The first two tests loop over
 * the variants table: they measure text roles against grounds with the contrast helper, and they
 * require opaque, distinct roles. Later tests check lerp and how a widget finds its attached
 * palette. Then they check that AppTheme's Qt palette, style sheet and text styles take their
 * colours from the palette. The last test checks that the built-in icon font draws named glyphs in
 * the colour it is given.
 */
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Binds a palette by reference to the name printed when an expectation on it fails.
struct Variant
{
    const MirlPalette &palette;
    const char *name;
};

// The palette tests loop over all three entries, so a variant added here is checked by every loop
// that reads this table.
const Variant variants[] = {
    { MirlPalette::light(), "light" },
    { MirlPalette::paper(), "paper" },
    { MirlPalette::dark(), "dark" },
};

// The contrast ratio of two opaque colours as the web's accessibility guidelines define it:
// 1 for the same colour, 21 for black on white.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            // Undoes the sRGB gamma: channels at or below 0.03928 scale linearly, and the rest
            // follow the 2.4 power curve; for example 0.5 becomes about 0.214.
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        // The weights favour green most and blue least; white gives 1 and black gives 0.
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offset keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21,
    // and swapping a and b gives the same result.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(MirlPalette, TextReadsOnEveryGroundInItsOrderOfEmphasis)
{
    using R = MirlPalette::Role;
    struct Pair
    {
        R text;
        R ground;
        double atLeast; // ratios of the accessibility guidelines
    };
    // Each text role is paired with the grounds it appears on, and more important text must clear
    // a higher minimum.
    const Pair pairs[] = {
        // Song text and titles: enhanced contrast.
        { R::ink, R::background, 7 },
        { R::ink, R::surface, 7 },
        { R::ink, R::sunken, 7 },
        // Secondary text: normal contrast.
        { R::inkSoft, R::background, 4.5 },
        { R::inkSoft, R::surface, 4.5 },
        { R::inkSoft, R::sunken, 4.5 },
        { R::accent, R::background, 4.5 },
        { R::accent, R::surface, 4.5 },
        // Hints and placeholders: large text and controls.
        { R::muted, R::background, 3 },
        { R::muted, R::surface, 3 },
        // The transient message turns the page's colours round.
        { R::surface, R::ink, 7 },
        // The dark theme's light accent carries its white icons least well.
        { R::onAccent, R::accent, 2.5 },
    };
    for (const Variant &variant : variants) {
        const MirlPalette &p = variant.palette;
        for (const Pair &pair : pairs) {
            // Failure output names the variant and gives both roles by their enum numbers.
            EXPECT_GE(contrast(p.color(pair.text), p.color(pair.ground)), pair.atLeast)
                << variant.name << " text role " << int(pair.text) << " on role "
                << int(pair.ground);
        }
        // Each step down in emphasis is a step down in contrast.
        EXPECT_GT(contrast(p.ink, p.background), contrast(p.inkSoft, p.background)) << variant.name;
        EXPECT_GT(contrast(p.inkSoft, p.background), contrast(p.muted, p.background))
            << variant.name;
        // A strong rule must stand out more than a plain rule against the same surface.
        EXPECT_GT(contrast(p.ruleStrong, p.surface), contrast(p.rule, p.surface)) << variant.name;
        // 1.1 is a floor just above the ratio of 1 for identical colours.
        EXPECT_GT(contrast(p.rule, p.surface), 1.1) << variant.name << ": rules must show";
    }
}

TEST(MirlPalette, RolesAreDistinctOpaqueColoursAndTheShadowIsTranslucent)
{
    using R = MirlPalette::Role;
    // Every role listed here must be fully opaque and differ from every other; onAccent and shadow
    // are left out and checked on their own below.
    const R opaque[] = { R::accent, R::accentSoft, R::star,    R::ink,    R::inkSoft,   R::muted,
                         R::rule,   R::ruleStrong, R::surface, R::sunken, R::background };
    for (const Variant &variant : variants) {
        const MirlPalette &p = variant.palette;
        for (const R role : opaque) {
            EXPECT_EQ(p.color(role).alpha(), 255) << variant.name << " role " << int(role);
            // Every ordered pair is compared, so one clash is reported twice, once from each side.
            for (const R other : opaque) {
                if (other != role) {
                    EXPECT_NE(p.color(role), p.color(other))
                        << variant.name << " roles " << int(role) << " and " << int(other);
                }
            }
        }
        EXPECT_EQ(p.onAccent.alpha(), 255) << variant.name;
        // onAccent only has to differ from accent, so it may repeat another role.
        EXPECT_NE(p.onAccent, p.accent) << variant.name;
        // The shadow must be partly see-through, neither invisible nor solid, and darker than the
        // page.
        EXPECT_GT(p.shadow.alpha(), 0) << variant.name;
        EXPECT_LT(p.shadow.alpha(), 255) << variant.name;
        EXPECT_LT(p.shadow.lightness(), p.background.lightness()) << variant.name;
    }
    // The themes differ: a switch is seen.
    EXPECT_NE(MirlPalette::light(), MirlPalette::paper());
    EXPECT_NE(MirlPalette::light(), MirlPalette::dark());
    EXPECT_NE(MirlPalette::paper(), MirlPalette::dark());
}

TEST(MirlPalette, LerpHalfwayGivesEachColourHalfway)
{
    MirlPalette from = MirlPalette::light();
    MirlPalette to = MirlPalette::light();
    // Only ink differs between from and to, so every other role must come through unchanged, as
    // the accent check shows.
    from.ink = QColor(0, 100, 200, 255);
    to.ink = QColor(100, 200, 0, 155);
    const MirlPalette half = from.lerp(to, 0.5);
    // Each channel, alpha included, lands midway: red 0 to 100 gives 50, and alpha 255 to 155
    // gives 205.
    EXPECT_EQ(half.ink, QColor(50, 150, 100, 205));
    EXPECT_EQ(half.accent, from.accent);

    // At 0 and 1 the end palettes come back exactly.
    EXPECT_EQ(MirlPalette::light().lerp(MirlPalette::dark(), 0.0), MirlPalette::light());
    EXPECT_EQ(MirlPalette::light().lerp(MirlPalette::dark(), 1.0), MirlPalette::dark());
    // Lerping toward nullptr returns the starting palette unchanged, even halfway.
    EXPECT_EQ(MirlPalette::dark().lerp(nullptr, 0.5), MirlPalette::dark());
}

TEST(MirlPalette, WidgetsFindTheNearestAttachedPaletteOrLight)
{
    QWidget window;
    auto *inner = new QWidget(&window);
    // With nothing attached up the parent chain, and also for a null widget, the light palette is
    // the fallback.
    EXPECT_EQ(MirlPalette::of(inner), MirlPalette::light());
    EXPECT_EQ(MirlPalette::of(nullptr), MirlPalette::light());
    // Attaching to the window alone changes what inner reports, because the lookup climbs through
    // inner's parent.
    MirlPalette::attachTo(&window, MirlPalette::dark());
    EXPECT_EQ(MirlPalette::of(inner), MirlPalette::dark());
}

TEST(AppTheme, DerivesEverythingFromTheVariantsPalette)
{
    const struct
    {
        MirlThemeVariant variant;
        const MirlPalette &palette;
        bool dark;
    } rows[] = {
        { MirlThemeVariant::light, MirlPalette::light(), false },
        { MirlThemeVariant::paper, MirlPalette::paper(), false },
        { MirlThemeVariant::dark, MirlPalette::dark(), true },
    };
    for (const auto &row : rows) {
        const AppTheme theme = AppTheme::themeFor(row.variant);
        EXPECT_EQ(theme.palette, row.palette);
        EXPECT_EQ(theme.dark, row.dark);
        // The Qt palette maps Window to background, WindowText to ink and PlaceholderText to
        // muted.
        EXPECT_EQ(theme.colors.color(QPalette::Window), row.palette.background);
        EXPECT_EQ(theme.colors.color(QPalette::WindowText), row.palette.ink);
        EXPECT_EQ(theme.colors.color(QPalette::PlaceholderText), row.palette.muted);
        const QColor accent = row.palette.accent;
        // The accent must appear in the sheet as rgba with alpha 255, the same form cssColour
        // below writes.
        EXPECT_TRUE(theme.styleSheet.contains(
            u"rgba(%1, %2, %3, 255)"_s.arg(accent.red()).arg(accent.green()).arg(accent.blue())));
        // families() lists fallbacks in order; only the first one must be Noto Sans.
        EXPECT_TRUE(theme.font.families().startsWith(u"Noto Sans"_s));
    }
}

// Writes a colour the way the style sheet does, as rgba with integer channels and alpha from 0 to
// 255, so expected rules can be matched as exact substrings.
QString cssColour(const QColor &colour)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

TEST(AppTheme, ComponentsTakeTheirColoursFromThePalette)
{
    const MirlPalette &p = MirlPalette::dark();
    const QString sheet = AppTheme::themeFor(MirlThemeVariant::dark).styleSheet;
    // Each entry must occur verbatim, spacing included; some entries stop mid-rule, so the
    // remaining properties can change without breaking the test.
    const QString rules[] = {
        u"*[mirlRole=\"appBar\"] { background-color: %1; border: none; border-bottom: 1px solid %2; }"_s
            .arg(cssColour(p.surface), cssColour(p.rule)),
        u"*[mirlRole=\"dialog\"] { background-color: %1; border-radius: 20px; }"_s.arg(
            cssColour(p.surface)),
        u"border-top-left-radius: 22px"_s,
        u"*[mirlRole=\"card\"] { background-color: %1; border: 1px solid %2; border-radius: 12px; }"_s
            .arg(cssColour(p.surface), cssColour(p.rule)),
        u"QPushButton[mirlRole=\"filledButton\"] { color: %1; background-color: %2;"_s.arg(
            cssColour(p.onAccent), cssColour(p.accent)),
        u"QPushButton { color: %1;"_s.arg(cssColour(p.inkSoft)),
        u"background-color: %1; border: 1.5px solid transparent; border-radius: 12px;"_s.arg(
            cssColour(p.sunken)),
        u"QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus { border: 1.5px solid %1; }"_s
            .arg(cssColour(p.accent)),
        u"QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 14px;"_s
            .arg(cssColour(p.surface), cssColour(p.ink), cssColour(p.rule)),
        u"*[mirlRole=\"transientMessage\"] { background-color: %1; border-radius: 12px; }"_s.arg(
            cssColour(p.ink)),
        u"*[mirlRole=\"transientMessageText\"] { color: %1;"_s.arg(cssColour(p.surface)),
        u"QListView::item:selected, QTreeView::item:selected, QTableView::item:selected { color: %1; background-color: %2; }"_s
            .arg(cssColour(p.ink), cssColour(withAlpha(p.accentSoft, 120))),
        u"QProgressBar { background-color: %1;"_s.arg(cssColour(p.sunken)),
        u"QProgressBar::chunk { background-color: %1;"_s.arg(cssColour(p.accent)),
        u"QSlider::groove:horizontal { height: 4px; background: %1;"_s.arg(cssColour(p.rule)),
        u"QTabBar::tab:selected { color: %1; font-weight: 700;"_s.arg(cssColour(p.accent)),
    };
    // This is a substring search only, so the order of rules and any rules not listed here are
    // free.
    for (const QString &rule : rules)
        EXPECT_TRUE(sheet.contains(rule)) << rule.toStdString();
}

TEST(AppTheme, TextRolesFollowTheTable)
{
    const MirlPalette &p = MirlPalette::paper();
    const struct
    {
        TextRole role;
        int size;
        int weight;
        QColor color;
    } rows[] = {
        { TextRole::displayLarge, 30, 700, p.ink },   { TextRole::displayMedium, 26, 700, p.ink },
        { TextRole::displaySmall, 22, 700, p.ink },   { TextRole::headlineLarge, 22, 700, p.ink },
        { TextRole::headlineMedium, 20, 700, p.ink }, { TextRole::headlineSmall, 18, 700, p.ink },
        { TextRole::titleLarge, 18, 700, p.ink },     { TextRole::titleMedium, 15, 600, p.ink },
        { TextRole::titleSmall, 13, 600, p.inkSoft }, { TextRole::bodyLarge, 16, 400, p.ink },
        { TextRole::bodyMedium, 14, 400, p.ink },     { TextRole::bodySmall, 12, 400, p.muted },
        { TextRole::labelLarge, 14, 600, p.ink },     { TextRole::labelMedium, 12, 600, p.inkSoft },
        { TextRole::labelSmall, 11, 500, p.muted },
    };
    for (const auto &row : rows) {
        // The trace names the role by number in any failure inside the loop.
        SCOPED_TRACE(static_cast<int>(row.role));
        // The paper palette is passed in, so the expected colours are paper's ink, inkSoft and
        // muted.
        const TextStyle style = textStyle(row.role, p);
        EXPECT_EQ(style.size, row.size);
        EXPECT_EQ(style.weight, row.weight);
        EXPECT_EQ(style.color, row.color);
        // The font carries the size in pixels and a tracking of minus size/200 pixels, for example
        // -0.15 px at 30, which the checks below read back.
        const QFont font = style.font();
        EXPECT_EQ(font.pixelSize(), row.size);
        // QFont keeps the spacing in 1/64 of a pixel.
        EXPECT_NEAR(font.letterSpacing(), -row.size / 200.0, 1.0 / 64);
    }
}

TEST(Icons, TheIconFontIsBuiltInAndDrawsLigatures)
{
    // The font ships as a Qt resource, so the test needs no installed font.
    EXPECT_TRUE(QFile::exists(u":/mirl/fonts/MaterialIcons-Regular.ttf"_s));
    // The assertion stops the test here, because without a loaded family every check below would
    // fail as well.
    ASSERT_FALSE(icons::fontFamily().isEmpty());
    for (const QString &name : { u"library_music"_s, u"queue_music"_s, u"file_download"_s,
                                 u"search"_s, u"close"_s, u"star"_s, u"star_border"_s }) {
        EXPECT_TRUE(icons::hasIcon(name)) << name.toStdString();
    }
    // An unknown name must report false.
    EXPECT_FALSE(icons::hasIcon(u"no_such_icon_here"_s));

    // The glyph is drawn in the asked colour.
    const QImage image = icons::pixmap(u"star"_s, Qt::red, 24).toImage();
    // One exactly red pixel is enough, since edge pixels may be blended; both loops stop at the
    // first hit.
    bool sawRed = false;
    for (int y = 0; y < image.height() && !sawRed; ++y) {
        for (int x = 0; x < image.width() && !sawRed; ++x)
            sawRed = image.pixelColor(x, y) == QColor(Qt::red);
    }
    EXPECT_TRUE(sawRed);
}

} // namespace
} // namespace mirl
