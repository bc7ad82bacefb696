/*
 * UI tests for the playlist detail screen, driven by real mouse and key events on its list view
 * and checked against both the model's rows and the repository's stored order.
 * PlaylistDetailScreenTest pushes the screen over a plain root on the fixture's navigator and
 * attaches a fatal QAbstractItemModelTester to its model, so any inconsistent model signal aborts
 * the test. shown() flattens the rows into short strings so each test can compare the visible list
 * with one QStringList. shows() polls until they match, since the rows change after queries and
 * writes complete rather than at once.
 */
#include "playlists_fixture.h"

#include "ui/playlists/playlist_detail_screen.h"
#include "ui/playlists/playlist_songs_model.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/search_field.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

using Kind = PlaylistSongRow::Kind;

class PlaylistDetailScreenTest : public test::PlaylistsFixture
{
protected:
    // After this the navigator holds the root and the screen, a depth of 2, which the Escape test
    // relies on.
    PlaylistDetailScreen *show(std::int64_t playlistId)
    {
        // The list of playlists below it, as in the application.
        auto *root = new QWidget();
        showRoot(root);
        screen = new PlaylistDetailScreen(state, playlistId);
        navigator->push(screen);
        // Fatal mode aborts at the first model signal that disagrees with the model's own data.
        tester = std::make_unique<QAbstractItemModelTester>(
            screen->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return screen;
    }

    // "01 Title" for playlist songs, "+ Title" for library songs, "# Heading" for headings.
    QStringList shown() const
    {
        QStringList rows;
        for (const PlaylistSongRow &row : screen->model()->rows()) {
            switch (row.kind) {
            case Kind::heading:
                rows.append(u"# "_s + row.title);
                break;
            case Kind::playlistSong:
                // playlistNumberText pads to at least two digits: 1 gives "01", while 123 stays
                // "123".
                rows.append(playlistNumberText(row.number) + u' ' + row.title);
                break;
            case Kind::librarySong:
                rows.append(u"+ "_s + row.title);
                break;
            }
        }
        return rows;
    }

    bool shows(const QStringList &rows) const
    {
        // Returns false if the rows never match within the wait.
        return test::waitUntil([&] { return shown() == rows; });
    }

    QString emptyText() const { return screen->findChild<QLabel *>(u"emptyStateText"_s)->text(); }

    GestureListView *view() const { return screen->listView(); }

    // Stays null until show() has run.
    PlaylistDetailScreen *screen = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(PlaylistDetailScreenTest, RowsAreNumberedWithTwoDigitsAndTheSearchKeepsTheNumbers)
{
    QList<std::int64_t> ids;
    // Twelve songs, so both one-digit and two-digit positions appear.
    for (int i = 1; i <= 12; ++i)
        ids.append(addSong(u"Song %1"_s.arg(i)));
    const auto id = addPlaylist(u"Twelve"_s, ids);
    show(id);
    ASSERT_TRUE(test::waitUntil([&] { return screen->model()->rowCount() == 12; }));
    EXPECT_EQ(shown().first(), u"01 Song 1"_s);
    EXPECT_EQ(shown().last(), u"12 Song 12"_s);
    EXPECT_EQ(playlistNumberText(123), u"123"_s);
    // The drag hint shows only while there is no query.
    EXPECT_TRUE(test::child<QWidget>(screen, u"dragHintBanner"_s)->isVisible());

    // "song 11" matches only "Song 11", case-insensitively; the row keeps its place number 11
    // instead of being renumbered, and no library heading appears because nothing outside the
    // playlist matches.
    QTest::keyClicks(screen->searchField(), u"song 11"_s);
    EXPECT_TRUE(shows({ u"# In this playlist"_s, u"11 Song 11"_s }));
    EXPECT_FALSE(test::child<QWidget>(screen, u"dragHintBanner"_s)->isVisible());
}

TEST_F(PlaylistDetailScreenTest, TheSearchShowsBothSectionsAndAddsFromTheLibrary)
{
    const auto inList = addSong(u"Café Blues"_s);
    addSong(u"Cafe Society"_s);
    // This song matches "cafe" only through its subtitle metadata, not its title.
    addSong(u"Other tune"_s, u"{subtitle: the cafe one}\n"_s);
    const auto id = addPlaylist(u"Gig"_s, { inList });
    show(id);
    ASSERT_TRUE(shows({ u"01 Café Blues"_s }));

    // Accents fold both ways.
    QTest::keyClicks(screen->searchField(), u"CAFE"_s);
    // Five rows: the playlist heading, Café Blues, the library heading and the two library songs.
    ASSERT_TRUE(test::waitUntil([&] { return shown().size() == 5; }))
        << shown().join(u'|').toStdString();
    EXPECT_EQ(
        shown().mid(0, 3),
        (QStringList { u"# In this playlist"_s, u"01 Café Blues"_s, u"# From your library"_s }));
    // The order inside the library section is not fixed, so it is checked unordered.
    EXPECT_THAT(shown().mid(3),
                ::testing::UnorderedElementsAre(u"+ Cafe Society"_s, u"+ Other tune"_s));

    // The plus button adds; the song stays in the upper section while the query stands.
    const int row = static_cast<int>(shown().indexOf(u"+ Other tune"_s));
    // 30 pixels from the right edge is where the add button sits.
    click(view(), row, view()->viewport()->width() - 30);
    ASSERT_TRUE(test::waitUntil([&] { return storedSongIds(id).size() == 2; }));
    // The added song gets the next number, 02, and stays in the upper section because it still
    // matches the query.
    EXPECT_TRUE(shows({ u"# In this playlist"_s, u"01 Café Blues"_s, u"02 Other tune"_s,
                        u"# From your library"_s, u"+ Cafe Society"_s }));

    // setText replaces the whole query in one step; the empty state quotes the query back.
    screen->searchField()->setText(u"zzz"_s);
    EXPECT_TRUE(test::waitUntil([&] { return emptyText() == u"No songs match \"zzz\"."_s; }));
    // Clearing the search returns the plain numbered list with no headings.
    screen->searchField()->clear();
    EXPECT_TRUE(shows({ u"01 Café Blues"_s, u"02 Other tune"_s }));
}

TEST_F(PlaylistDetailScreenTest, DraggingReordersAndStoresWhileTheSearchViewCannotDrag)
{
    const auto a = addSong(u"A"_s);
    const auto b = addSong(u"B"_s);
    const auto c = addSong(u"C"_s);
    const auto id = addPlaylist(u"Gig"_s, { a, b, c });
    show(id);
    ASSERT_TRUE(shows({ u"01 A"_s, u"02 B"_s, u"03 C"_s }));

    // Pressing at x=20 grabs the handle; dropping 20 pixels above row 0's centre puts C first,
    // giving c, a, b.
    dragAlong(view()->viewport(), rowPoint(view(), 2, 20), rowPoint(view(), 0, 20) - QPoint(0, 20));
    ASSERT_TRUE(test::waitUntil([&] {
        return storedSongIds(id) == QList<std::int64_t> { c, a, b };
    }));
    EXPECT_TRUE(shows({ u"01 C"_s, u"02 A"_s, u"03 B"_s }));

    // A query of blanks alone does not switch to the search view; the "a" typed next does.
    QTest::keyClicks(screen->searchField(), u" "_s); // blanks only: still no query
    QTest::keyClicks(screen->searchField(), u"a"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return shown().size() >= 2 && shown().first().startsWith(u'#'); }));
    const QStringList before = shown();
    // A keeps its playlist number 02 in the search view.
    const int first = static_cast<int>(before.indexOf(u"02 A"_s));
    // A handle drag to below the last row; the search view must refuse it, so both the rows and
    // the stored order stay unchanged.
    dragAlong(view()->viewport(), rowPoint(view(), first, 20),
              rowPoint(view(), view()->model()->rowCount() - 1, 20) + QPoint(0, 20));
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(storedSongIds(id), (QList<std::int64_t> { c, a, b }));
}

