/*
 * Drives the library screen end to end over a real AppState from AppStateFixture. Songs are added,
 * the screen is shown, and the tests click, long-press and type on it. The model, the view and
 * child widgets found by object name are then read back to check rows, the count row, selection,
 * filters, the tour, sorting and layout. The pure pieces, library_texts and SongListModel, are
 * tested on their own first. Most checks poll with test::waitUntil, because the providers behind
 * the screen update after the action that changed them.
 */
#include "../app_state_fixture.h"
#include "state/library_list_state.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/library/active_filters_rail.h"
#include "ui/library/filter_content.h"
#include "ui/library/library_screen.h"
#include "ui/library/library_texts.h"
#include "ui/library/song_list_model.h"
#include "ui/library/song_row_delegate.h"
#include "ui/lists/gesture_list_view.h"

#include <gmock/gmock.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

// Picks which painted area of a row clickRow aims at; body means the centre of the row's
// rectangle.
enum class RowSpot { body, star, check };

// Clicks one painted part of a song row with a real mouse click.
void clickRow(GestureListView *view, int row, RowSpot part)
{
    // The star and check areas come from the delegate's own geometry for this row's rectangle, so
    // the click lands where the delegate draws them.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QPoint at = rect.center();
    if (part == RowSpot::star)
        at = SongRowDelegate::starRect(rect).center();
    else if (part == RowSpot::check)
        at = SongRowDelegate::checkRect(rect).center();
    // An empty modifier set gives a plain click; the tests that need Ctrl or Shift clicks send
    // them directly.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Holds the mouse down until until() is true, so the press lasts past the long-press duration set
// in open(). The release follows only after the condition holds, or after waitUntil gives up.
void longPressRow(GestureListView *view, int row, const std::function<bool()> &until)
{
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(test::waitUntil(until));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// Adds screen handling to the app-state fixture. ids keeps song ids in the order the test added
// them, and screen is replaced by each call to open().
class LibraryScreenTest : public test::AppStateFixture
{
protected:
    void addSongs(int count)
    {
        // Titles are zero-padded to two digits, so title order matches insertion order, and
        // artists cycle through three values: for i = 4 the song is Song 04 by Artist 1.
        for (int i = 0; i < count; ++i)
            ids.append(addSong(
                u"{title: Song %1}\n{artist: Artist %2}\n[G]la la\n"_s.arg(i, 2, 10, QChar(u'0'))
                    .arg(i % 3)));
    }

    LibraryScreen &open(int width = 600)
    {
        // Any earlier screen is replaced, so open() can be called again after the state is
        // rebuilt.
        screen = std::make_unique<LibraryScreen>(*state);
        screen->resize(width, 800);
        screen->show();
        // A 30 ms long press keeps longPressRow quick.
        screen->listView()->setLongPressDuration(30ms);
        // Waits until the list has left its loading and blank pages and the total song count is
        // known. The count row is then final and can be read straight after open().
        EXPECT_TRUE(test::waitUntil([this] {
            return screen->listPage() != LibraryScreen::ListPage::loading
                && screen->listPage() != LibraryScreen::ListPage::blank
                && state->totalSongCountProvider.value().hasData();
        }));
        return *screen;
    }

    int shownRows() const { return screen->listModel()->rowCount(); }
    qsizetype selected() const { return state->selectionProvider.value().size(); }
    QString countRow() const
    {
        const auto *label = test::child<QLabel>(screen.get(), u"countRow"_s);
        // Returns an empty QString while the label is hidden, so tests compare with QString() for
        // a count row that is not shown.
        return label->isVisibleTo(screen.get()) ? label->text() : QString();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Sends the key to whatever widget holds focus, falling back to the list view, so
        // shortcuts travel the same path as a user's key press.
        QWidget *target
            = QApplication::focusWidget() ? QApplication::focusWidget() : screen->listView();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    QList<std::int64_t> ids;
    std::unique_ptr<LibraryScreen> screen;
};

// Table-driven check of library_texts::countRow. The pair form "Showing x of y" appears when fewer
// rows are shown than the total, or a search or a filter is active. Nothing is returned when
// either number is missing or the library is empty.
TEST(LibraryTextsTest, CountRowReadsAsTheListIsNarrowed)
{
    struct Case
    {
        const char *name;
        std::optional<int> shown;
        std::optional<int> total;
        bool searching;
        int filters;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { "whole library", 10, 10, false, 0, u"10 songs"_s },
        { "one song is still plural", 1, 1, false, 0, u"1 songs"_s },
        { "starred only narrows", 2, 10, false, 0, u"Showing 2 of 10 songs"_s },
        { "a search shows the pair even when all match", 10, 10, true, 0,
          u"Showing 10 of 10 songs"_s },
        { "a filter shows the pair", 3, 10, false, 1, u"Showing 3 of 10 songs"_s },
        { "empty library shows nothing", 0, 0, false, 0, std::nullopt },
        { "total unknown", 4, std::nullopt, false, 0, std::nullopt },
        { "list not loaded", std::nullopt, 10, false, 0, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(library_texts::countRow(c.shown, c.total, c.searching, c.filters), c.expected)
            << c.name;
    // resultCount has no empty case: zero of zero still reads as a plain count.
    EXPECT_EQ(library_texts::resultCount(0, 0), u"0 songs"_s);
    EXPECT_EQ(library_texts::resultCount(3, 10), u"Showing 3 of 10 songs"_s);
}

// setRows with the same ids in the same order updates rows in place and reports only the rows that
// changed; a different id list resets the model.
TEST(SongListModelTest, SameSongsUpdateInPlaceAndOthersReset)
{
    SongListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({ { 1, u"A"_s, {}, false }, { 2, u"B"_s, {}, false } });
    int resets = 0;
    QList<int> changedRows;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         for (int row = from.row(); row <= to.row(); ++row)
                             changedRows.append(row);
                     });
    model.setRows({ { 1, u"A"_s, {}, false }, { 2, u"B"_s, {}, true } });
    EXPECT_EQ(resets, 0);
    // Only row 1 changed, starred going from false to true, so only row 1 is reported.
    EXPECT_THAT(changedRows, ElementsAre(1));
    EXPECT_TRUE(model.index(1).data(song_roles::starred).toBool());
    // Dropping song 1 changes the id list, so the model resets instead of signalling rows.
    model.setRows({ { 2, u"B"_s, {}, true } });
    EXPECT_EQ(resets, 1);
    // Selection is given by song id; id 2 is row 0 after the reset.
    model.setSelection(true, { 2 });
    EXPECT_TRUE(model.index(0).data(song_roles::selected).toBool());
}

// Rows given with loaded = false are fetched through the loader only when their data is asked for,
// in one batch of nearby unread rows. A later setRows with the same rows keeps showing the records
// already read while they are fetched again.
TEST(SongListModelTest, RowsKnownByIdAreReadWhenShownAndReadAgainForANewList)
{
    SongListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<QList<std::int64_t>> asked;
    bool starred = false;
    // The loader records each batch of ids it is asked for. It answers at once with a ready future
    // whose records carry the current value of starred.
    model.setLoader([&](QList<std::int64_t> ids) {
        asked.append(ids);
        QList<SongListItem> items;
        for (const std::int64_t id : ids) {
            items.append({ .id = id,
                           .title = u"Read %1"_s.arg(id),
                           .starred = starred,
                           .artist = u"Someone"_s });
        }
        return QtFuture::makeReadyFuture<QList<SongListItem>>(std::move(items));
    });
    // Row 0 is complete; rows 1 and 2 carry only an id and are marked unread.
    const QList<SongListItem> partial { { .id = 1, .title = u"One"_s },
                                        { .id = 2, .loaded = false },
                                        { .id = 3, .loaded = false } };
    model.setRows(partial);
    EXPECT_EQ(model.index(0).data().toString(), u"One"_s);
    // Setting rows and reading a loaded row start no load.
    EXPECT_TRUE(asked.isEmpty());
    // Asking for an unread row reads the unread rows around it, once.
    model.index(2).data();
    // Row 1 is in the batch already started for row 2, so no second request goes out and asked
    // ends with the single batch {2, 3}.
    model.index(1).data();
    ASSERT_TRUE(test::waitUntil([&] { return model.index(2).data() == u"Read 3"_s; }));
    EXPECT_THAT(asked, ElementsAre(QList<std::int64_t> { 2, 3 }));
    EXPECT_EQ(model.index(1).data(song_roles::artist).toString(), u"Someone"_s);
    // recordAt returns the record read for the row, not the placeholder given to setRows.
    EXPECT_EQ(model.recordAt(1).title, u"Read 2"_s);

    // A new list of the same songs (the library changed: a song was starred) shows what was
    // read until the records are read again.
    starred = true;
    // The same partial list again: the titles already read stay visible, and one new load for both
    // unread rows brings in starred = true.
    model.setRows(partial);
    EXPECT_EQ(model.index(1).data().toString(), u"Read 2"_s);
    ASSERT_TRUE(test::waitUntil([&] { return model.index(1).data(song_roles::starred).toBool(); }));
    // Exactly one reload batch was made; reading row 2 afterwards does not start a third.
    EXPECT_EQ(asked.size(), 2);
    model.index(2).data();
    EXPECT_EQ(asked.size(), 2);
}

// Stars two rows by clicking their star areas. The starred-only button then narrows the list to
// those two and switches its tooltip.
TEST_F(LibraryScreenTest, StarringAndTheStarredSwitchNarrowTheList)
{
    addSongs(10);
    open();
    EXPECT_EQ(shownRows(), 10);
    EXPECT_EQ(countRow(), u"10 songs"_s);

    clickRow(screen->listView(), 0, RowSpot::star);
    // Starring goes through the state asynchronously, so the row's starred role is polled.
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->listModel()->index(0).data(song_roles::starred).toBool(); }));
    clickRow(screen->listView(), 1, RowSpot::star);
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->listModel()->index(1).data(song_roles::starred).toBool(); }));

    auto *starredOnly = test::child<QToolButton>(screen.get(), u"starredOnlyButton"_s);
    EXPECT_EQ(starredOnly->toolTip(), u"Starred only"_s);
    QTest::mouseClick(starredOnly, Qt::LeftButton);
    // Ten songs with two starred read "Showing 2 of 10 songs".
    ASSERT_TRUE(test::waitUntil([&] { return countRow() == u"Showing 2 of 10 songs"_s; }));
    EXPECT_EQ(shownRows(), 2);
    EXPECT_EQ(starredOnly->toolTip(), u"Show all"_s);
    // The starred switch is not a filter: no badge, no rail.
    EXPECT_EQ(screen->activeFilterCount(), 0);
    EXPECT_FALSE(test::child(screen.get(), u"activeFiltersRail"_s)->isVisibleTo(screen.get()));
}

