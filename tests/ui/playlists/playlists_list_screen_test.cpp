/*
 * Exercises the playlists list screen through its widgets and the shared app state. The fixture
 * builds the screen, wraps its model in a fatal-mode QAbstractItemModelTester, and reads back both
 * the rows the model shows and the order the repository stores. Each test seeds playlists through
 * fixture helpers and calls show(). It then waits for the expected names and drives drags, keys,
 * menus or dialogs, checking the shown rows, the stored order, the selection and the open layers.
 * Answers to modal questions are queued with ModalAnswers before the action that asks them. show()
 * must run before any helper that reads `screen`.
 */
#include "playlists_fixture.h"

#include "ui/playlists/playlist_color.h"
#include "ui/playlists/playlist_detail_screen.h"
#include "ui/playlists/playlist_tile_delegate.h"
#include "ui/playlists/playlists_list_model.h"
#include "ui/playlists/playlists_list_screen.h"
#include "ui/widgets/search_field.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

class PlaylistsListScreenTest : public test::PlaylistsFixture
{
protected:
    // Keeps the shown screen in `screen` for every other helper. The model tester checks the
    // model's invariants on each change and ends the test at the first breach.
    PlaylistsListScreen *show()
    {
        screen = showRoot(new PlaylistsListScreen(state));
        tester = std::make_unique<QAbstractItemModelTester>(
            screen->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return screen;
    }

    // Reads the model's rows as they are at this moment, without waiting, so a test can check an
    // update that shows at once.
    QStringList shownNames() const
    {
        QStringList names;
        for (const PlaylistTileRow &row : screen->model()->rows())
            names.append(row.name);
        return names;
    }

    // Polls with test::waitUntil, because rows can change some time after the action that caused
    // them.
    bool showsNames(const QStringList &names) const
    {
        return test::waitUntil([&] { return shownNames() == names; });
    }

    // Asks the repository for the custom order whatever sort or query the screen uses, so it shows
    // what was stored rather than what is displayed.
    QStringList storedOrder()
    {
        QStringList names;
        for (const Playlist &playlist : onPlaylists([](PlaylistsRepository &playlists) {
                 return playlists.listPlaylists(PlaylistSort::custom);
             }))
            names.append(playlist.name);
        return names;
    }

    // Runs `open` (which pops a menu up), triggers the item `label` with the keyboard and waits
    // until the menu has closed.
    static void chooseFromMenu(const std::function<void()> &open, const QString &label)
    {
        open();
        // A fatal assertion here returns only from this helper, so the calling test goes on and
        // reports further failures.
        ASSERT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        bool found = false;
        for (QAction *action : menu->actions()) {
            if (action->text() == label) {
                // The item is made active and triggered with Return, so no item geometry is
                // needed.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                found = true;
                break;
            }
        }
        // On an unknown label the menu is closed as well, so the wait below still ends and no
        // popup is left for later steps.
        if (!found) {
            ADD_FAILURE() << "no menu item " << label.toStdString();
            menu->close();
        }
        EXPECT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }

    // Looks up the label named emptyStateText, so the screen must already be shown.
    QString emptyText() const { return screen->findChild<QLabel *>(u"emptyStateText"_s)->text(); }

    GestureListView *view() const { return screen->listView(); }

    PlaylistsListScreen *screen = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Tags stored as live, acoustic are expected as "acoustic, live", and one song takes the singular.
TEST_F(PlaylistsListScreenTest, TilesShowCountsAndTagsAndAnEmptyNameGetsAQuestionMark)
{
    const auto song1 = addSong(u"One"_s);
    const auto song2 = addSong(u"Two"_s);
    const auto song3 = addSong(u"Three"_s);
    const auto gig = addPlaylist(u"Gig"_s, { song1, song2, song3 });
    addPlaylist(u"Solo"_s, { song1 });
    addPlaylist(QString());
    onPlaylists([gig](PlaylistsRepository &playlists) {
        playlists.setTags(gig, { u"live"_s, u"acoustic"_s });
    });
    show();

    // Custom order is creation order, so the unnamed playlist comes last.
    ASSERT_TRUE(showsNames({ u"Gig"_s, u"Solo"_s, QString() }));
    // Waits separately because a subtitle can arrive after the names do.
    ASSERT_TRUE(test::waitUntil([&] {
        return screen->model()->rows().at(0).subtitle == u"3 songs · acoustic, live"_s;
    })) << screen->model()->rows().at(0).subtitle.toStdString();
    EXPECT_EQ(screen->model()->rows().at(1).subtitle, u"1 song"_s);
    EXPECT_EQ(screen->model()->rows().at(2).subtitle, u"0 songs"_s);
    EXPECT_EQ(avatarInitial(QString()), u"?"_s);
}

TEST_F(PlaylistsListScreenTest, EmptyLibraryAndSearchTexts)
{
    show();
    ASSERT_TRUE(test::waitUntil(
        [&] { return emptyText() == u"No playlists yet. Tap + to create one."_s; }));

    addPlaylist(u"Rock Night"_s);
    addPlaylist(u"Jazz"_s);
    // Playlists written straight to the repository reach the screen only after the list provider
    // is invalidated.
    state.playlistsListProvider.invalidate();
    ASSERT_TRUE(showsNames({ u"Rock Night"_s, u"Jazz"_s }));

    // The upper-case query still matches "Rock Night".
    QTest::keyClicks(screen->searchField(), u"ROCK"_s);
    ASSERT_TRUE(showsNames({ u"Rock Night"_s })) << "the search ignores letter case";
    screen->searchField()->clear();
    QTest::keyClicks(screen->searchField(), u"Polka"_s);
    // The empty text quotes the query in lower case.
    EXPECT_TRUE(test::waitUntil([&] { return emptyText() == u"No playlists match \"polka\"."_s; }));
}

// x = 20 inside a row is where the drag handle is pressed. The drop point lies 20 px below row 2's
// point, so A lands after C.
TEST_F(PlaylistsListScreenTest, DraggingTheHandleReordersAndStoresTheOrderOnce)
{
    addPlaylist(u"A"_s);
    addPlaylist(u"B"_s);
    addPlaylist(u"C"_s);
    show();
    ASSERT_TRUE(showsNames({ u"A"_s, u"B"_s, u"C"_s }));

    // A below C: press on A's handle, move down past C, release.
    test::PlaylistsFixture::dragAlong(view()->viewport(), rowPoint(view(), 0, 20),
                                      rowPoint(view(), 2, 20) + QPoint(0, 20));
    // Checked without waiting: the model takes the new order before the write is stored.
    EXPECT_THAT(shownNames(), ElementsAre(u"B"_s, u"C"_s, u"A"_s)) << "the new order shows at once";
    ASSERT_TRUE(test::waitUntil([&] {
        return storedOrder() == QStringList { u"B"_s, u"C"_s, u"A"_s };
    }));
    EXPECT_TRUE(showsNames({ u"B"_s, u"C"_s, u"A"_s }));

    // The keyboard path: Alt+Up on the current row.
    view()->setFocus();
    // Row 2 now holds A, so Alt+Up moves it above C: B, C, A becomes B, A, C.
    view()->setCurrentIndex(screen->model()->index(2));
    QTest::keyClick(view(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(test::waitUntil([&] {
        return storedOrder() == QStringList { u"B"_s, u"A"_s, u"C"_s };
    }));
}

// Seeded as B, A, C, so a sort by name visibly differs from the custom order that storedOrder()
// reads.
TEST_F(PlaylistsListScreenTest, WithoutTheCustomOrderOrWithAQueryNoDragStarts)
{
    addPlaylist(u"B"_s);
    addPlaylist(u"A"_s);
    addPlaylist(u"C"_s);
    show();
    ASSERT_TRUE(showsNames({ u"B"_s, u"A"_s, u"C"_s }));

    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        QStringList shown;
    };
    // The cases run in turn on one screen. The second sets the custom order back, so only the
    // query keeps reordering off.
    const Case cases[] = {
        { "by name",
          [&] { state.playlistSortProvider.set(PlaylistSort::name); },
          { u"A"_s, u"B"_s, u"C"_s } },
        { "with a query",
          [&] {
              state.playlistSortProvider.set(PlaylistSort::custom);
              QTest::keyClicks(screen->searchField(), u" "_s);
          },
          {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        ASSERT_TRUE(test::waitUntil([&] { return !screen->isReorderEnabled(); }));
        // An empty list means the case does not check the shown names.
        if (!c.shown.isEmpty()) {
            ASSERT_TRUE(showsNames(c.shown));
        }
        // The query can leave fewer than two rows, and then there is nothing to drag.
        if (screen->model()->rowCount() >= 2) {
            const QStringList before = shownNames();
            test::PlaylistsFixture::dragAlong(view()->viewport(), rowPoint(view(), 0, 20),
                                              rowPoint(view(), 1, 20) + QPoint(0, 20));
            EXPECT_EQ(shownNames(), before);
        }
        // Lets pending events run, so a write started by the drag would be seen in the stored
        // order.
        QTest::qWait(0);
        EXPECT_EQ(storedOrder(), (QStringList { u"B"_s, u"A"_s, u"C"_s }));
    }
}

TEST_F(PlaylistsListScreenTest, AFailedReorderShowsTheStoredOrderAgainAndSaysWhy)
{
    addPlaylist(u"A"_s);
    addPlaylist(u"B"_s);
    show();
    ASSERT_TRUE(showsNames({ u"A"_s, u"B"_s }));
    // From here on, writes to the playlists table fail.
    failWritesTo("playlists");

    test::PlaylistsFixture::dragAlong(view()->viewport(), rowPoint(view(), 0, 20),
                                      rowPoint(view(), 1, 20) + QPoint(0, 20));
    // The swap shows first, as for a successful drag.
    EXPECT_THAT(shownNames(), ElementsAre(u"B"_s, u"A"_s));
    // After the write fails the rows return to the stored A, B.
    ASSERT_TRUE(showsNames({ u"A"_s, u"B"_s })) << "rolled back";
    // The error text of the failed write reaches the message shown to the user.
    EXPECT_TRUE(message().contains(u"disk is full"_s)) << message().toStdString();
    EXPECT_EQ(storedOrder(), (QStringList { u"A"_s, u"B"_s }));
}

// A swipe runs from 60 px inside the right edge of row 0 to x = 40.
TEST_F(PlaylistsListScreenTest, SwipeAsksAndDeletesOnlyOnConfirmation)
{
    const auto song = addSong(u"Kept"_s);
    addPlaylist(u"A"_s, { song });
    addPlaylist(u"B"_s);
    show();
    ASSERT_TRUE(showsNames({ u"A"_s, u"B"_s }));

    // Refused: the tile slides back and stays.
    ModalAnswers::answerNext(ModalQuestion::confirmation, false);
    const int width = view()->viewport()->width();
    test::PlaylistsFixture::dragAlong(view()->viewport(), rowPoint(view(), 0, width - 60),
                                      rowPoint(view(), 0, 40));
    // The queued refusal has been used, so the swipe asked.
    EXPECT_EQ(ModalAnswers::pending(), 0) << "the swipe asked";
    EXPECT_TRUE(test::waitUntil([&] { return view()->swipeRow() == -1; }));
    EXPECT_EQ(storedOrder(), (QStringList { u"A"_s, u"B"_s }));

    // A short slide does not count and does not ask.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    test::PlaylistsFixture::dragAlong(view()->viewport(), rowPoint(view(), 0, width - 60),
                                      rowPoint(view(), 0, width - 90));
    EXPECT_EQ(ModalAnswers::pending(), 1);

    // Confirmed: gone at once, and the song stays in the library.
    test::PlaylistsFixture::dragAlong(view()->viewport(), rowPoint(view(), 0, width - 60),
                                      rowPoint(view(), 0, 40));
    EXPECT_TRUE(showsNames({ u"B"_s }));
    ASSERT_TRUE(test::waitUntil([&] { return storedOrder() == QStringList { u"B"_s }; }));
    // Deleting a playlist keeps its song in the songs repository.
    EXPECT_TRUE(state.songsRepositoryProvider
                    .run([song](SongsRepository &songs) { return songs.getById(song); })
                    .result()
                    .has_value());
}

TEST_F(PlaylistsListScreenTest, TheDeleteKeyOnTheCurrentTileAsksWithItsName)
{
    addPlaylist(u"A"_s);
    show();
    ASSERT_TRUE(showsNames({ u"A"_s }));
    view()->setFocus();
    view()->setCurrentIndex(screen->model()->index(0));
    // No answer is queued, so the dialog stays open and the test presses its confirm button
    // itself.
    QTest::keyClick(view(), Qt::Key_Delete);
    ModalOverlay *dialog = openLayer(u"confirmDialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Delete \"A\"?"_s);
    QTest::mouseClick(dialog->findChild<QWidget *>(u"confirmButton"_s), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return storedOrder().isEmpty(); }));
}

TEST_F(PlaylistsListScreenTest, SelectionModeByLongPressWithSelectAllAndDelete)
{
    addPlaylist(u"A"_s);
    addPlaylist(u"B"_s);
    addPlaylist(u"C"_s);
    show();
    ASSERT_TRUE(showsNames({ u"A"_s, u"B"_s, u"C"_s }));
    // A 1 ms long press lets the waits below end almost at once.
    view()->setLongPressDuration(std::chrono::milliseconds(1));
    auto *fab = test::child<QWidget>(screen, u"newPlaylistButton"_s);
    EXPECT_TRUE(fab->isVisible());

    // Long press on B.
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, rowPoint(view(), 1, -1));
    ASSERT_TRUE(test::waitUntil([&] { return screen->inSelectionMode(); }));
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, rowPoint(view(), 1, -1));
    // The long-pressed row, B, is the first selected.
    EXPECT_TRUE(state.playlistSelectionProvider.value().contains(screen->model()->rows()[1].id));
    // The new-playlist button hides in selection mode, and reordering is off.
    ASSERT_TRUE(test::waitUntil([&] { return !fab->isVisible(); }));
    EXPECT_FALSE(screen->isReorderEnabled());

