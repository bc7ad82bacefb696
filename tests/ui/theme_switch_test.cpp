// Switching the theme while every screen is open: nothing may keep a colour of another theme.
#include "app_state_fixture.h"
#include "exchange/embedded_fonts.h"
#include "state/library_list_state.h"
#include "ui/editor/editor_screen.h"
#include "ui/library/library_screen.h"
#include "ui/library/song_list_model.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"
#include "ui/playlists/playlist_detail_screen.h"
#include "ui/playlists/playlists_list_screen.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/reading_sheet.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/routes/editor_route.h"
#include "ui/routes/song_route.h"
#include "ui/settings/settings_entry.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/mirl_chords_app.h"
#include "ui/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The colours of the other theme variants that the current one does not use. The error colour
// and the palette-independent black and white may appear in any theme.
QSet<QRgb> foreignColours(MirlThemeVariant current)
{
    // Reads each role whose numeric value runs from 0 up to Role::background inclusive; roles
    // declared after background would not be collected.
    const auto coloursOf = [](const MirlPalette &palette) {
        QSet<QRgb> colours;
        for (int role = 0; role <= static_cast<int>(MirlPalette::Role::background); ++role)
            colours.insert(palette.color(static_cast<MirlPalette::Role>(role)).rgb());
        return colours;
    };
    // Pools the colours of both variants other than the current one.
    QSet<QRgb> others;
    for (const auto other :
         { MirlThemeVariant::light, MirlThemeVariant::paper, MirlThemeVariant::dark }) {
        if (other != current)
            others += coloursOf(AppTheme::paletteFor(other));
    }
    QSet<QRgb> own = coloursOf(AppTheme::paletteFor(current));
    // Colours allowed in every theme join the current set, so they never count as foreign, even
    // when another palette uses them.
    own += { AppTheme::errorColor().rgb(), qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF) };
    // A colour this close to one of the current theme's is also the edge of an antialiased
    // glyph drawn in it, so it proves nothing.
    const auto near = [](QRgb a, QRgb b) {
        // Sum of the red, green and blue differences. For example, (100,100,100) and (110,105,100)
        // differ by 10+5+0 = 15, which is below 24, so they count as near.
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
            + std::abs(qBlue(a) - qBlue(b))
            < 24;
    };
    QSet<QRgb> foreign;
    // Another theme's colour stays foreign only if no allowed colour lies within that distance.
    // Exact matches have distance 0, so colours shared between palettes never fail the check.
    for (const QRgb colour : std::as_const(others)) {
        if (std::none_of(own.cbegin(), own.cend(), [&](QRgb mine) { return near(colour, mine); }))
            foreign.insert(colour);
    }
    return foreign;
}

// Fails with the first few pixels of `widget` drawn in a colour of another theme, naming the
// widget under each. Children named in `previews` show other themes on purpose.
void expectOnlyCurrentColours(QWidget *widget, MirlThemeVariant current, const char *what,
                              const QStringList &previews = {})
{
    // ASSERT returns from this void helper, so a null widget ends the check here.
    ASSERT_NE(widget, nullptr) << what;
    const QSet<QRgb> foreign = foreignColours(current);
    // grab renders the widget and its children into a pixmap. RGB32 stores each pixel as a 32-bit
    // QRgb, so scan lines can be read as arrays of them.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With a device pixel ratio above 1 the image has more pixels than the widget has logical
    // points. Positions are divided by the ratio before childAt, so pixel (300, 100) at ratio 2
    // becomes point (150, 50).
    const qreal ratio = image.devicePixelRatio();
    QStringList found;
    // Both loops stop after five findings, which keeps the failure message short.
    for (int y = 0; y < image.height() && found.size() < 5; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width() && found.size() < 5; ++x) {
            // ORing in a full alpha byte makes the lookup match the opaque values that
            // QColor::rgb() put into the set.
            if (!foreign.contains(line[x] | 0xFF000000))
                continue;
            const QPoint at(qRound(x / ratio), qRound(y / ratio));
            const QWidget *under = widget->childAt(at);
            // Walks from the child under the pixel up to the grabbed widget. The outermost
            // ancestor named in `previews` becomes `under`, so any pixel inside a preview row is
            // skipped.
            for (const QWidget *w = under; w && w != widget; w = w->parentWidget()) {
                if (previews.contains(w->objectName()))
                    under = w;
            }
            // childAt gives null for the widget's own pixels, and those are always reported.
            if (under && previews.contains(under->objectName()))
                continue;
            found.append(u"%1 at (%2, %3) in %4"_s.arg(QColor(line[x]).name())
                             .arg(at.x())
                             .arg(at.y())
                             .arg(under ? under->objectName() + u" ("_s
                                          + QString::fromLatin1(under->metaObject()->className())
                                          + u')'
                                        : u"the widget itself"_s));
        }
    }
    EXPECT_TRUE(found.isEmpty()) << what << " shows colours of another theme: "
                                 << found.join(u"; "_s).toStdString();
}