// Walks the selection through a long press, taps, check boxes, Ctrl+A, the select-all button,
// Space, Escape and the back action. The size of the selection provider is checked after each of
// these.
TEST_F(LibraryScreenTest, SelectionFollowsMouseKeysAndBack)
{
    addSongs(5);
    open();
    GestureListView *view = screen->listView();

    // Outside selection mode Ctrl+A selects nothing; a tap opens the song instead.
    view->setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    // Lets any shortcut handler run before the selection is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(selected(), 0);

    // A long press enters selection mode and selects the pressed row.
    longPressRow(view, 0, [&] { return selected() == 1; });
    ASSERT_TRUE(test::waitUntil([&] { return screen->selectionMode(); }));
    auto *bars = test::child<QWidget>(screen.get(), u"selectionBar"_s);
    ASSERT_TRUE(test::waitUntil([&] { return bars->isVisible(); }));
    // The rows show the selection: check boxes, and the pressed row checked.
    const QModelIndex first = screen->listModel()->index(0);
    EXPECT_TRUE(first.data(song_roles::selectionMode).toBool());
    EXPECT_TRUE(first.data(song_roles::selected).toBool());
    EXPECT_FALSE(screen->listModel()->index(1).data(song_roles::selected).toBool());

    struct Step
    {
        const char *name;
        std::function<void()> act;
        qsizetype expected;
    };
    // Each step starts from the state the previous one left: 1 selected, then 2, 3, 2, all 5,
    // none, 1 and none.
    const Step steps[] = {
        { "tap adds a row", [&] { clickRow(view, 1, RowSpot::body); }, 2 },
        { "check box toggles", [&] { clickRow(view, 2, RowSpot::check); }, 3 },
        { "tap removes a row", [&] { clickRow(view, 0, RowSpot::body); }, 2 },
        { "Ctrl+A selects the rows shown", [&] { key(Qt::Key_A, Qt::ControlModifier); }, 5 },
        { "select-all button then deselects them",
          [&] {
              QTest::mouseClick(test::child<QToolButton>(screen.get(), u"selectAllButton"_s),
                                Qt::LeftButton);
          },
          0 },
        { "Space on the current row selects it", [&] { key(Qt::Key_Space); }, 1 },
        { "Escape empties the selection", [&] { key(Qt::Key_Escape); }, 0 },
    };
    for (const Step &step : steps) {
        // Focus goes back to the list before each step, so keys reach it even after a button was
        // clicked.
        view->setFocus();
        step.act();
        // Prints the actual count next to the step name if the wait times out.
        EXPECT_TRUE(test::waitUntil([&] { return selected() == step.expected; }))
            << step.name << ": " << selected();
    }

    longPressRow(view, 3, [&] { return selected() == 1; });
    // handleBack returns true when it used the back action to empty the selection; with nothing
    // selected the second call returns false.
    EXPECT_TRUE(screen->handleBack()) << "back empties the selection instead of leaving";
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(screen->handleBack());
}

