/*
 * Tests the home screen shell: tab switching, one route stack per tab, back requests, the drop
 * overlay, and how dropped or launch files reach the import chain. RecordingHandler replaces the
 * import handler; it records each batch and keeps its future open until the test finishes it, so
 * tests can show that batches run one at a time in arrival order. makeHome builds a fresh screen
 * over an IncomingFiles made from launch arguments, and drops are simulated by sending drag-enter
 * and then drop events.
 */
#include "state/incoming_files.h"
#include "support/temp_dir.h"
#include "ui/navigation/active_tab.h"
#include "ui/navigation/navigator.h"
#include "ui/shell/bottom_tabs_bar.h"
#include "ui/shell/drop_overlay.h"
#include "ui/shell/home_screen.h"
#include "ui/shell/import_chain.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The import handler of the tests: records each batch and finishes it when the test says so.
struct RecordingHandler
{
    // One batch exactly as the chain passed it in.
    struct Call
    {
        QStringList paths;
        bool fromOutside;
    };
    QList<Call> calls;
    // The promises are kept here so each returned future stays unfinished until finishOldest is
    // called.
    std::vector<std::shared_ptr<QPromise<void>>> running;
    // active counts batches that have started and not yet finished; mostAtOnce is its peak, so 1
    // means the batches never overlapped.
    int active = 0;
    int mostAtOnce = 0;

    ImportChain::Handler handler()
    {
        // The lambda captures this. The fixture declares imports before home, so home is destroyed
        // first and the handler never outlives its recorder.
        return [this](const QStringList &paths, bool fromOutside) {
            calls.append({ paths, fromOutside });
            auto promise = std::make_shared<QPromise<void>>();
            // Started, so the chain sees a running future rather than a finished one.
            promise->start();
            running.push_back(promise);
            mostAtOnce = std::max(mostAtOnce, ++active);
            return promise->future();
        };
    }

    // Finishes the first unfinished promise in the order the batches started; does nothing when
    // all are done.
    void finishOldest()
    {
        for (auto &promise : running) {
            if (!promise->future().isFinished()) {
                --active;
                promise->finish();
                return;
            }
        }
    }
};

class HomeScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { makeHome({}); }

    void makeHome(const QStringList &launchArgs)
    {
        // The old screen goes first, since it refers to the IncomingFiles about to be replaced.
        home.reset();
        incoming = std::make_unique<IncomingFiles>(launchArgs);
        librarySearch = new QLineEdit();
        librarySearch->setObjectName(u"librarySearch"_s);
        auto *playlists = new QWidget();
        playlists->setObjectName(u"playlistsScreen"_s);
        home = std::make_unique<HomeScreen>(*incoming, librarySearch, playlists);
        // Set before the screen is shown, so launch files delivered at show time already reach the
        // recorder.
        home->importChain().setHandler(imports.handler());
        home->resize(500, 600);
    }

    void showHome()
    {
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
    }

    std::unique_ptr<QMimeData> filesMime(const QStringList &paths)
    {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime->setUrls(urls);
        return mime;
    }

    // `target`: the widget Qt offers the drag to, the home screen unless given.
    void dragEnter(const QMimeData *mime, QWidget *target = nullptr)
    {
        // A copy drag entering at (10, 10), sent directly to the target.
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target ? target : home.get(), &event);
    }

    // A drop always follows the drag entering the window, as with a real pointer.
    void drop(const QMimeData *mime, QWidget *target = nullptr)
    {
        dragEnter(mime, target);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target ? target : home.get(), &event);
    }

    DropOverlay *overlay() { return test::child<DropOverlay>(home.get(), u"dropOverlay"_s); }

    test::TempDir dir;
    RecordingHandler imports;
    std::unique_ptr<IncomingFiles> incoming;
    // Declared after imports and incoming, so it is destroyed before both.
    std::unique_ptr<HomeScreen> home;
    QLineEdit *librarySearch = nullptr;
};

