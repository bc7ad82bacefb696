#include "data/playlists_repository.h"
#include "reading_fixture.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/song_bumper.h"
#include "ui/reading/song_view.h"

#include <QAbstractButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::longSong;
using test::waitUntil;

// Songs played from a set list: the set list's own key, capo and note, and a pedal that turns
// pages and songs.
class StageTest : public test::ReadingFixture
{
protected:
    std::optional<EntryStage> stageOf(std::int64_t playlist, std::int64_t song)
    {
        return state()
            .playlistsRepositoryProvider
            .run([=](PlaylistsRepository &playlists) {
                return playlists.getEntryStage(playlist, song);
            })
            .result();
    }

    QString firstChord(const SongDetailScreen &screen)
    {
        const Song song = screen.isFitting() ? screen.content()->fitView()->songView()->song()
                                             : screen.content()->songView()->song();
        return song.sections().at(0).lines().at(0).fragments().at(0).chord()->render();
    }

    bool showing(std::int64_t id)
    {
        return waitUntil([this, id] {
            return top() && top()->songId() == id && top()->isLoaded()
                && top()->scroll().hasPosition();
        });
    }
};

TEST_F(StageTest, ASongFromTheSetListPlaysInTheSetListsKeyAndLeavesTheSongAlone)
{
    const std::int64_t song = addSong(u"{title: Anna}\n{key: G}\n[G]Hello [C]there\n"_s);
    const std::int64_t playlist = makeSet({ song });
    setStage(playlist, song, { 2, 1, u"Start with the chorus\nsegue into the next"_s });

    SongDetailScreen *screen = open(song, playlist);
    ASSERT_TRUE(waitUntil([screen] { return screen->stage().values().has_value(); }));
    EXPECT_EQ(screen->transpose(), 2);
    EXPECT_EQ(screen->capo(), 1);
    EXPECT_EQ(firstChord(*screen), u"G#"_s) << "up two, down one for the capo";
    EXPECT_TRUE(screen->stage().isSetListOnly());
    EXPECT_TRUE(screen->findChild<StageNoteBanner *>()->isVisibleTo(screen));
    auto *setListOnly = test::child<QAbstractButton>(screen, u"setListOnlyButton"_s);
    EXPECT_TRUE(setListOnly->isChecked());

    // Moving the key changes the set list's value, never the song's.
    QTest::keyClick(screen, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(screen->transpose(), 3);
    EXPECT_TRUE(waitUntil([&] { return stageOf(playlist, song)->transpose == 3; }));
    EXPECT_EQ(rowOf(song)->transpose, 0);
    EXPECT_EQ(rowOf(song)->capo, 0);
    EXPECT_EQ(stageOf(playlist, song)->note, u"Start with the chorus\nsegue into the next"_s);

    // The note goes away for this visit.
    QTest::mouseClick(test::child<QWidget>(screen, u"dismissNoteButton"_s), Qt::LeftButton);
    EXPECT_FALSE(screen->findChild<StageNoteBanner *>()->isVisibleTo(screen));

    // Leaving "for this set list only" shows the song's own key and forgets the set list's.
    screen->findChild<ReadingControls *>()->sync();
    QTest::mouseClick(setListOnly, Qt::LeftButton);
    EXPECT_FALSE(screen->stage().isSetListOnly());
    EXPECT_EQ(screen->transpose(), 0);
    EXPECT_EQ(screen->capo(), 0);
    EXPECT_TRUE(waitUntil([&] {
        const auto stage = stageOf(playlist, song);
        return stage && !stage->transpose && !stage->capo && stage->note;
    }));
    // Now the controls move the song itself again.
    QTest::keyClick(screen, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return rowOf(song)->transpose == 1; }));
    navigator().pop();

    // Opened from the library the song knows nothing of the set list.
    SongDetailScreen *alone = open(song);
    EXPECT_EQ(alone->transpose(), 1);
    EXPECT_FALSE(alone->stage().values().has_value());
    EXPECT_FALSE(alone->findChild<StageNoteBanner *>()->isVisibleTo(alone));
    EXPECT_FALSE(test::child<QWidget>(alone, u"setListOnlyButton"_s)->isVisibleTo(alone));
}