// Checks that entering and leaving selection mode does not shift the rows. Shift+click selects a
// range from the row chosen last, and Ctrl+click toggles a single row.
TEST_F(LibraryScreenTest, SelectingKeepsRowsInPlaceAndTakesCtrlAndShiftClicks)
{
    addSongs(8);
    open();
    GestureListView *view = screen->listView();
    // Maps a row's top-left corner from viewport to screen coordinates, so any shift of the list
    // inside the screen shows up.
    const auto rowTop = [&](int row) {
        return view->viewport()->mapTo(screen.get(),
                                       view->visualRect(view->model()->index(row, 0)).topLeft());
    };
    // The count row above the list comes with the library's total; measured after it.
    ASSERT_TRUE(test::waitUntil([&] { return countRow() == u"8 songs"_s; }));
    // Row 2's position before selection mode, compared after entering it and again after leaving
    // it.
    const QPoint before = rowTop(2);

    // Ctrl+click enters selection mode without opening the song; the rows do not move.
    const QPoint at = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_TRUE(test::waitUntil([&] { return selected() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return screen->selectionMode(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTop(2), before);

    // Shift+click extends from the row chosen last; Ctrl+click takes one out again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->visualRect(view->model()->index(5, 0)).center());
    // Shift+click from row 2 to row 5 selects rows 2 to 5, four in all.
    ASSERT_TRUE(test::waitUntil([&] { return selected() == 4; }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(3, 0)).center());
    // Ctrl+click on row 3 removes it, leaving rows 2, 4 and 5.
    ASSERT_TRUE(test::waitUntil([&] { return selected() == 3; }));
    // Reads the selected role of every shown row, so the check covers what the rows display and
    // not only the provider.
    const auto shownSelected = [&] {
        QList<int> rows;
        for (int row = 0; row < screen->listModel()->rowCount(); ++row) {
            if (screen->listModel()->index(row).data(song_roles::selected).toBool())
                rows.append(row);
        }
        return rows;
    };
    EXPECT_TRUE(test::waitUntil([&] { return shownSelected() == QList<int> { 2, 4, 5 }; }));

    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->selectionMode(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTop(2), before);
}

// Checks that Ctrl+F moves focus to the search field and that typed characters, '?' included, go
// into the field. Escape in the field drops focus but keeps the text.
TEST_F(LibraryScreenTest, TypingInTheSearchFieldKeepsKeysForTheField)
{
    addSongs(3);
    open();
    longPressRow(screen->listView(), 0, [&] { return selected() == 1; });
    screen->clearSelection();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->selectionMode(); }));

    auto *field = test::child<QLineEdit>(screen.get(), u"searchField"_s);
    screen->listView()->setFocus();
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, u"Song 01?"_s);
    EXPECT_EQ(field->text(), u"Song 01?"_s) << "\"?\" is typed, not a shortcut";
    // The text is set directly to drop the '?'; among Song 00 to Song 02 only Song 01 matches.
    field->setText(u"Song 01"_s);
    ASSERT_TRUE(test::waitUntil([&] { return shownRows() == 1; }));
    EXPECT_EQ(countRow(), u"Showing 1 of 3 songs"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), u"Song 01"_s) << "Escape keeps the text";
}

