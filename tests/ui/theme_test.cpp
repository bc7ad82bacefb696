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
    const QString rules[] = {
        u"*[mirlRole=\"appBar\"] { background-color: %1; border: none; border-bottom: 1px solid %2; }"_s
            .arg(cssColour(p.surface), cssColour(p.rule)),
        u"*[mirlRole=\"dialog\"] { background-color: %1; border-radius: 20px; }"_s.arg(
            cssColour(p.surface)),
        u"border-top-left-radius: 22px"_s,
        u"*[mirlRole=\"card\"] { background-color: %1; border: 1px solid %2; border-radius: 12px; }"_s
            .arg(cssColour(p.surface), cssColour(p.rule)),
        u"QPushButton[mirlRole=\"filledButton\"] { color: white; background-color: %1;"_s.arg(
            cssColour(p.accent)),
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
        SCOPED_TRACE(static_cast<int>(row.role));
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