TEST_F(PlaylistDetailScreenTest, TheRowMenuSetsTheSetListsKeyCapoAndNoteWhichReorderingKeeps)
{
    // Anna's key of G lets the transpose labels show the note names, such as "G → A".
    const auto a = addSong(u"Anna"_s, u"{key: G}\n"_s);
    const auto b = addSong(u"Blue"_s);
    const auto id = addPlaylist(u"Gig"_s, { a, b });
    show(id);
    ASSERT_TRUE(shows({ u"01 Anna"_s, u"02 Blue"_s }));

    // The keyboard's menu key opens the current row's menu.
    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(0, 0));
    // A keyboard context-menu event carries no useful position, so the screen must open the
    // current row's menu.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(view(), &menuKey);
    auto *menu = window.findChild<QMenu *>(u"rowMenu"_s);
    ASSERT_TRUE(menu);
    QAction *stageAction = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == u"Key, capo and note…"_s)
            stageAction = action;
    ASSERT_TRUE(stageAction);
    stageAction->trigger();
    // The menu is closed by hand after its action has been triggered.
    menu->close();

    ModalOverlay *dialog = openLayer(u"entryStageDialog"_s);
    ASSERT_TRUE(dialog);
    auto *transpose = test::child<QComboBox>(dialog, u"stageTransposeBox"_s);
    auto *capo = test::child<QComboBox>(dialog, u"stageCapoBox"_s);
    EXPECT_EQ(transpose->currentText(), u"Song's own"_s);
    // End selects the last entry, +11; nine steps up from there give +2.
    QTest::keyClick(transpose, Qt::Key_End); // +11
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(transpose, Qt::Key_Up);
    EXPECT_EQ(transpose->currentText(), u"+2  (G → A)"_s);
    // Two steps down from the initial entry land on "Capo 1".
    QTest::keyClick(capo, Qt::Key_Down);
    QTest::keyClick(capo, Qt::Key_Down);
    EXPECT_EQ(capo->currentText(), u"Capo 1"_s);
    QTest::keyClicks(test::child<QWidget>(dialog, u"stageNoteField"_s), u"Start with the chorus"_s);
    QTest::mouseClick(test::child<QWidget>(dialog, u"saveButton"_s), Qt::LeftButton);

    // The stored stage matches what was picked: +2, capo 1 and the note.
    const EntryStage expected { 2, 1, u"Start with the chorus"_s };
    ASSERT_TRUE(test::waitUntil([&] {
        return onPlaylists([=](PlaylistsRepository &p) { return p.getEntryStage(id, a); })
            == expected;
    }));
    // The row summarises the stage as key change and capo; a row with no stage (row 1) shows an
    // empty string.
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->model()->rows().at(0).stage == u"G → A · capo 1"_s; }));
    EXPECT_EQ(screen->model()->rows().at(0).note, u"Start with the chorus"_s);
    EXPECT_EQ(screen->model()->rows().at(1).stage, QString());

    // Dragging Anna below Blue keeps her key, capo and note.
    dragAlong(view()->viewport(), rowPoint(view(), 0, 20), rowPoint(view(), 1, 20) + QPoint(0, 30));
    ASSERT_TRUE(test::waitUntil([&] { return storedSongIds(id) == QList<std::int64_t> { b, a }; }));
    // The stage is looked up by playlist and song, so it survives the move unchanged.
    EXPECT_EQ(onPlaylists([=](PlaylistsRepository &p) { return p.getEntryStage(id, a); }),
              expected);
    EXPECT_TRUE(test::waitUntil(
        [&] { return screen->model()->rows().at(1).stage == u"G → A · capo 1"_s; }));
}