// Deletes two selected songs with the confirmation answered yes. The rows disappear through the
// screen's hidden ids before the deletion completes, and the hidden set empties once the
// recomputed list lacks them.
TEST_F(LibraryScreenTest, DeleteHidesRowsUntilTheListIsRecomputed)
{
    addSongs(6);
    open();
    state->selectionProvider.set({ ids[0], ids[1] });
    // Pre-answers the next confirmation question so the test does not block on the dialog.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    screen->listView()->setFocus();
    key(Qt::Key_Delete);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->hiddenIds().isEmpty(); }));
    // Six songs minus the two hidden ones.
    EXPECT_EQ(shownRows(), 4) << "the rows vanish at once";

    ASSERT_TRUE(test::waitUntil([&] { return screen->hiddenIds().isEmpty(); }));
    // When hiddenIds empties, the provider's list already holds four songs, so the row count never
    // climbs back to six.
    EXPECT_EQ(state->songListProvider.value().value().size(), 4);
    EXPECT_EQ(shownRows(), 4);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(songCount(), 4);
    ASSERT_TRUE(test::waitUntil([&] { return countRow() == u"4 songs"_s; }));

    // Answering no keeps everything.
    state->selectionProvider.set({ ids[2] });
    ModalAnswers::answerNext(ModalQuestion::confirmation, false);
    screen->confirmDelete();
    // qWait(0) lets queued events run before the song count and the selection are checked.
    QTest::qWait(0);
    EXPECT_EQ(songCount(), 4);
    EXPECT_EQ(selected(), 1);
}

