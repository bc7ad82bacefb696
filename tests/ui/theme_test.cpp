#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

struct PaletteRow
{
    const MirlPalette &palette;
    const char *name;
    std::array<QRgb, 11> colours; // accent ... background, in field order
};

TEST(MirlPalette, VariantsHaveTheirExactColours)
{
    const PaletteRow rows[] = {
        { MirlPalette::light(),
          "light",
          { 0xFFB5392B, 0xFFF1D9D3, 0xFFECC55D, 0xFF1B1410, 0xFF5B4A3C, 0xFF8A7A66, 0xFFE0CFB0,
            0xFFC9B58E, 0xFFFFFBF1, 0xFFF4E9D1, 0xFFFBF4E6 } },
        { MirlPalette::paper(),
          "paper",
          { 0xFFB5392B, 0xFFF1DDD7, 0xFFECC55D, 0xFF0E0E0E, 0xFF5A5A5A, 0xFF8C8C8C, 0xFFE5E3DD,
            0xFFCDCBC4, 0xFFFFFFFF, 0xFFF1F0EB, 0xFFF4F2ED } },
        { MirlPalette::dark(),
          "dark",
          { 0xFFFF7461, 0xFF3A1F1A, 0xFFECC55D, 0xFFF4EAD3, 0xFFB5A584, 0xFF7E715A, 0xFF3A3127,
            0xFF56492F, 0xFF1F1A14, 0xFF2A2419, 0xFF15110D } },
    };
    for (const PaletteRow &row : rows) {
        for (int role = 0; role < 11; ++role) {
            EXPECT_EQ(row.palette.color(static_cast<MirlPalette::Role>(role)).rgba(),
                      row.colours[static_cast<size_t>(role)])
                << row.name << " role " << role;
        }
    }
}

TEST(MirlPalette, LerpHalfwayGivesEachColourHalfway)
{
    MirlPalette from = MirlPalette::light();
    MirlPalette to = MirlPalette::light();
    from.ink = QColor(0, 100, 200, 255);
    to.ink = QColor(100, 200, 0, 155);
    const MirlPalette half = from.lerp(to, 0.5);
    EXPECT_EQ(half.ink, QColor(50, 150, 100, 205));
    EXPECT_EQ(half.accent, from.accent);

    EXPECT_EQ(MirlPalette::light().lerp(MirlPalette::dark(), 0.0), MirlPalette::light());
    EXPECT_EQ(MirlPalette::light().lerp(MirlPalette::dark(), 1.0), MirlPalette::dark());
    EXPECT_EQ(MirlPalette::dark().lerp(nullptr, 0.5), MirlPalette::dark());
}

TEST(MirlPalette, WidgetsFindTheNearestAttachedPaletteOrLight)
{
    QWidget window;
    auto *inner = new QWidget(&window);
    EXPECT_EQ(MirlPalette::of(inner), MirlPalette::light());
    EXPECT_EQ(MirlPalette::of(nullptr), MirlPalette::light());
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
        EXPECT_EQ(theme.colors.color(QPalette::Window), row.palette.background);
        EXPECT_EQ(theme.colors.color(QPalette::WindowText), row.palette.ink);
        EXPECT_EQ(theme.colors.color(QPalette::PlaceholderText), row.palette.muted);
        const QColor accent = row.palette.accent;
        EXPECT_TRUE(theme.styleSheet.contains(
            u"rgba(%1, %2, %3, 255)"_s.arg(accent.red()).arg(accent.green()).arg(accent.blue())));
        EXPECT_TRUE(theme.font.families().startsWith(u"Noto Sans"_s));
    }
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
        { TextRole::displayLarge, 30, 700, p.ink }, { TextRole::headlineSmall, 18, 700, p.ink },
        { TextRole::titleMedium, 15, 600, p.ink },  { TextRole::titleSmall, 13, 600, p.inkSoft },
        { TextRole::bodySmall, 12, 400, p.muted },  { TextRole::labelSmall, 11, 500, p.muted },
    };
    for (const auto &row : rows) {
        const TextStyle style = textStyle(row.role, p);
        EXPECT_EQ(style.size, row.size);
        EXPECT_EQ(style.weight, row.weight);
        EXPECT_EQ(style.color, row.color);
        const QFont font = style.font();
        EXPECT_EQ(font.pixelSize(), row.size);
        // QFont keeps the spacing in 1/64 of a pixel.
        EXPECT_NEAR(font.letterSpacing(), -row.size / 200.0, 1.0 / 64);
    }
}

TEST(Icons, TheIconFontIsBuiltInAndDrawsLigatures)
{
    EXPECT_TRUE(QFile::exists(u":/mirl/fonts/MaterialIcons-Regular.ttf"_s));
    ASSERT_FALSE(icons::fontFamily().isEmpty());
    for (const QString &name : { u"library_music"_s, u"queue_music"_s, u"file_download"_s,
                                 u"search"_s, u"close"_s, u"star"_s, u"star_border"_s }) {
        EXPECT_TRUE(icons::hasIcon(name)) << name.toStdString();
    }
    EXPECT_FALSE(icons::hasIcon(u"no_such_icon_here"_s));

    // The glyph is drawn in the asked colour.
    const QImage image = icons::pixmap(u"star"_s, Qt::red, 24).toImage();
    bool sawRed = false;
    for (int y = 0; y < image.height() && !sawRed; ++y) {
        for (int x = 0; x < image.width() && !sawRed; ++x)
            sawRed = image.pixelColor(x, y) == QColor(Qt::red);
    }
    EXPECT_TRUE(sawRed);
}

} // namespace
} // namespace mirl
