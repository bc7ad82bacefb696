/*
 * Builds the top-level MirlChordsApp window over a temporary preference store, a theme-variant
 * notifier and two placeholder tab screens. The tests check the window title and tab bar, and the
 * theme switch that follows the notifier. They also read pixels of the tab indicator and a check
 * box drawn from the palette. Fixture members are built in declaration order, so the store exists
 * before the notifier and both exist before the app that takes them.
 */
#include "state/incoming_files.h"
#include "state/preference_store.h"
#include "state/theme_variant_notifier.h"
#include "support/temp_dir.h"
#include "ui/shell/bottom_tabs_bar.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/shell/tab_placeholder_screen.h"
#include "ui/widgets/check_box.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class MirlChordsAppTest : public ::testing::Test
{
protected:
    // The app sets the application-wide style sheet when the theme changes, so it is cleared after
    // each test to keep tests apart.
    void TearDown() override { qApp->setStyleSheet({}); }

    test::TempDir dir;
    PreferenceStore store { dir.filePath(u"prefs.ini"_s) };
    ThemeVariantNotifier variant { store };
    IncomingFiles incoming { {} };
    MirlChordsApp app { variant, incoming,
                        new TabPlaceholderScreen(u"Library"_s, u"No songs yet."_s),
                        new TabPlaceholderScreen(u"Playlists"_s, u"No playlists yet."_s) };
};

TEST_F(MirlChordsAppTest, IsTheTitledWindowShowingTheHomeScreen)
{
    EXPECT_EQ(app.windowTitle(), u"Mirl Chords"_s);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    EXPECT_TRUE(app.home()->isVisible());
    EXPECT_EQ(app.home()->tabsBar()->height(), 60);
    EXPECT_EQ(app.home()->tabsBar()->tab(0)->text(), u"Library"_s);
    EXPECT_EQ(app.home()->tabsBar()->tab(1)->text(), u"Playlists"_s);
    // The two tabs share the bar's width equally.
    EXPECT_EQ(app.home()->tabsBar()->tab(0)->width(), app.home()->tabsBar()->tab(1)->width());
}

TEST_F(MirlChordsAppTest, TheThemeFollowsTheVariant)
{
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    EXPECT_EQ(app.theme().variant, MirlThemeVariant::light);
    EXPECT_EQ(MirlPalette::of(app.home()), MirlPalette::light());

    QSignalSpy applied(&app, &MirlChordsApp::themeApplied);
    for (const auto next : { MirlThemeVariant::dark, MirlThemeVariant::paper }) {
        variant.set(next);
        EXPECT_EQ(app.theme().variant, next);
        EXPECT_EQ(app.theme().dark, next == MirlThemeVariant::dark);
        const MirlPalette &expected = AppTheme::paletteFor(next);
        // emptyStateText lies inside a placeholder screen, so its palette shows that the new
        // variant reached child widgets.
        EXPECT_EQ(MirlPalette::of(test::child<QWidget>(&app, u"emptyStateText"_s)), expected);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), expected.background);
        EXPECT_EQ(qApp->styleSheet(), AppTheme::themeFor(next).styleSheet);
    }
    // Light is the starting variant, so each of the two switches is a change: two themeApplied
    // signals in all.
    EXPECT_EQ(applied.count(), 2);
    // The old look fades out over the new one and goes away.
    EXPECT_TRUE(test::waitUntil([&] { return !app.findChild<QLabel *>(u"themeFade"_s); }));
}

TEST_F(MirlChordsAppTest, TheSelectedTabIsDrawnInTheAccentColour)
{
    variant.set(MirlThemeVariant::dark);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // The bar is grabbed as an image so its pixels can be read.
    const QImage bar = app.home()->tabsBar()->grab().toImage();
    const MirlPalette &p = MirlPalette::dark();
    // The indicator at the top edge of the selected (left) tab; the bar itself is surface.
    const int leftCentre = bar.width() / 4;
    EXPECT_EQ(bar.pixelColor(leftCentre, 1), p.accent);
    EXPECT_EQ(bar.pixelColor(bar.width() * 3 / 4, 1), p.surface);
    // Row 0 is the rule line along the top edge; the accent indicator starts on row 1.
    EXPECT_EQ(bar.pixelColor(leftCentre, 0), p.rule);
    // Two pixels in from the left at half height lies plain bar surface.
    EXPECT_EQ(bar.pixelColor(2, bar.height() / 2), p.surface);
}

TEST_F(MirlChordsAppTest, CheckBoxesAreDrawnFromThePalette)
{
    variant.set(MirlThemeVariant::paper);
    // Parented to the app, so the window deletes it.
    auto *box = new CheckBox({}, &app);
    box->show();
    const MirlPalette &p = MirlPalette::paper();
    // Grabs the box again on each call, so the colour reflects its current state.
    const auto centre = [&] {
        const QImage image = box->grab().toImage();
        // Inside the box, above the check mark.
        return image.pixelColor(8, image.height() / 2 - 4);
    };
    // Unchecked, the inside of the box is not the accent colour; after the click it is.
    EXPECT_NE(centre(), p.accent);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(centre(), p.accent);
}

} // namespace
} // namespace mirl
