/*
 * Drives performance mode end to end through the real screens on a ReadingFixture. A set list is
 * opened from the playlist screen with F5 or the perform button, and pages and songs turn by key
 * or click. The tests check the up-next line and set clock, leaving by a held Escape or the exit
 * pill, pedal keys taught and stored in preferences, and whether playing carries on into the next
 * song. Loads, layouts and repository writes land later than the call that starts them, so tests
 * poll with waitUntil. A plain test checks clockText.
 */
#include "data/playlists_repository.h"
#include "reading_fixture.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/playlists/playlist_detail_screen.h"
#include "ui/playlists/playlist_songs_model.h"
#include "ui/reading/auto_scroll_button.h"
#include "ui/reading/performance_guard.h"
#include "ui/reading/performance_overlay.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/song_bumper.h"
#include "ui/settings/pedal_keys_dialog.h"
#include "ui/widgets/transient_message.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::longSong;
using test::waitUntil;

// A set list performed from the playlist screen: locked full screen, pages and songs turned by
// keys only, the up-next line and the set clock; taught pedal keys; playback going on.
class PerformanceTest : public test::ReadingFixture
{
protected:
    // Reads the stored playlist row through the repository provider and hands back the result of
    // that run, so the test sees the count as written.
    int playCount(std::int64_t playlist)
    {
        return state()
            .playlistsRepositoryProvider
            .run([=](PlaylistsRepository &playlists) {
                return playlists.getPlaylist(playlist)->playCount;
            })
            .result();
    }

    // A song counts as shown only once it is on top, loaded and its scroll has a position. Before
    // that, offsets and extents read 0, as the page scroll tests show.
    bool showing(std::int64_t id)
    {
        return waitUntil([this, id] {
            return top() && top()->songId() == id && top()->isLoaded()
                && top()->scroll().hasPosition();
        });
    }

    // Nothing opened over the song: no menu, popup, dialog or sheet, and the song still on top.
    void expectNothingOpened(SongDetailScreen *screen, const char *after)
    {
        // Each check carries the name of the press that came before it, so a failure says which
        // key let something through.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << after;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << after;
        EXPECT_FALSE(ModalOverlay::isOpenAbove(screen)) << after;
        EXPECT_EQ(screen->findChild<ReadingControls *>()->overflowMenu(), nullptr) << after;
        EXPECT_EQ(top(), screen) << after;
        EXPECT_TRUE(screen->isPerforming()) << after;
        EXPECT_TRUE(screen->isFullscreen()) << after;
    }