TEST_F(HomeScreenTest, StartsOnTheLibraryTabAndAsksNothing)
{
    showHome();
    EXPECT_EQ(home->selectedTab(), HomeScreen::libraryTab);
    EXPECT_TRUE(home->activeTab(0)->isActive());
    EXPECT_FALSE(home->activeTab(1)->isActive());
    EXPECT_TRUE(librarySearch->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(imports.calls.isEmpty());
}

TEST_F(HomeScreenTest, SwitchingTabsKeepsEachTabsState)
{
    showHome();
    QTest::keyClicks(librarySearch, u"amazing"_s);
    auto *bar = home->tabsBar();
    QSignalSpy changes(home.get(), &HomeScreen::selectedTabChanged);
    // Screens that follow their tab's flag hear of each change.
    QSignalSpy libraryFlag(ActiveTab::find(librarySearch), &ActiveTab::activeChanged);

    // Clicking the playlists tab moves the active flag from the library to the playlists screen.
    QTest::mouseClick(test::child<QWidget>(bar, u"playlistsTab"_s), Qt::LeftButton);
    EXPECT_EQ(home->selectedTab(), HomeScreen::playlistsTab);
    EXPECT_FALSE(ActiveTab::of(librarySearch));
    EXPECT_TRUE(ActiveTab::of(test::child<QWidget>(home.get(), u"playlistsScreen"_s)));
    EXPECT_FALSE(librarySearch->isVisible());

    // Tapping the selected tab changes nothing.
    QTest::mouseClick(test::child<QWidget>(bar, u"playlistsTab"_s), Qt::LeftButton);
    // Tapping the selected tab again emits no second change.
    EXPECT_EQ(changes.count(), 1);

    QTest::mouseClick(test::child<QWidget>(bar, u"libraryTab"_s), Qt::LeftButton);
    EXPECT_EQ(home->selectedTab(), HomeScreen::libraryTab);
    EXPECT_TRUE(librarySearch->isVisible());
    EXPECT_EQ(librarySearch->text(), u"amazing"_s);
    EXPECT_EQ(changes.count(), 2);
    // The library flag changed twice: off when playlists was chosen, then back on.
    ASSERT_EQ(libraryFlag.count(), 2);
    EXPECT_FALSE(libraryFlag.at(0).at(0).toBool());
    EXPECT_TRUE(libraryFlag.at(1).at(0).toBool());
}

TEST_F(HomeScreenTest, EachTabHasItsOwnRouteStack)
{
    Navigator *library = home->navigator(HomeScreen::libraryTab);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->root(), librarySearch);
    auto *song = new QWidget();
    library->push(song);
    EXPECT_TRUE(library->isTopMost(song));
    EXPECT_FALSE(library->isTopMost(librarySearch));
    EXPECT_EQ(home->navigator(HomeScreen::playlistsTab)->depth(), 1);
    EXPECT_TRUE(library->pop());
    // pop refuses once only the root is left.
    EXPECT_FALSE(library->pop()); // the root stays
    EXPECT_TRUE(library->isTopMost(librarySearch));
}

// A screen that uses back requests while it holds a selection.
class SelectingScreen : public QWidget, public BackHandler
{
public:
    // Consumes the first back request by clearing its selection; after that it returns false and
    // the navigator pops it.
    bool handleBack() override
    {
        if (!selected)
            return false;
        selected = false;
        return true;
    }
    bool selected = true;
};