TEST_F(StageTest, APedalPlaysAWholeSetInFullScreenAndNeverSkipsASong)
{
    // Twelve songs, some longer than the window.
    QList<std::int64_t> songs;
    for (int i = 1; i <= 12; ++i) {
        const QString title = u"Song %1"_s.arg(i, 2, 10, QLatin1Char('0'));
        songs.append(addSong(
            i % 4 == 0 ? longSong(3).replace(u"{title: Long}"_s, u"{title: "_s + title + u"}"_s)
                       : u"{title: "_s + title + u"}\n[C]la la\n"_s));
    }
    const std::int64_t playlist = makeSet(songs);
    setStage(playlist, songs.at(4), { 2, std::nullopt, {} });
    open(songs.first(), playlist);
    QTest::keyClick(top(), Qt::Key_F11);
    ASSERT_TRUE(top()->isFullscreen());

    int presses = 0;
    for (int index = 0; index < songs.size(); ++index) {
        ASSERT_TRUE(showing(songs.at(index))) << index;
        SongDetailScreen *screen = top();
        screen->scroll().setAnimationMs(0);
        EXPECT_TRUE(screen->isFullscreen()) << index;
        EXPECT_TRUE(window().isFullScreen()) << index;
        if (index == 4) {
            EXPECT_TRUE(waitUntil([screen] { return screen->transpose() == 2; }));
        }
        // Turn pages to the end of the song: the bumper waits for a second press.
        while (!screen->findChild<SongBumper *>()->isVisible() && top() == screen
               && presses < 500) {
            QTest::keyClick(screen, Qt::Key_PageDown);
            ++presses;
            if (index + 1 == songs.size()
                && screen->scroll().offset() >= screen->scroll().maxExtent())
                break;
        }
        if (index + 1 == songs.size())
            break;
        ASSERT_TRUE(screen->findChild<SongBumper *>()->isVisible()) << index;
        EXPECT_EQ(top(), screen) << "the first press at the end stays";
        const QString expected
            = u"Next: Song %1 — press again"_s.arg(index + 2, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(screen->findChild<SongBumper *>()->text(), expected);
        QTest::keyClick(screen, Qt::Key_PageDown);
        ++presses;
    }
    EXPECT_EQ(top()->songId(), songs.last());
    EXPECT_TRUE(top()->isFullscreen());
    // The last song: no bumper, nothing to step to.
    QTest::keyClick(top(), Qt::Key_PageDown);
    EXPECT_FALSE(top()->findChild<SongBumper *>()->isVisible());
    EXPECT_EQ(top()->songId(), songs.last());
}

TEST_F(StageTest, PageBackAtTheTopStepsBackOnTheSecondPressAndHalfTurnsMoveHalfAScreen)
{
    const std::int64_t first = addSong(u"{title: First}\n[C]la\n"_s);
    const std::int64_t second = addSong(longSong(6));
    const std::int64_t playlist = makeSet({ first, second });
    SongDetailScreen *screen = open(second, playlist);
    screen->setSize(40, 1);
    ASSERT_TRUE(waitUntil(
        [screen] { return screen->scroll().maxExtent() > 2 * screen->scroll().viewportHeight(); }));

    state().pageTurnProvider.set(PageTurn::half);
    QTest::keyClick(screen, Qt::Key_PageDown);
    EXPECT_NEAR(screen->scroll().offset(), 0.5 * screen->scroll().viewportHeight(), 1);
    QTest::keyClick(screen, Qt::Key_Return);
    EXPECT_NEAR(screen->scroll().offset(), screen->scroll().viewportHeight(), 1);
    state().pageTurnProvider.set(PageTurn::whole);
    QTest::keyClick(screen, Qt::Key_PageUp);
    EXPECT_NEAR(screen->scroll().offset(), 0.15 * screen->scroll().viewportHeight(), 1);
    QTest::keyClick(screen, Qt::Key_PageUp);
    EXPECT_EQ(screen->scroll().offset(), 0);
    EXPECT_FALSE(screen->findChild<SongBumper *>()->isVisible());

    // At the top: the first press names the song before, the second goes there.
    QTest::keyClick(screen, Qt::Key_PageUp);
    ASSERT_TRUE(screen->findChild<SongBumper *>()->isVisible());
    EXPECT_EQ(screen->findChild<SongBumper *>()->text(), u"Previous: First — press again"_s);
    // A turn the other way puts the bumper away, so a later press at the top asks again.
    QTest::keyClick(screen, Qt::Key_PageDown);
    EXPECT_FALSE(screen->findChild<SongBumper *>()->isVisible());
    QTest::keyClick(screen, Qt::Key_Home);
    // A bumper that timed out asks again rather than stepping.
    screen->findChild<SongBumper *>()->setTimeoutMs(1);
    QTest::keyClick(screen, Qt::Key_PageUp);
    EXPECT_TRUE(waitUntil([screen] { return !screen->findChild<SongBumper *>()->isVisible(); }));
    screen->findChild<SongBumper *>()->setTimeoutMs(60000);
    QTest::keyClick(screen, Qt::Key_PageUp);
    EXPECT_TRUE(screen->findChild<SongBumper *>()->isVisible());
    EXPECT_EQ(top(), screen);
    QTest::keyClick(screen, Qt::Key_PageUp);
    EXPECT_TRUE(showing(first));
}

} // namespace
} // namespace mirl