    // The last argument marks the event as an auto-repeat. A release and press pair of these
    // stands in for a key held down, which QTest's own clicks do not produce.
    static void sendAutoRepeat(QWidget *target, QEvent::Type type)
    {
        QKeyEvent repeat(type, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(target, &repeat);
    }
};

// Milliseconds are cut down, not rounded, to whole seconds: 59,999 ms is 0:59 and one ms short of
// an hour is still 59:59. 3,723,000 ms is 1 h 2 min 3 s, and a negative time shows as 0:00.
TEST(SetClockText, MinutesAndSecondsThenHours)
{
    const struct
    {
        qint64 ms;
        QString text;
    } cases[] = {
        { 0, u"0:00"_s },
        { 59'999, u"0:59"_s },
        { 65'000, u"1:05"_s },
        { 3'600'000 - 1, u"59:59"_s },
        { 3'723'000, u"1:02:03"_s },
        { -5, u"0:00"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(clockText(c.ms), c.text) << c.ms;
}

TEST_F(PerformanceTest, AWholeSetPlaysWithPageDownAloneInTheSetsKeysAndNothingElseGetsThrough)
{
    QList<std::int64_t> songs;
    // Songs 04, 08 and 12 take the multi-page long song with its title and key swapped in. The
    // rest are one line in G.
    for (int i = 1; i <= 12; ++i) {
        const QString title = u"Song %1"_s.arg(i, 2, 10, QLatin1Char('0'));
        songs.append(addSong(i % 4 == 0
                                 ? longSong(3).replace(u"{title: Long}\n{key: C}"_s,
                                                       u"{title: "_s + title + u"}\n{key: G}"_s)
                                 : u"{title: "_s + title + u"}\n{key: G}\n[G]la la\n"_s));
    }
    const std::int64_t playlist = makeSet(songs);
    // In this set Song 05 is transposed up 2, so its key G reads as A on the up-next line shown
    // under Song 04.
    setStage(playlist, songs.at(4), { 2, std::nullopt, {} });
    // Song 06 gets capo 2, which the up-next line under Song 05 adds as " · capo 2".
    setStage(playlist, songs.at(5), { std::nullopt, 2, {} });
    state().stageSettingsProvider.setSetClockShown(true);

    auto *playlistScreen = new PlaylistDetailScreen(state(), playlist);
    navigator().push(playlistScreen);
    // F5 is sent only once the model holds all 12 rows.
    ASSERT_TRUE(waitUntil([&] { return playlistScreen->model()->rowCount() == 12; }));
    QTest::keyClick(playlistScreen, Qt::Key_F5);
    ASSERT_TRUE(showing(songs.first()));
    SongDetailScreen *first = top();
    EXPECT_TRUE(first->isPerforming());
    EXPECT_TRUE(window().isFullScreen());
    ASSERT_NE(first->performance(), nullptr);
    EXPECT_TRUE(first->performance()->setClock()->isVisible());
    // The clock has just started, so any time under ten seconds begins "Set 0:0".
    EXPECT_TRUE(first->performance()->setClock()->text().startsWith(u"Set 0:0"_s))
        << first->performance()->setClock()->text().toStdString();

    // The window's own shortcuts (help, quit) stand for every key a stray press could reach.
    int windowShortcuts = 0;
    // These counters prove that no stray press reached the window. F1 after leaving raises the
    // count to 1 and shows they do work.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), &window());
    QObject::connect(help, &QShortcut::activated, &window(), [&] { ++windowShortcuts; });
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window());
    QObject::connect(quit, &QShortcut::activated, &window(), [&] { ++windowShortcuts; });

    // Stray presses edit, open or close nothing.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    } stray[] = {
        { Qt::Key_E, Qt::ControlModifier, "Ctrl+E" },
        { Qt::Key_Delete, {}, "Delete" },
        { Qt::Key_Menu, {}, "Menu" },
        { Qt::Key_F1, {}, "F1" },
        { Qt::Key_S, {}, "S" },
        { Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up" },
        { Qt::Key_F11, {}, "F11" },
        { Qt::Key_Question, Qt::ShiftModifier, "?" },
        { Qt::Key_Equal, {}, "=" },
        { Qt::Key_Tab, {}, "Tab" },
    };
    for (const auto &press : stray) {
        QTest::keyClick(first, press.key, press.modifiers);
        // Events are flushed after each press so that a menu or popup it queued would already be
        // open when checked.
        QCoreApplication::processEvents();
        expectNothingOpened(first, press.name);
    }
    // Ctrl+Q is judged only by the counter, since a working quit shortcut would end the run.
    QTest::keyClick(first, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(windowShortcuts, 0);
    QTest::mouseClick(first->scrollArea()->viewport(), Qt::RightButton);
    expectNothingOpened(first, "right click");
    QTest::mouseDClick(first->scrollArea()->viewport(), Qt::LeftButton);
    expectNothingOpened(first, "double click");
    // Ctrl+Up, S and = were among the stray presses. Transpose, fit and star unchanged show none
    // of them edited the song.
    EXPECT_EQ(first->transpose(), 0);
    EXPECT_TRUE(first->isFitting()) << "no size was set";
    EXPECT_FALSE(rowOf(songs.first())->starred);

    // The 500 cap turns a page that never reaches its end into a failure instead of an endless
    // loop.
    int presses = 0;
    for (int index = 0; index < songs.size(); ++index) {
        ASSERT_TRUE(showing(songs.at(index))) << index;
        SongDetailScreen *screen = top();
        // With no glide, each PageDown moves the offset at once, so the loop condition sees every
        // step.
        screen->scroll().setAnimationMs(0);
        EXPECT_TRUE(screen->isPerforming()) << index;
        EXPECT_TRUE(screen->isFullscreen()) << index;
        EXPECT_TRUE(window().isFullScreen()) << index;
        if (index == 4) {
            EXPECT_TRUE(waitUntil([screen] { return screen->transpose() == 2; }));
        }
        // Down to the last page: the up-next line is there, and only there.
        while (screen->scroll().offset() < screen->scroll().maxExtent() - 1 && presses < 500) {
            EXPECT_FALSE(screen->performance()->upNextLine()->isVisible()) << index;
            QTest::keyClick(screen, Qt::Key_PageDown);
            ++presses;
        }
        const bool last = index + 1 == songs.size();
        // For example index 0 expects "Up next: Song 02 · G". Index 3 expects Song 05 in A, and
        // index 4 expects Song 06 with its capo.
        QString expected = u"End of the set"_s;
        if (!last) {
            const QString key = index + 1 == 4 ? u"A"_s : u"G"_s;
            expected = u"Up next: Song %1 · "_s.arg(index + 2, 2, 10, QLatin1Char('0')) + key;
            if (index + 1 == 5)
                expected += u" · capo 2"_s;
        }
        EXPECT_TRUE(waitUntil([&] {
            return screen->performance()->upNextLine()->isVisible()
                && screen->performance()->upNextLine()->text() == expected;
        })) << index
            << " " << screen->performance()->upNextLine()->text().toStdString();
        if (last)
            break;
        // The bumper asks once; the second press steps.
        QTest::keyClick(screen, Qt::Key_PageDown);
        ASSERT_TRUE(screen->findChild<SongBumper *>()->isVisible()) << index;
        EXPECT_EQ(top(), screen);
        // This second press steps to the next song, which the next round confirms with showing().
        QTest::keyClick(screen, Qt::Key_PageDown);
        presses += 2;
    }
    SongDetailScreen *lastScreen = top();
    EXPECT_EQ(lastScreen->songId(), songs.last());
    // On the last page of the last song PageDown has nowhere to go, and the screen stays.
    QTest::keyClick(lastScreen, Qt::Key_PageDown);
    EXPECT_EQ(top(), lastScreen);

    // One play of the set list, however many pages and songs; every song was opened.
    EXPECT_TRUE(waitUntil([&] { return playCount(playlist) == 1; }));
    for (const std::int64_t song : songs)
        EXPECT_TRUE(rowOf(song)->openedAt.has_value()) << song;

    // A short Escape only says how to leave.
    QTest::keyClick(lastScreen, Qt::Key_Escape);
    EXPECT_TRUE(lastScreen->isPerforming());
    EXPECT_EQ(TransientMessage::of(lastScreen)->text(), u"Hold Escape to leave"_s);
    // Held, it leaves: the song stays, as an ordinary reading screen out of full screen.
    QTest::keyPress(lastScreen, Qt::Key_Escape);
    sendAutoRepeat(lastScreen, QEvent::KeyRelease);
    // Right after the repeat the screen still performs; only the hold's time ends it.
    sendAutoRepeat(lastScreen, QEvent::KeyPress);
    EXPECT_TRUE(lastScreen->isPerforming()) << "not before the hold";
    // Up to 3000 ms is allowed for the hold to take effect.
    ASSERT_TRUE(waitUntil([&] { return !lastScreen->isPerforming(); }, 3000));
    EXPECT_FALSE(lastScreen->isFullscreen());
    EXPECT_FALSE(window().isFullScreen());
    // The key repeats while it is still down do not close the song as well.
    sendAutoRepeat(lastScreen, QEvent::KeyRelease);
    sendAutoRepeat(lastScreen, QEvent::KeyPress);
    QTest::keyRelease(lastScreen, Qt::Key_Escape);
    EXPECT_EQ(top(), lastScreen);
    // Leaving removes the performance, so its clock and up-next line go with it.
    EXPECT_EQ(lastScreen->performance(), nullptr);
    // Now keys edit again.
    QTest::keyClick(lastScreen, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(lastScreen->transpose(), 1);
    QTest::keyClick(lastScreen, Qt::Key_F1);
    EXPECT_EQ(windowShortcuts, 1);
}

TEST_F(PerformanceTest, AClickTurnsThePageAndTheExitPillLeaves)
{
    const std::int64_t song = addSong(longSong(6));
    const std::int64_t playlist = makeSet({ song });
    auto *playlistScreen = new PlaylistDetailScreen(state(), playlist);
    navigator().push(playlistScreen);
    ASSERT_TRUE(waitUntil([&] { return playlistScreen->model()->rowCount() == 1; }));
    // The set clock is chosen in the playlist's More menu, and remembered.
    QTest::mouseClick(test::child<QWidget>(playlistScreen, u"moreButton"_s), Qt::LeftButton);
    QMenu *menu = nullptr;
    // The menu is found as the active popup, caught inside the wait because it opens after the
    // click.
    ASSERT_TRUE(waitUntil(
        [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
    QAction *clock = menu->findChild<QAction *>(u"setClockAction"_s);
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isChecked());
    clock->trigger();
    menu->close();
    // A new notifier reading the same preferences shows that the choice was stored, not only held
    // in memory.
    EXPECT_TRUE(StageSettingsNotifier(state().preferences).setClockShown());

    QTest::mouseClick(test::child<QWidget>(playlistScreen, u"performButton"_s), Qt::LeftButton);
    ASSERT_TRUE(showing(song));
    SongDetailScreen *screen = top();
    EXPECT_TRUE(screen->performance()->setClock()->isVisible());
    screen->scroll().setAnimationMs(0);
    // A large single-column size makes the song longer than the view, so there are pages to turn.
    screen->setSize(40, 1);
    ASSERT_TRUE(waitUntil(
        [screen] { return screen->scroll().maxExtent() > screen->scroll().viewportHeight(); }));

    QWidget *viewport = screen->scrollArea()->viewport();
    // 40 px above the bottom edge is in the lower half, and the 40 px from the top below is in the
    // upper half.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(40, viewport->height() - 40));
    EXPECT_NEAR(screen->scroll().offset(), screen->scroll().pageStep(), 1)
        << "the lower half turns forwards";
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(screen->scroll().offset(), 0) << "the upper half turns back";
    // The play button stays hidden while performing.
    EXPECT_FALSE(screen->findChild<ReadingControls *>()->playButton()->isVisible());

    screen->findChild<ReadingControls *>()->sync();
    QTest::mouseClick(screen->findChild<ReadingControls *>()->exitPill(), Qt::LeftButton);
    EXPECT_FALSE(screen->isPerforming());
    EXPECT_FALSE(screen->isFullscreen());
    EXPECT_EQ(top(), screen);
    // Escape is the ordinary key again: it goes back to the set list.
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(navigator().top(), playlistScreen);
}

TEST_F(PerformanceTest, TaughtPedalKeysTurnPagesBesideTheUsualOnes)
{
    StageSettingsNotifier &stage = state().stageSettingsProvider;
    // The panel must hold focus before the keys below go to it.
    teachPedalKeys(&window(), stage);
    auto *panel = window().findChild<PedalKeysPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([panel] { return QApplication::focusWidget() == panel; }));
    EXPECT_EQ(panel->prompt(), u"Press your pedal's next key…"_s);
    // Shift+B becomes the next key and the prompt moves on to the previous key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ShiftModifier);
    EXPECT_EQ(panel->prompt(), u"Press your pedal's previous key…"_s);
    // Giving the same key again is refused with a message, and the prompt waits for another key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ShiftModifier);
    EXPECT_TRUE(panel->prompt().startsWith(u"That is the next key."_s)) << "one key cannot be both";
    // Tab is accepted as the previous key, and with both keys set the dialog closes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return !ModalOverlay::isOpenAbove(navigator().root()); }));
    EXPECT_EQ(stage.pedalNext(), QKeyCombination(Qt::ShiftModifier, Qt::Key_B));
    EXPECT_EQ(stage.pedalPrevious(), QKeyCombination(Qt::Key_Tab));
    // Stored for the next start.
    {
        // A fresh notifier reads the keys back from preferences.
        StageSettingsNotifier again(state().preferences);
        EXPECT_EQ(again.pedalNext(), stage.pedalNext());
        EXPECT_EQ(again.pedalPrevious(), stage.pedalPrevious());
    }

    const std::int64_t song = addSong(longSong(6));
    SongDetailScreen *screen = open(song);
    screen->setSize(40, 1);
    ASSERT_TRUE(waitUntil(
        [screen] { return screen->scroll().maxExtent() > 3 * screen->scroll().pageStep(); }));
    QTest::keyClick(screen, Qt::Key_B, Qt::ShiftModifier);
    EXPECT_NEAR(screen->scroll().offset(), screen->scroll().pageStep(), 1);
    QTest::keyClick(screen, Qt::Key_PageDown);
    EXPECT_NEAR(screen->scroll().offset(), 2 * screen->scroll().pageStep(), 1)
        << "the usual keys still turn";
    QTest::keyClick(screen, Qt::Key_Tab);
    // Tab, the taught previous key, goes back one step from 2 to 1.
    EXPECT_NEAR(screen->scroll().offset(), screen->scroll().pageStep(), 1);

    // Reset: the pedal's keys are plain keys again.
    teachPedalKeys(screen, stage);
    // The first dialog's panel may not have been deleted yet.
    PedalKeysPanel *again = nullptr;
    // Only a visible panel is taken, since the earlier dialog's panel can still be among the
    // children.
    ASSERT_TRUE(waitUntil([&] {
        for (PedalKeysPanel *open : window().findChildren<PedalKeysPanel *>()) {
            if (open->isVisible())
                again = open;
        }
        return again != nullptr;
    }));
    QTest::mouseClick(test::child<QWidget>(again, u"resetButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ModalOverlay::isOpenAbove(screen); }));
    EXPECT_FALSE(stage.pedalNext().has_value());
    QTest::keyClick(screen, Qt::Key_B, Qt::ShiftModifier);
    // After the reset Shift+B turns nothing, so the offset stays at the one step Tab left.
    EXPECT_NEAR(screen->scroll().offset(), screen->scroll().pageStep(), 1);
}

TEST_F(PerformanceTest, PlaybackGoesOnToTheNextSongOnlyWhenSet)
{
    const std::int64_t first = addSong(longSong(6));
    const std::int64_t second = addSong(longSong(4).replace(u"Long"_s, u"Longer"_s));
    ASSERT_NE(first, second);
    const std::int64_t playlist = makeSet({ first, second });
    // The same run is made with the setting off, then on; each round stops playing and pops the
    // screen so the next starts clean.
    for (const bool continues : { false, true }) {
        state().stageSettingsProvider.setPlaybackContinues(continues);
        SongDetailScreen *screen = open(first, playlist);
        QTest::keyClick(screen, Qt::Key_Space);
        ASSERT_TRUE(screen->scroll().isPlaying());
        // Right moves to the next song of the playlist the screen was opened with.
        QTest::keyClick(screen, Qt::Key_Right);
        ASSERT_TRUE(showing(second)) << continues;
        EXPECT_EQ(top()->scroll().isPlaying(), continues);
        top()->scroll().stop();
        navigator().pop();
    }
}

} // namespace
} // namespace mirl