TEST_F(HomeScreenTest, BackClosesTheTopScreenUnlessItUsesTheRequest)
{
    showHome();
    Navigator *library = home->navigator(HomeScreen::libraryTab);
    auto *detail = new SelectingScreen();
    library->push(detail);

    // Alt+Left is a back request. The screen uses it, so it stays on top.
    QTest::keyClick(home.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(library->isTopMost(detail));
    EXPECT_FALSE(detail->selected);

    // The mouse back button is a back request too; this time the screen declines, so it is popped.
    QTest::mouseClick(home.get(), Qt::BackButton, {}, QPoint(10, 10));
    EXPECT_TRUE(library->isTopMost(librarySearch));
    // At the root, back leaves the library search in place.
    QTest::keyClick(home.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(library->isTopMost(librarySearch));
}

TEST_F(HomeScreenTest, OverlayShowsWhileDraggingAndHidesOnLeave)
{
    showHome();
    const auto mime = filesMime({ dir.write(u"a.cho"_s, "{title: A}") });
    dragEnter(mime.get());
    EXPECT_TRUE(home->isDragging());
    EXPECT_TRUE(overlay()->isVisible());
    // The overlay covers the whole home screen and lets mouse events pass through.
    EXPECT_EQ(overlay()->geometry(), home->rect());
    EXPECT_TRUE(overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));

    QDragLeaveEvent leave;
    QApplication::sendEvent(home.get(), &leave);
    EXPECT_FALSE(home->isDragging());
    EXPECT_FALSE(overlay()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(imports.calls.isEmpty());
}

TEST_F(HomeScreenTest, ADropHandsItsPathsToTheChainAsALocalBatch)
{
    showHome();
    const QString song = dir.write(u"a.cho"_s, "{title: A}");
    const QString folder = dir.path() + u"/sheets"_s;
    QDir().mkpath(folder);
    const auto mime = filesMime({ song, folder });
    drop(mime.get());
    EXPECT_FALSE(overlay()->isVisible());
    ASSERT_EQ(imports.calls.size(), 1);
    EXPECT_EQ(imports.calls[0].paths, (QStringList { song, folder }));
    EXPECT_FALSE(imports.calls[0].fromOutside);
}

TEST_F(HomeScreenTest, FilesDraggedOverATextFieldStillGoToTheImport)
{
    showHome();
    const QString song = dir.write(u"a.cho"_s, "{title: A}");
    // File managers offer the paths as text too, which a text field would take.
    auto mime = filesMime({ song });
    mime->setText(song);
    // Sent to the text field itself; the overlay still appears because the drag carries file URLs.
    dragEnter(mime.get(), librarySearch);
    EXPECT_TRUE(overlay()->isVisible());
    QDragLeaveEvent leave;
    QApplication::sendEvent(librarySearch, &leave);
    EXPECT_FALSE(overlay()->isVisible());

    drop(mime.get(), librarySearch);
    EXPECT_FALSE(overlay()->isVisible());
    // The field stays empty: the drop went to the import, not into the text.
    EXPECT_TRUE(librarySearch->text().isEmpty());
    ASSERT_EQ(imports.calls.size(), 1);
    EXPECT_EQ(imports.calls[0].paths, QStringList { song });

    // Dragged text stays the field's own business.
    QMimeData text;
    text.setText(u"words"_s);
    // Text with no URLs is no file drag, so the home screen does not enter its dragging state.
    dragEnter(&text, librarySearch);
    EXPECT_FALSE(home->isDragging());
}

TEST_F(HomeScreenTest, ADropWithoutPathsStartsNothing)
{
    showHome();
    QMimeData text;
    text.setText(u"just words"_s);
    // A drop with no file URLs gives the chain nothing to run.
    drop(&text);
    EXPECT_FALSE(overlay()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(imports.calls.isEmpty());
    EXPECT_FALSE(home->importChain().isRunning());
}

TEST_F(HomeScreenTest, BatchesRunOneAfterAnotherInArrivalOrder)
{
    showHome();
    const auto first = filesMime({ dir.write(u"a.cho"_s, "a"), dir.write(u"b.cho"_s, "b") });
    const QString folder = dir.path() + u"/later"_s;
    QDir().mkpath(folder);
    const auto second = filesMime({ folder });
    drop(first.get());
    drop(second.get());
    // A file delivered from outside queues behind the two drops.
    incoming->deliver({ dir.write(u"c.cho"_s, "c") });

    // Only the first batch has started; the other two wait.
    ASSERT_EQ(imports.calls.size(), 1);
    EXPECT_EQ(imports.calls[0].paths.size(), 2);
    EXPECT_EQ(home->importChain().waitingCount(), 2);

    imports.finishOldest();
    ASSERT_TRUE(test::waitUntil([&] { return imports.calls.size() == 2; }));
    EXPECT_EQ(imports.calls[1].paths, QStringList { folder });
    EXPECT_FALSE(imports.calls[1].fromOutside);

    imports.finishOldest();
    ASSERT_TRUE(test::waitUntil([&] { return imports.calls.size() == 3; }));
    // The delivered file runs last and is marked as coming from outside, unlike the drops.
    EXPECT_TRUE(imports.calls[2].fromOutside);
    imports.finishOldest();
    ASSERT_TRUE(test::waitUntil([&] { return !home->importChain().isRunning(); }));
    EXPECT_EQ(imports.mostAtOnce, 1);
}

TEST_F(HomeScreenTest, LaunchFilesArriveOnceTheWindowIsUp)
{
    const QString song = dir.write(u"launch.cho"_s, "{title: L}");
    makeHome({ song });
    // The launch file is not offered before the window is shown.
    EXPECT_TRUE(imports.calls.isEmpty());
    showHome();
    ASSERT_TRUE(test::waitUntil([&] { return imports.calls.size() == 1; }));
    EXPECT_EQ(imports.calls[0].paths, QStringList { song });
    EXPECT_TRUE(imports.calls[0].fromOutside);
    // Shown again later, nothing is offered twice.
    imports.finishOldest();
    // Hiding and showing again must not offer the launch file a second time.
    home->hide();
    home->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(imports.calls.size(), 1);
}

TEST_F(HomeScreenTest, BatchesStillWaitingAreDroppedWithTheHomeScreen)
{
    showHome();
    const auto mime = filesMime({ dir.write(u"a.cho"_s, "a") });
    drop(mime.get());
    // The same files dropped twice: the first batch runs and the second waits.
    drop(mime.get());
    EXPECT_EQ(home->importChain().waitingCount(), 1);
    // Destroying the screen discards the waiting batch, so finishing the running one starts
    // nothing more.
    home.reset();
    imports.finishOldest();
    QCoreApplication::processEvents();
    EXPECT_EQ(imports.calls.size(), 1);
}

} // namespace
} // namespace mirl