class ThemeSwitchTest : public test::AppStateFixture
{
protected:
    // Builds the whole app window with library and playlists screens over the fixture's state, two
    // songs, and a playlist holding both songs.
    ThemeSwitchTest()
    {
        registerEmbeddedFonts();
        library = new LibraryScreen(*state);
        playlists = new PlaylistsListScreen(*state);
        app = std::make_unique<MirlChordsApp>(state->themeVariantProvider,
                                              state->incomingFilesProvider, library, playlists);
        app->resize(1000, 720);
        app->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));

        // Only Alpha is in key G, so the G filter in openLibraryScreens leaves just the first
        // song.
        first = addSong(u"{title: Alpha}\n{artist: Ann}\n{key: G}\n{meta: tag folk}\n"
                        u"[Verse]\n[G]Morning [D]light\n"_s);
        second = addSong(u"{title: Beta}\n{artist: Bob}\n{key: C}\n[C]Evening\n"_s);
        // The playlist is created on the playlists worker, and await blocks until its id comes
        // back. The song ids travel into the job as a captured list.
        playlist = await(state->playlistsRepositoryProvider.run(
            [songs = QList<std::int64_t> { first, second }](PlaylistsRepository &repository) {
                const std::int64_t id = repository.createPlaylist(u"Friday"_s);
                repository.replacePlaylistContents(id, songs);
                return id;
            }));
        // The songs and playlist were written straight through the repositories, so the providers
        // are invalidated to make the screens load them.
        invalidateLibraryProviders(*state);
        invalidatePlaylistProviders(*state, playlist);
    }

    ~ThemeSwitchTest() override
    {
        // The app goes first, before the worker is awaited. The global style sheet is cleared so
        // that styling set on qApp does not carry into the next test.
        app.reset();
        state->songsRepositoryProvider.run([](SongsRepository &) {}).waitForFinished();
        qApp->setStyleSheet({});
    }

    HomeScreen *home() const { return app->home(); }
    Navigator *navigator(int tab) const { return home()->navigator(tab); }

    // Playlists tab: the list, the playlist above it and the editor of its first song on top.
    void openPlaylistScreens()
    {
        home()->selectTab(HomeScreen::playlistsTab);
        auto *detail = new PlaylistDetailScreen(*state, playlist);
        navigator(HomeScreen::playlistsTab)->push(detail);
        // openEditorScreen pushes from the detail screen, and the editor loads asynchronously, so
        // isReady is polled.
        openEditorScreen(detail, *state, first);
        ASSERT_TRUE(test::waitUntil([this] {
            auto *editor = qobject_cast<EditorScreen *>(navigator(HomeScreen::playlistsTab)->top());
            return editor && editor->isReady();
        }));
    }

    // Library tab: the list with a filter chosen, and the song screen with its strip above it.
    void openLibraryScreens()
    {
        home()->selectTab(HomeScreen::libraryTab);
        // The key filter must narrow the list to the first song before the song screen opens over
        // it.
        state->selectedKeysProvider.set({ u"G"_s });
        ASSERT_TRUE(test::waitUntil(
            [this] { return library->listModel()->ids() == QList<std::int64_t> { first }; }));
        openSongScreen(library, *state, first, {}, { first });
        ASSERT_TRUE(test::waitUntil([this] { return songScreen() && songScreen()->isLoaded(); }));
        // The strip must be visible so that its colours are part of the song-screen grab.
        ASSERT_TRUE(test::child(songScreen(), u"readingStrip"_s)->isVisible());
    }

    SongDetailScreen *songScreen() const
    {
        return qobject_cast<SongDetailScreen *>(navigator(HomeScreen::libraryTab)->top());
    }

    // A switch counts as done only when the app reports the variant and no QLabel named themeFade
    // is left in it; grabs run only after that.
    void waitForTheme(MirlThemeVariant variant)
    {
        ASSERT_TRUE(test::waitUntil([&] {
            return app->theme().variant == variant && !app->findChild<QLabel *>(u"themeFade"_s);
        }));
    }

    // With the overlays closed: the song screen, then the library under it, then the
    // playlists tab from the editor down to the list.
    void expectEveryScreenIn(MirlThemeVariant variant)
    {
        // Order matters: each pop uncovers the next screen to grab, ending with the playlists list
        // at the bottom of its tab.
        expectOnlyCurrentColours(app.get(), variant, "the song screen with its strip");
        navigator(HomeScreen::libraryTab)->pop();
        ASSERT_TRUE(test::waitUntil([this] { return library->isVisible(); }));
        expectOnlyCurrentColours(app.get(), variant, "the library with a filter");
        const QLabel *filterLabel = test::child<QLabel>(library, u"activeFiltersLabel"_s);
        // Besides the pixels, the filter label's text colour is compared directly with the new
        // palette's inkSoft.
        EXPECT_EQ(filterLabel->palette().color(QPalette::WindowText).name(),
                  AppTheme::paletteFor(variant).inkSoft.name());

        home()->selectTab(HomeScreen::playlistsTab);
        expectOnlyCurrentColours(app.get(), variant, "the editor");
        navigator(HomeScreen::playlistsTab)->pop();
        expectOnlyCurrentColours(app.get(), variant, "the playlist");
        navigator(HomeScreen::playlistsTab)->pop();
        expectOnlyCurrentColours(app.get(), variant, "the playlists");
    }

    std::unique_ptr<MirlChordsApp> app;
    LibraryScreen *library = nullptr;
    PlaylistsListScreen *playlists = nullptr;
    std::int64_t first = 0;
    std::int64_t second = 0;
    std::int64_t playlist = 0;
};