    // A click toggles; Ctrl+N does nothing here; Ctrl+A selects the shown list.
    click(view(), 2);
    EXPECT_EQ(state.playlistSelectionProvider.value().size(), 2);
    // In selection mode Ctrl+N opens no name prompt.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(openLayer(u"promptDialog"_s), nullptr);
    // Ctrl+A selects every shown row: three here.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(state.playlistSelectionProvider.value().size(), 3);
    auto *selectionBar = test::child<QWidget>(screen, u"selectionBar"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        return test::child<QWidget>(selectionBar, u"appBarTitle"_s)->property("text")
            == u"3 selected"_s;
    }));
    // The bar is built once: its controls outlive leaving and entering selection mode.
    const QPointer<QWidget> cancel = test::child<QWidget>(selectionBar, u"cancelSelectionButton"_s);

    // Delete asks with the count; the songs stay.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    // The queued yes confirms deleting all three selected playlists. Selection mode then ends by
    // itself.
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_TRUE(test::waitUntil([&] { return storedOrder().isEmpty(); }));
    EXPECT_TRUE(test::waitUntil([&] { return !screen->inSelectionMode(); }));

    // Escape leaves selection mode without deleting.
    addPlaylist(u"D"_s);
    // D was written straight to the repository, so the list is invalidated to show it.
    state.playlistsListProvider.invalidate();
    ASSERT_TRUE(showsNames({ u"D"_s }));
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, rowPoint(view(), 0, -1));
    ASSERT_TRUE(test::waitUntil([&] { return screen->inSelectionMode(); }));
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, rowPoint(view(), 0, -1));
    QTest::keyClick(&window, Qt::Key_Escape);
    // Checked without waiting: Escape ends selection mode at once.
    EXPECT_FALSE(screen->inSelectionMode());
    EXPECT_EQ(storedOrder(), QStringList { u"D"_s });
    EXPECT_TRUE(cancel && cancel == screen->findChild<QWidget *>(u"cancelSelectionButton"_s));
}