TEST_F(PlaylistDetailScreenTest, AFailedReorderShowsTheStoredOrderAgain)
{
    const auto a = addSong(u"A"_s);
    const auto b = addSong(u"B"_s);
    const auto id = addPlaylist(u"Gig"_s, { a, b });
    show(id);
    ASSERT_TRUE(shows({ u"01 A"_s, u"02 B"_s }));
    // From here on, every insert or update on playlist_entries aborts with "disk is full".
    failWritesTo("playlist_entries");

    // The drop first shows B before A; after the write fails, the screen must go back to A, B and
    // show the database's error text.
    dragAlong(view()->viewport(), rowPoint(view(), 0, 20), rowPoint(view(), 1, 20) + QPoint(0, 20));
    EXPECT_TRUE(shows({ u"01 A"_s, u"02 B"_s }));
    EXPECT_TRUE(test::waitUntil([&] { return message().contains(u"disk is full"_s); }));
    EXPECT_EQ(storedSongIds(id), (QList<std::int64_t> { a, b }));
}

TEST_F(PlaylistDetailScreenTest, SwipeRemovesOnlyAfterConfirmation)
{
    const auto a = addSong(u"A"_s);
    const auto b = addSong(u"B"_s);
    const auto id = addPlaylist(u"Gig"_s, { a, b });
    show(id);
    ASSERT_TRUE(shows({ u"01 A"_s, u"02 B"_s }));
    const int width = view()->viewport()->width();

    // The next confirmation question is declined.
    ModalAnswers::answerNext(ModalQuestion::confirmation, false);
    // A horizontal drag from near the right edge to x=60 on the same row is a swipe; it starts
    // away from the handle at x=20, so it is not a reorder.
    dragAlong(view()->viewport(), rowPoint(view(), 0, width - 80), rowPoint(view(), 0, 60));
    // A swipe row of -1 means the row has slid back after the refusal.
    EXPECT_TRUE(test::waitUntil([&] { return view()->swipeRow() == -1; }));
    EXPECT_EQ(storedSongIds(id), (QList<std::int64_t> { a, b }));

    // The next confirmation question is accepted.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    dragAlong(view()->viewport(), rowPoint(view(), 0, width - 80), rowPoint(view(), 0, 60));
    EXPECT_TRUE(shows({ u"01 B"_s }));
    EXPECT_TRUE(test::waitUntil([&] { return storedSongIds(id) == QList<std::int64_t> { b }; }));
}