// Opens every screen, picks Dark in the settings sheet over the song screen, then checks the sheet
// and, after it closes, every screen under it.
TEST_F(ThemeSwitchTest, TheSettingsSheetRecoloursEveryOpenScreen)
{
    openPlaylistScreens();
    openLibraryScreens();
    openSettings(songScreen(), *state);
    QWidget *row = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        row = app->findChild<QWidget *>(u"themeRowDark"_s);
        return row && row->isVisible();
    }));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    waitForTheme(MirlThemeVariant::dark);
    // Each theme's row shows a swatch of its own palette.
    QWidget *sheet = test::child(app.get(), u"settingsSheet"_s);
    // Only the Light and Paper rows are exempt, because the Dark row's swatch already uses the
    // current theme.
    expectOnlyCurrentColours(sheet, MirlThemeVariant::dark, "the settings sheet",
                             { u"themeRowLight"_s, u"themeRowPaper"_s });

    // The QPointer turns null if the overlay is deleted after closing, and the wait accepts that
    // as closed, just like hidden.
    const QPointer<ModalOverlay> overlay = ModalOverlay::enclosing(sheet);
    QTest::keyClick(overlay, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !overlay || !overlay->isVisible(); }));
    expectEveryScreenIn(MirlThemeVariant::dark);
}

TEST_F(ThemeSwitchTest, TheReadingSheetAndTheScreensUnderItFollowASwitch)
{
    // Starting in Dark and then setting Paper through the provider while the reading sheet is open
    // checks a switch that does not come from the settings sheet.
    state->themeVariantProvider.set(MirlThemeVariant::dark);
    openPlaylistScreens();
    openLibraryScreens();
    songScreen()->findChild<ReadingControls *>()->openReadingSheet();
    ReadingSheet *sheet = songScreen()->findChild<ReadingControls *>()->readingSheet();
    ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));

    state->themeVariantProvider.set(MirlThemeVariant::paper);
    waitForTheme(MirlThemeVariant::paper);
    expectOnlyCurrentColours(sheet, MirlThemeVariant::paper, "the reading sheet");
    // The reading sheet is closed directly, so expectEveryScreenIn starts from the song screen
    // that is still open beneath it.
    sheet->close();
    expectEveryScreenIn(MirlThemeVariant::paper);
}

} // namespace
} // namespace mirl