// Walks the four-card tour shown for an empty library. The button texts change on the last card,
// Skip marks the tour done and shows the empty-library page, and "Take the tour" restarts it. A
// new song or a fruitless search then switch to the list or no-match page.
TEST_F(LibraryScreenTest, EmptyLibraryShowsTheTourOrItsReplay)
{
    open();
    ASSERT_EQ(screen->listPage(), LibraryScreen::ListPage::tour);
    auto *back = test::child<QPushButton>(screen.get(), u"tourBackButton"_s);
    auto *skip = test::child<QPushButton>(screen.get(), u"tourSkipButton"_s);
    auto *next = test::child<QPushButton>(screen.get(), u"tourNextButton"_s);
    EXPECT_EQ(skip->text(), u"Skip"_s);
    EXPECT_EQ(next->text(), u"Next"_s);
    EXPECT_FALSE(back->isVisible());
    // Three Next clicks go from card 1 to card 4.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(test::child<QLabel>(screen.get(), u"tourProgress"_s)->text(),
              u"Quick tour · 4 of 4"_s);
    EXPECT_EQ(skip->text(), u"Done"_s);
    EXPECT_EQ(next->text(), u"Add songs"_s);
    EXPECT_TRUE(back->isVisible());

    // On the last card the skip button reads Done and finishes the tour.
    QTest::mouseClick(skip, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->listPage() == LibraryScreen::ListPage::emptyLibrary; }));
    EXPECT_TRUE(state->libraryTourDoneProvider.isDone());

    // "Take the tour" starts again from the first card.
    QTest::mouseClick(test::child<QPushButton>(screen.get(), u"takeTourButton"_s), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return screen->listPage() == LibraryScreen::ListPage::tour; }));
    EXPECT_EQ(test::child<QLabel>(screen.get(), u"tourProgress"_s)->text(),
              u"Quick tour · 1 of 4"_s);

    // A song arriving replaces the tour with the list.
    addSong(u"{title: First}\n"_s);
    // A song added straight to the database is not seen until the library providers are
    // invalidated.
    invalidateLibraryProviders(*state);
    ASSERT_TRUE(
        test::waitUntil([&] { return screen->listPage() == LibraryScreen::ListPage::list; }));
    EXPECT_TRUE(test::waitUntil([&] { return countRow() == u"1 songs"_s; }));

    // A search that matches nothing is not an empty library.
    test::child<QLineEdit>(screen.get(), u"searchField"_s)->setText(u"zzzz"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return screen->listPage() == LibraryScreen::ListPage::noMatch; }));
}