TEST_F(PlaylistsListScreenTest, CtrlNCreatesAPlaylistWithTheTrimmedName)
{
    show();
    // The queued name has spaces at both ends, and the created playlist shows it trimmed.
    ModalAnswers::answerNext(ModalQuestion::name, u"  Sunday set  "_s);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(showsNames({ u"Sunday set"_s }));
}

TEST_F(PlaylistsListScreenTest, TheSortMenuSetsOrderAndDirection)
{
    addPlaylist(u"B"_s);
    addPlaylist(u"A"_s);
    show();
    ASSERT_TRUE(showsNames({ u"B"_s, u"A"_s }));
    auto *sort = test::child<QToolButton>(screen, u"sortButton"_s);
    // The tooltip names no direction for the custom order.
    EXPECT_EQ(sort->toolTip(), u"Sort · Custom"_s);
    const auto choose = [&](const QString &label) {
        chooseFromMenu([&] { QTest::mouseClick(sort, Qt::LeftButton); }, label);
    };

    // Choosing the current Custom sort again keeps the direction ascending.
    choose(u"Custom"_s);
    EXPECT_EQ(state.playlistSortProvider.value(), PlaylistSort::custom);
    EXPECT_TRUE(state.playlistSortAscendingProvider.value()) << "Custom again changes nothing";
    // Switching to Most played sets the direction to descending.
    choose(u"Most played"_s);
    EXPECT_EQ(state.playlistSortProvider.value(), PlaylistSort::playCount);
    EXPECT_FALSE(state.playlistSortAscendingProvider.value());
    // Name from another sort shows ascending, A before B.
    choose(u"Name"_s);
    ASSERT_TRUE(showsNames({ u"A"_s, u"B"_s }));
    EXPECT_TRUE(test::waitUntil([&] { return sort->toolTip() == u"Sort · Name · ascending"_s; }));
    // Choosing Name while it is current flips the direction, giving B, A.
    choose(u"Name"_s);
    EXPECT_TRUE(showsNames({ u"B"_s, u"A"_s })) << "the current order flips";
}