TEST_F(PlaylistDetailScreenTest, OpeningSongsCountsOnePlayPerVisit)
{
    const auto a = addSong(u"A"_s);
    const auto b = addSong(u"B"_s);
    const auto id = addPlaylist(u"Gig"_s, { a, b });
    show(id);
    ASSERT_TRUE(shows({ u"01 A"_s, u"02 B"_s }));
    const auto playCount = [&] {
        return onPlaylists(
            [id](PlaylistsRepository &playlists) { return playlists.getPlaylist(id)->playCount; });
    };

    // The click on row 0 and the Return on row 1 both open a song; together they must count as a
    // single play.
    click(view(), 0);
    view()->setFocus();
    view()->setCurrentIndex(screen->model()->index(1));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_TRUE(screen->playRecorded());
    EXPECT_TRUE(test::waitUntil([&] { return playCount() == 1; }));
    // Pending events get a turn, so a late second increment would still show up in the next check.
    QTest::qWait(0);
    EXPECT_EQ(playCount(), 1);
}

TEST_F(PlaylistDetailScreenTest, AltArrowsMoveTheFocusedRowAndTheSongScreenShowsItsPlace)
{
    const auto a = addSong(u"A"_s);
    const auto b = addSong(u"B"_s);
    const auto c = addSong(u"C"_s);
    const auto id = addPlaylist(u"Gig"_s, { a, b, c });
    show(id);
    ASSERT_TRUE(shows({ u"01 A"_s, u"02 B"_s, u"03 C"_s }));

    // Reached with the keyboard (Tab), the first row has the focus; no click needed.
    view()->setFocus(Qt::TabFocusReason);
    // Alt+Down moves A down one place each time: b, a, c, then b, c, a.
    QTest::keyClick(view(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] {
        return storedSongIds(id) == QList<std::int64_t> { b, a, c };
    }));
    QTest::keyClick(view(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] {
        return storedSongIds(id) == QList<std::int64_t> { b, c, a };
    }));
    EXPECT_TRUE(shows({ u"01 B"_s, u"02 C"_s, u"03 A"_s }));

    // The moved song, opened: its place in the playlist leads the subtitle.
    QTest::keyClick(view(), Qt::Key_Return);
    auto *song = qobject_cast<SongDetailScreen *>(navigator->top());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->songId(), a);
    ASSERT_TRUE(test::waitUntil([&] {
        return test::child<PaintedText>(song, u"songSubtitle"_s)->text().startsWith(u"3 / 3"_s);
    })) << test::child<PaintedText>(song, u"songSubtitle"_s)->text().toStdString();
}

TEST_F(PlaylistDetailScreenTest, EscapeUnfocusesThenEmptiesThenCloses)
{
    // An empty playlist, so the empty state invites a search instead of listing songs.
    const auto id = addPlaylist(u"Gig"_s);
    show(id);
    EXPECT_TRUE(test::waitUntil([&] {
        return emptyText()
            == u"This playlist is empty.\nSearch above to add songs from your library."_s;
    }));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Ctrl+F on the window focuses the search field.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(screen->searchHasFocus());
    QTest::keyClicks(screen->searchField(), u"x"_s);

    // The first Escape only leaves the field and keeps the text, the second clears the query, and
    // the third pops the screen (depth 2 to 1).
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(screen->searchHasFocus());
    EXPECT_EQ(screen->searchText(), u"x"_s);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(screen->searchText().isEmpty());
    EXPECT_EQ(navigator->depth(), 2);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), 1);
}

} // namespace
} // namespace mirl