// Adds four songs with known keys, artists and tags, opens the screen wide and picks filters in
// the side panel. It then checks the list, the panel's result count, the artist search, and the
// active-filters rail with its entry order, entry reuse and clear-all.
TEST_F(LibraryScreenTest, FiltersNarrowTheListAndTheRailListsThemInOrder)
{
    ids.append(addSong(u"{title: One}\n{artist: Ann}\n{key: G}\n{meta: tag folk}\n"_s));
    ids.append(addSong(u"{title: Two}\n{artist: Bob}\n{key: D}\n{meta: tag rock}\n"_s));
    ids.append(addSong(u"{title: Three}\n{artist: ann lee}\n{key: D}\n{meta: tag folk}\n"_s));
    ids.append(addSong(u"{title: Four}\n{artist: Cy}\n{key: A}\n"_s));
    open(1000);
    ASSERT_TRUE(screen->isWide());

    // Wide: the filter button opens the side panel, which carries the count itself.
    QTest::mouseClick(test::child<QToolButton>(screen.get(), u"filterButton"_s), Qt::LeftButton);
    auto *panel = test::child<QWidget>(screen.get(), u"filterSidePanel"_s);
    ASSERT_TRUE(test::waitUntil([&] { return panel->isVisible(); }));
    EXPECT_EQ(countRow(), QString());
    auto *content = panel->findChild<FilterContent *>();

    // Keys D or A, then the tag folk: only Three has both.
    content->showPage(FilterContent::keysPage);
    auto *keys = test::child<QListView>(content, u"keyFilterList"_s);
    // The four songs have three distinct keys: G, D and A.
    ASSERT_TRUE(test::waitUntil([&] { return keys->model()->rowCount() == 3; }));
    const auto clickOption = [](QListView *list, const QString &label) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == label) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "no option " << label.toStdString();
    };
    clickOption(keys, u"D"_s);
    clickOption(keys, u"A"_s);
    // Values within one kind widen the list: key D or A gives Two, Three and Four.
    ASSERT_TRUE(test::waitUntil([&] { return shownRows() == 3; }));
    content->showPage(FilterContent::tagsPage);
    auto *tags = test::child<QListView>(content, u"tagFilterList"_s);
    // Two tags exist, folk and rock; Four has none.
    ASSERT_TRUE(test::waitUntil([&] { return tags->model()->rowCount() == 2; }));
    clickOption(tags, u"folk"_s);
    // Kinds narrow each other: keys D or A with tag folk leave only Three.
    ASSERT_TRUE(test::waitUntil([&] { return shownRows() == 1; }));
    EXPECT_EQ(screen->listModel()->rows().at(0).title, u"Three"_s);
    EXPECT_EQ(test::child<QLabel>(content, u"filterResultCount"_s)->text(),
              u"Showing 1 of 4 songs"_s);

    // The artist search ignores case and blanks; nothing matching reads "None".
    content->showPage(FilterContent::artistsPage);
    auto *artists = test::child<QListView>(content, u"artistFilterList"_s);
    content->artistSearch()->setText(u"  ANN "_s);
    // "  ANN " is trimmed and matched without case, finding Ann and ann lee.
    ASSERT_TRUE(test::waitUntil([&] { return artists->model()->rowCount() == 2; }));
    content->artistSearch()->setText(u"nobody"_s);
    auto *none = test::child<QLabel>(content, u"artistFilterListMessage"_s);
    ASSERT_TRUE(test::waitUntil([&] { return none->isVisible() && none->text() == u"None"_s; }));

    auto *rail = test::child<ActiveFiltersRail>(screen.get(), u"activeFiltersRail"_s);
    ASSERT_TRUE(test::waitUntil([&] { return rail->isVisible(); }));
    // The artist search chose no artist, so the count is one tag plus two keys.
    EXPECT_EQ(screen->activeFilterCount(), 3);
    // Tags first, each kind in the order its values were chosen.
    EXPECT_THAT(rail->entryLabels(), ElementsAre(u"folk"_s, u"Key D"_s, u"Key A"_s));

    // The entries are kept, not rebuilt, while their filters stay chosen, through the removal
    // of another one.
    const auto entry = [&](const QString &label) -> QWidget * {
        for (QWidget *found : rail->findChildren<QWidget *>(u"filterEntry"_s)) {
            if (found->property("label") == label)
                return found;
        }
        return nullptr;
    };
    // QPointer becomes null if the entry is deleted, so the checks after the removal tell a kept
    // widget from a rebuilt one.
    const QPointer<QWidget> folk = entry(u"folk"_s);
    const QPointer<QWidget> keyA = entry(u"Key A"_s);
    QTest::mouseClick(test::child<QToolButton>(entry(u"Key D"_s), u"removeFilterButton"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return rail->entryLabels().size() == 2; }));
    EXPECT_THAT(rail->entryLabels(), ElementsAre(u"folk"_s, u"Key A"_s));
    EXPECT_TRUE(folk && folk == entry(u"folk"_s));
    EXPECT_TRUE(keyA && keyA == entry(u"Key A"_s));
    EXPECT_EQ(screen->activeFilterCount(), 2);

    // "Clear all" in the rail empties all three kinds; the starred switch stays.
    state->starredOnlyProvider.set(true);
    QTest::mouseClick(test::child<QPushButton>(rail, u"railClearAllButton"_s), Qt::LeftButton);
    EXPECT_EQ(screen->activeFilterCount(), 0);
    EXPECT_TRUE(state->starredOnlyProvider.value());
    ASSERT_TRUE(test::waitUntil([&] { return !rail->isVisible(); }));
}