TEST_F(PlaylistsListScreenTest, TheTileMenuRenamesAndRecolours)
{
    addPlaylist(u"Gig"_s);
    show();
    ASSERT_TRUE(showsNames({ u"Gig"_s }));
    // 28 px from the right edge of the tile is where the tile's menu opens.
    const int menuX = view()->viewport()->width() - 28;

    ModalAnswers::answerNext(ModalQuestion::name, u"Friday gig"_s);
    chooseFromMenu([&] { click(view(), 0, menuX); }, u"Rename"_s);
    ASSERT_TRUE(showsNames({ u"Friday gig"_s }));

    // The colour question gets "blue", which the row's color field must then hold.
    ModalAnswers::answerNext(ModalQuestion::playlistColour, u"blue"_s);
    chooseFromMenu([&] { click(view(), 0, menuX); }, u"Colour"_s);
    EXPECT_TRUE(test::waitUntil(
        [&] { return screen->model()->rows().at(0).color == std::optional(u"blue"_s); }));
}

TEST_F(PlaylistsListScreenTest, BackEmptiesTheSelectionFirst)
{
    addPlaylist(u"Gig"_s);
    show();
    ASSERT_TRUE(showsNames({ u"Gig"_s }));
    // Setting a selection straight through the provider enters selection mode.
    state.playlistSelectionProvider.set({ screen->model()->rows().at(0).id });
    // The first back clears the selection and reports it as handled. The second has nothing to
    // handle and returns false.
    EXPECT_TRUE(screen->handleBack());
    EXPECT_FALSE(screen->inSelectionMode());
    EXPECT_FALSE(screen->handleBack());
}

TEST_F(PlaylistsListScreenTest, TappingATileOpensItsPlaylist)
{
    const auto id = addPlaylist(u"Gig"_s);
    show();
    ASSERT_TRUE(showsNames({ u"Gig"_s }));
    click(view(), 0);
    // A tap pushes a PlaylistDetailScreen for the tapped playlist onto the navigator.
    auto *detail = qobject_cast<PlaylistDetailScreen *>(navigator->top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->playlistId(), id);
}

} // namespace
} // namespace mirl