// With the side panel open and the list scrolled to the end, checks that the floating new button
// sits left of the panel and below the last row.
TEST_F(LibraryScreenTest, TheNewButtonCoversNeitherTheSidePanelNorTheLastRow)
{
    addSongs(30);
    open(1000);
    auto *fab = test::child<QWidget>(screen.get(), u"newButton"_s);
    // Gives a widget's rectangle in screen coordinates, so widgets under different parents can be
    // compared.
    const auto onScreen = [this](const QWidget *widget) {
        return QRect(widget->mapTo(screen.get(), QPoint(0, 0)), widget->size());
    };

    QTest::mouseClick(test::child<QToolButton>(screen.get(), u"filterButton"_s), Qt::LeftButton);
    auto *panel = test::child<QWidget>(screen.get(), u"filterSidePanel"_s);
    ASSERT_TRUE(test::waitUntil([&] { return panel->isVisible(); }));
    ASSERT_TRUE(test::waitUntil([&] { return onScreen(fab).right() < onScreen(panel).left(); }))
        << "the button stays over the list, left of the panel";

    // Scrolled to the end, the last row stands above the button.
    GestureListView *list = screen->listView();
    list->scrollToBottom();
    // The last row's rectangle is in viewport coordinates and is mapped to the screen before it is
    // compared with the button.
    const QRect lastRow = list->visualRect(list->model()->index(shownRows() - 1, 0));
    const QRect lastRowOnScreen(list->viewport()->mapTo(screen.get(), lastRow.topLeft()),
                                lastRow.size());
    EXPECT_LT(lastRowOnScreen.bottom(), onScreen(fab).top());
}

// Tag id 999 belongs to no song, so once the tag list has loaded the rail labels its entry "?".
TEST_F(LibraryScreenTest, RailShowsAQuestionMarkForATagTheLibraryNoLongerHas)
{
    addSongs(1);
    open();
    state->selectedTagsProvider.set({ 999 });
    auto *rail = test::child<ActiveFiltersRail>(screen.get(), u"activeFiltersRail"_s);
    ASSERT_TRUE(test::waitUntil([&] { return rail->isVisible(); }));
    ASSERT_TRUE(test::waitUntil([&] { return state->tagsWithCountsProvider.value().hasData(); }));
    EXPECT_THAT(rail->entryLabels(), ElementsAre(u"?"_s));
}

// Each menu action picks one order, and picking the order already in use flips its direction. A
// fresh AppState over the same files must then read back the last choice.
TEST_F(LibraryScreenTest, SortMenuFlipsTheCurrentOrderAndStartsDatesNewestFirst)
{
    addSongs(2);
    open();
    auto *sort = test::child<QToolButton>(screen.get(), u"sortButton"_s);
    EXPECT_EQ(sort->toolTip(), u"Sort · Title · ascending"_s);
    const QList<QAction *> actions = sort->menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    // Title is the current order, so choosing it flips it to descending.
    actions[0]->trigger();
    EXPECT_FALSE(state->sortAscendingProvider.value());
    actions[1]->trigger();
    // Creation date starts descending, newest first.
    EXPECT_EQ(state->sortOrderProvider.value(), SongSort::createdAt);
    EXPECT_FALSE(state->sortAscendingProvider.value());
    // Choosing title again from creation date switches back to title ascending.
    actions[0]->trigger();
    EXPECT_TRUE(state->sortAscendingProvider.value());
    ASSERT_TRUE(test::waitUntil([&] { return sort->toolTip() == u"Sort · Title · ascending"_s; }));

    // The order is remembered for the next start.
    actions[3]->trigger();
    // The screen is dropped before the state it was built on is replaced.
    screen.reset();
    // Points at files in the fixture's directory, so the new state reads the sort order the old
    // one stored.
    state = std::make_unique<AppState>(AppStateOptions {
        .databaseFile = dir.filePath(u"mirl_chords.sqlite"_s),
        .preferencesFile = dir.filePath(u"mirl_chords.ini"_s),
        .launchArgs = {},
    });
    open();
    EXPECT_EQ(state->sortOrderProvider.value(), SongSort::openedAt);
    EXPECT_FALSE(state->sortAscendingProvider.value());
    EXPECT_EQ(test::child<QToolButton>(screen.get(), u"sortButton"_s)->toolTip(),
              u"Sort · Last opened · descending"_s);
}

// Three songs share a title and subtitle. Each row's artist role carries its own artist, empty for
// the song without one, and sorting makes the check independent of row order.
TEST_F(LibraryScreenTest, RowsOfOneTitleShowTheirArtists)
{
    for (const QString &artist : { u"America"_s, u"Neil"_s, QString() })
        addSong(u"{title: A horse with no name}\n"_s
                + (artist.isEmpty() ? QString() : u"{artist: "_s + artist + u"}\n"_s)
                + u"{subtitle: Live}\n[G]la\n"_s);
    open();
    ASSERT_EQ(shownRows(), 3);
    QStringList artists;
    for (int row = 0; row < shownRows(); ++row)
        artists.append(screen->listModel()->index(row).data(song_roles::artist).toString());
    artists.sort();
    EXPECT_EQ(artists, (QStringList { QString(), u"America"_s, u"Neil"_s }));
    // The row keeps its height with a second line.
    EXPECT_EQ(screen->listView()->visualRect(screen->listModel()->index(0)).height(),
              SongRowDelegate::rowHeight);
}

} // namespace
} // namespace mirl
