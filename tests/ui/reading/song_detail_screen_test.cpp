/*
 * Drives a full SongDetailScreen opened through the fixture: transpose, capo, size, flats,
 * scrolling, full screen and moves to other songs are changed by key presses, wheel, touch and
 * direct calls, then what is drawn, shown and stored is read back. Most checks wait, since rows
 * are read and written on the repository providers and the drawn song follows a change later.
 * Automatic scrolling is driven by calling tick() with times in seconds, and offsets are checked
 * against pixel values derived from the viewport height. Two helpers read chords from whichever
 * song view is in use, fitted or manual.
 */
#include "reading_fixture.h"
#include "state/library_list_state.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/play_progress_line.h"
#include "ui/reading/reading_content.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/song_view.h"
#include "ui/shell/bottom_tabs_bar.h"
#include "ui/shell/home_screen.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/transient_message.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::longSong;
using test::ReadingFixture;
using test::waitUntil;

using SongScreen = ReadingFixture;

QString firstChord(const SongDetailScreen &screen)
{
    // Takes the fit view's song while fitting and the manual view's otherwise, so the check sees
    // the song actually drawn.
    const Song song = screen.isFitting() ? screen.content()->fitView()->songView()->song()
                                         : screen.content()->songView()->song();
    // Relies on the first fragment of the first line having a chord; every song passed here starts
    // with one.
    return song.sections().at(0).lines().at(0).fragments().at(0).chord()->render();
}

TEST_F(SongScreen, DrawsTheChordsMovedByTranspositionMinusCapo)
{
    struct Case
    {
        int transpose;
        int capo;
        QString chord;
    };
    // The drawn chord is C moved by transpose minus capo: 0 − 2 gives A#, 2 − 2 gives C, 2 − 0
    // gives D.
    for (const Case &c : QList<Case> { { 0, 2, u"A#"_s }, { 2, 2, u"C"_s }, { 2, 0, u"D"_s } }) {
        // A new song each round, so one case's stored values never carry into the next.
        const std::int64_t id = addSong(u"{title: T}\n[C]la [G]la"_s);
        onSongs([id, c](SongsRepository &songs) {
            songs.setTranspose(id, c.transpose);
            songs.setCapo(id, c.capo);
        });
        SongDetailScreen *screen = open(id);
        EXPECT_EQ(firstChord(*screen), c.chord) << c.transpose << " " << c.capo;
        // Popped before the next case opens its own screen.
        navigator().pop();
    }
}

// The chords of the first lines as drawn, with the spelling the screen draws them in.
QString drawnChords(const SongDetailScreen &screen)
{
    const Song song = screen.isFitting() ? screen.content()->fitView()->songView()->song()
                                         : screen.content()->songView()->song();
    // The same flat or sharp choice the screen itself draws with.
    const Accidental spelling = screen.preferFlats() ? Accidental::flat : Accidental::sharp;
    QStringList chords;
    // Only the first section is read; the songs checked here keep their chords there.
    for (const SongLine &line : song.sections().at(0).lines()) {
        for (const LineFragment &fragment : line.fragments()) {
            if (fragment.chord())
                chords << fragment.chord()->display(spelling);
        }
    }
    return chords.join(u' ');
}

QString keyLineShown(SongDetailScreen &screen)
{
    // Found by object name among the screen's children.
    return screen.findChild<PaintedText *>(u"songSubtitle"_s)->text();
}

TEST_F(SongScreen, ACapoSheetShowsItsChordsAsWrittenAndWhatTheySoundIn)
{
    const std::int64_t id = addSong(uR"({title: Ice Floe}
{key: C}
{capo: 3}
{define: C base-fret 1 frets x 3 2 0 1 0}
{define: E7 base-fret 1 frets 0 2 0 1 0 0}
[C]Out on the [G]ice the [C]wind is cold
[E7]Far from the [Am]shore
)"_s);
    // With capo 3 the shapes read as written, and the key line adds that C with capo 3 sounds in
    // Eb.
    SongDetailScreen *screen = open(id);
    EXPECT_EQ(drawnChords(*screen), u"C G C E7 Am"_s);
    EXPECT_TRUE(waitUntil([&] {
        return keyLineShown(*screen) == u"Key C · Capo 3 · sounds in Eb"_s;
    })) << keyLineShown(*screen).toStdString();

    // Taking the capo off shows what sounds; a higher capo moves the shapes down.
    screen->setCapo(0);
    // Capo 0 shows what sounds: every chord moves up 3, C to Eb and E7 to G7.
    EXPECT_TRUE(waitUntil([&] { return drawnChords(*screen) == u"Eb Bb Eb G7 Cm"_s; }))
        << drawnChords(*screen).toStdString();
    EXPECT_TRUE(waitUntil([&] { return keyLineShown(*screen) == u"Key Eb"_s; }));
    // Capo 5 takes the sounding Eb down 5, so C becomes Bb and E7 becomes D7, still sounding in
    // Eb.
    screen->setCapo(5);
    EXPECT_TRUE(waitUntil([&] { return drawnChords(*screen) == u"Bb F Bb D7 Gm"_s; }))
        << drawnChords(*screen).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return keyLineShown(*screen) == u"Key Bb · Capo 5 · sounds in Eb"_s;
    })) << keyLineShown(*screen).toStdString();
}

TEST_F(SongScreen, AFlatSheetReadsAsWrittenAndIsSpeltAsTheKeyPlayedOnceMoved)
{
    const std::int64_t id = addSong(uR"({title: Harbour Song}
[Bb]Ropes and [Eb]sails, the [F]tide is [Bb]high
[Gm]Gulls are [Cm]calling, [F7]say good[Bb]bye
)"_s);
    SongDetailScreen *screen = open(id);
    // A sheet written in Bb opens with flats preferred.
    EXPECT_EQ(drawnChords(*screen), u"Bb Eb F Bb Gm Cm F7 Bb"_s);
    EXPECT_TRUE(screen->preferFlats());

    // Down a semitone the song is in A: sharps, and the switch says so.
    QTest::keyClick(screen, Qt::Key_Down, Qt::ControlModifier);
    // Bb down one semitone is A, so the chords are spelt with sharps and the preference turns off
    // on screen and in the stored row.
    EXPECT_TRUE(waitUntil([&] { return drawnChords(*screen) == u"A D E A F#m Bm E7 A"_s; }))
        << drawnChords(*screen).toStdString();
    EXPECT_FALSE(screen->preferFlats());
    EXPECT_TRUE(waitUntil([&] { return rowOf(id)->preferFlats == false; }));

    // The reader's choice still decides.
    screen->setPreferFlats(true);
    // The transposition stays, but F#m is now spelt Gbm.
    EXPECT_TRUE(waitUntil([&] { return drawnChords(*screen) == u"A D E A Gbm Bm E7 A"_s; }))
        << drawnChords(*screen).toStdString();

    // Back where it was written, the author's names return.
    QTest::keyClick(screen, Qt::Key_Up, Qt::ControlModifier);
    // Back at a transpose of 0 the written spellings return.
    EXPECT_TRUE(waitUntil([&] { return drawnChords(*screen) == u"Bb Eb F Bb Gm Cm F7 Bb"_s; }))
        << drawnChords(*screen).toStdString();
}

TEST_F(SongScreen, StoredValuesAreClampedWhereTheyEnter)
{
    const std::int64_t id = addSong(longSong(2));
    onSongs([id](SongsRepository &songs) {
        // Stored values out of range: a font of 80, 5 columns and a scroll duration of 30.
        songs.setReadingSize(id, 80, 5);
        songs.setScrollDuration(id, 30);
    });
    SongDetailScreen *screen = open(id);
    // Read back as a font of 64, 3 columns and a pace of 90 seconds, and the drawn view uses the
    // clamped font as well.
    EXPECT_EQ(screen->manualFont(), 64);
    EXPECT_EQ(screen->manualColumns(), 3);
    EXPECT_EQ(screen->scroll().paceSeconds(), 90);
    EXPECT_EQ(screen->content()->songView()->fontSize(), 64);
}

TEST_F(SongScreen, MissingSongSaysSo)
{
    // No song was added, so the empty library has no row with this id.
    auto *screen = new SongDetailScreen(state(), 4242, std::nullopt, {});
    navigator().push(screen);
    auto *message = test::child<QLabel>(screen, u"songMessage"_s);
    ASSERT_NE(message, nullptr);
    // The message appears once the lookup has come back empty.
    EXPECT_TRUE(waitUntil([message] { return message->text() == u"Song not found"_s; }));
    EXPECT_FALSE(screen->isLoaded());
    screen->toggleStar(); // needs the row: nothing happens
}

TEST_F(SongScreen, KeyBindingsFireOnEveryPressAndRepeat)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::function<void(SongDetailScreen &)> before;
        std::function<bool(SongDetailScreen &)> check;
    };
    // Every case opens at a manual font of 40, so a size step looks for 41 or 39.
    const auto bumped = [](qreal delta) {
        return [delta](SongDetailScreen &s) { return s.manualFont() == 40 + delta; };
    };
    const auto nothing = [](SongDetailScreen &) {};
    // Down moves one line of 80, and Up after scrolling 200 lands at 120; Ctrl+Up at a transpose
    // of 11 stays at 11; Ctrl+0 from a manual size turns fitting on; Escape leaves full screen but
    // keeps the screen shown.
    const QList<Case> cases {
        { "Ctrl+Up",
          Qt::Key_Up,
          Qt::ControlModifier,
          {},
          nothing,
          [](SongDetailScreen &s) { return s.transpose() == 1; } },
        { "Ctrl+Down",
          Qt::Key_Down,
          Qt::ControlModifier,
          {},
          nothing,
          [](SongDetailScreen &s) { return s.transpose() == -1; } },
        { "Ctrl+Up at 11",
          Qt::Key_Up,
          Qt::ControlModifier,
          {},
          [](SongDetailScreen &s) { s.setTranspose(11); },
          [](SongDetailScreen &s) { return s.transpose() == 11; } },
        { "=", Qt::Key_Equal, Qt::NoModifier, u"="_s, nothing, bumped(1) },
        { "Shift+=", Qt::Key_Plus, Qt::ShiftModifier, u"+"_s, nothing, bumped(1) },
        { "Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, {}, nothing, bumped(1) },
        { "Ctrl+Shift+=",
          Qt::Key_Plus,
          Qt::ControlModifier | Qt::ShiftModifier,
          {},
          nothing,
          bumped(1) },
        { "Ctrl+keypad +",
          Qt::Key_Plus,
          Qt::ControlModifier | Qt::KeypadModifier,
          {},
          nothing,
          bumped(1) },
        { "-", Qt::Key_Minus, Qt::NoModifier, u"-"_s, nothing, bumped(-1) },
        { "Ctrl+keypad -",
          Qt::Key_Minus,
          Qt::ControlModifier | Qt::KeypadModifier,
          {},
          nothing,
          bumped(-1) },
        { "Ctrl+0",
          Qt::Key_0,
          Qt::ControlModifier,
          {},
          [](SongDetailScreen &s) { s.setSize(20, 1); },
          [](SongDetailScreen &s) { return s.isFitting(); } },
        { "Ctrl+keypad 0",
          Qt::Key_0,
          Qt::ControlModifier | Qt::KeypadModifier,
          {},
          [](SongDetailScreen &s) { s.setSize(20, 1); },
          [](SongDetailScreen &s) { return s.isFitting(); } },
        { "F11",
          Qt::Key_F11,
          Qt::NoModifier,
          {},
          nothing,
          [](SongDetailScreen &s) { return s.isFullscreen(); } },
        { "F", Qt::Key_F, Qt::NoModifier, u"f"_s, nothing,
          [](SongDetailScreen &s) { return s.isFullscreen(); } },
        { "Escape in full screen",
          Qt::Key_Escape,
          Qt::NoModifier,
          {},
          [](SongDetailScreen &s) { s.toggleFullscreen(); },
          [](SongDetailScreen &s) { return !s.isFullscreen() && s.isVisible(); } },
        { "Space", Qt::Key_Space, Qt::NoModifier, u" "_s, nothing,
          [](SongDetailScreen &s) { return s.scroll().isPlaying(); } },
        { "Down",
          Qt::Key_Down,
          Qt::NoModifier,
          {},
          nothing,
          [](SongDetailScreen &s) { return s.scroll().offset() == 80; } },
        { "Page Down",
          Qt::Key_PageDown,
          Qt::NoModifier,
          {},
          nothing,
          [](SongDetailScreen &s) {
              // Page Down moves 85% of the viewport, rounded, so the check allows one pixel either
              // way.
              return std::abs(s.scroll().offset() - std::round(0.85 * s.scroll().viewportHeight()))
                  <= 1;
          } },
        { "End",
          Qt::Key_End,
          Qt::NoModifier,
          {},
          nothing,
          [](SongDetailScreen &s) { return s.scroll().offset() == s.scroll().maxExtent(); } },
        { "Home",
          Qt::Key_Home,
          Qt::NoModifier,
          {},
          [](SongDetailScreen &s) { s.scroll().scrollToBottom(); },
          [](SongDetailScreen &s) { return s.scroll().offset() == 0; } },
        { "Up",
          Qt::Key_Up,
          Qt::NoModifier,
          {},
          [](SongDetailScreen &s) { s.scroll().scrollBy(200); },
          [](SongDetailScreen &s) { return s.scroll().offset() == 120; } },
    };
    // A manual size large enough to scroll: one layout per opening, no fitting.
    const std::int64_t id = addSong(longSong(3));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reopened screen with transpose 0 and a manual size of 40 in one
        // column.
        onSongs([id](SongsRepository &songs) {
            songs.setTranspose(id, 0);
            songs.setReadingSize(id, 40, 1);
        });
        SongDetailScreen *screen = open(id);
        // Puts the screen in the state the key acts on, such as a scroll position or full screen.
        c.before(*screen);
        QTest::keyClick(screen, c.key, c.modifiers);
        EXPECT_TRUE(c.check(*screen));
        // Full screen is left before popping, so the next case opens in the normal window.
        if (screen->isFullscreen())
            screen->toggleFullscreen();
        navigator().pop();
    }

    // A held key repeats: every repeat steps again.
    SongDetailScreen *screen = open(id);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks every press after the first as an auto-repeat.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(screen, &press);
    }
    // Three steps of 80 each: 240.
    EXPECT_EQ(screen->scroll().offset(), 240);
}

TEST_F(SongScreen, EscapeGoesBackAndStarTogglesTheStoredStar)
{
    const std::int64_t id = addSong(longSong(1));
    SongDetailScreen *screen = open(id);
    // S stars the song; the star shows once stored, and the row reads back starred.
    QTest::keyClick(screen, Qt::Key_S);
    EXPECT_TRUE(waitUntil([screen] { return screen->starred(); }));
    EXPECT_TRUE(rowOf(id)->starred);
    QTest::keyClick(screen, Qt::Key_Escape);
    // Escape pops the song screen, so the navigator is back to a depth of 1.
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(SongScreen, WritesToALibraryThatCannotBeWrittenSaySo)
{
    const std::int64_t id = addSong(longSong(1));
    SongDetailScreen *screen = open(id);
    // The library file is open for reading only from here on.
    state()
        .appDatabaseProvider
        .run([](Library &library) {
            // SQLite rejects every write on this connection from here on, while reads still work.
            library.database.connection().execute("PRAGMA query_only = ON");
        })
        .waitForFinished();
    const QString readOnly = u" failed: attempt to write a readonly database"_s;
    struct Step
    {
        std::function<void()> act;
        QString says;
    };
    // Each failure names what was being saved, followed by the database's error.
    const Step steps[] = {
        { [&] { QTest::keyClick(screen, Qt::Key_S); }, u"Starring"_s + readOnly },
        { [&] { screen->setTranspose(2); }, u"Saving the transposition"_s + readOnly },
        { [&] { screen->setCapo(2); }, u"Saving the capo"_s + readOnly },
        { [&] { screen->setSize(20, 1); }, u"Saving the size"_s + readOnly },
        { [&] { screen->commitScrollSpeed(1.0); }, u"Saving the scroll speed"_s + readOnly },
    };
    TransientMessage *message = TransientMessage::of(screen);
    for (const Step &step : steps) {
        // Hidden first, so each wait sees the message from this step and not from the one before.
        message->hide();
        step.act();
        EXPECT_TRUE(waitUntil([&] { return message->isShowing() && message->text() == step.says; }))
            << step.says.toStdString() << " / shown: " << message->text().toStdString();
    }
    screen->scroll().stop();
    // The failed star leaves the song unstarred, both on screen and in the row.
    EXPECT_FALSE(screen->starred());
    EXPECT_FALSE(rowOf(id)->starred);
}

TEST_F(SongScreen, AutomaticScrollingSweepsTheSongInItsPace)
{
    const std::int64_t id = addSong(longSong());
    SongDetailScreen *screen = open(id);
    ASSERT_TRUE(screen->scroll().isScrollable());
    const qreal viewport = screen->scroll().viewportHeight();
    const qreal content = screen->scroll().maxExtent() + viewport;
    const qreal rate = content / 210; // without a stored pace: the whole song in 210 seconds

    // Started at the very bottom it jumps to the top first; the reading line starts one second
    // before the middle of the page, so the page moves at once instead of after half a page.
    screen->scroll().scrollToBottom();
    screen->scroll().start();
    EXPECT_EQ(screen->scroll().offset(), 0);
    // At a rate of content / 210 pixels a second, one second before the middle is viewport / 2 −
    // rate.
    const qreal start = viewport / 2 - rate;
    EXPECT_NEAR(screen->scroll().playhead(), start, 1e-6);

    screen->scroll().tick(1000); // resynchronises, moves nothing
    EXPECT_NEAR(screen->scroll().playhead(), start, 1e-6);
    // 1.5 seconds after the first tick the page has moved.
    screen->scroll().tick(1000 + 1.5);
    EXPECT_GT(screen->scroll().offset(), 0) << "moving within a second or two";
    // 105 seconds is half of 210, so the playhead has crossed half the content, and the offset is
    // the playhead less half the viewport.
    screen->scroll().tick(1000 + 105);
    EXPECT_NEAR(screen->scroll().playhead(), start + content / 2, 1e-6);
    EXPECT_NEAR(screen->scroll().offset(), start + content / 2 - viewport / 2, 1);
    // At 210 seconds all of the content has passed.
    screen->scroll().tick(1000 + 210);
    EXPECT_FALSE(screen->scroll().isPlaying()) << "the end of the song stops it";
    EXPECT_EQ(screen->scroll().offset(), screen->scroll().maxExtent());
}

TEST_F(SongScreen, PlayingShowsAtOnceWithTheButtonAndAProgressLine)
{
    const std::int64_t id = addSong(longSong());
    SongDetailScreen *screen = open(id);
    auto *line = screen->findChild<PlayProgressLine *>(u"playProgress"_s);
    ASSERT_TRUE(line);
    auto *play = screen->findChild<QWidget *>(u"playButton"_s);
    ASSERT_TRUE(play);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(play->accessibleName(), u"Play"_s);

    // Space starts playing, and the progress line and button label change before any tick.
    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_TRUE(screen->scroll().isPlaying());
    EXPECT_TRUE(line->isVisible()) << "shown before the page has moved";
    EXPECT_EQ(play->accessibleName(), u"Pause"_s);
    const qreal before = line->fraction();
    // The first tick sets the clock; half a second later the line has grown but the page has not
    // moved.
    screen->scroll().tick(10);
    screen->scroll().tick(10.5); // still in the lead-in: the page stands, the line grows
    EXPECT_EQ(screen->scroll().offset(), 0);
    EXPECT_GT(line->fraction(), before);

    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(play->accessibleName(), u"Play"_s);
}

TEST_F(SongScreen, HoldingFreezesAndReleaseGoesOnFromWhereThePageWasDragged)
{
    const std::int64_t id = addSong(longSong());
    // A stored duration of 30 is read as 90 seconds for the whole song.
    onSongs([id](SongsRepository &songs) { songs.setScrollDuration(id, 30); });
    SongDetailScreen *screen = open(id);
    const qreal viewport = screen->scroll().viewportHeight();
    const qreal content = screen->scroll().maxExtent() + viewport;
    screen->scroll().start();
    const qreal start = screen->scroll().playhead();
    // The first tick sets the clock; 45 seconds on, half of 90, the playhead has advanced by half
    // the content.
    screen->scroll().tick(0);
    screen->scroll().tick(45); // a stored 30 plays in 90 seconds
    EXPECT_NEAR(screen->scroll().playhead(), start + content / 2, 1e-6);

    QWidget *page = screen->scrollArea()->viewport();
    // A press on the page holds the scroll: a later tick leaves the offset where it was.
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(screen->scroll().isHolding());
    const qreal held = screen->scroll().offset();
    screen->scroll().tick(60);
    EXPECT_EQ(screen->scroll().offset(), held);

    screen->scrollArea()->verticalScrollBar()->setValue(100); // the reader drags the page
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(screen->scroll().isHolding());
    // Release puts the playhead at the dragged offset plus half the viewport, the line the
    // automatic scroll follows.
    EXPECT_EQ(screen->scroll().playhead(), 100 + viewport / 2);
    screen->scroll().tick(61); // resynchronises
    EXPECT_EQ(screen->scroll().offset(), 100);
    // A second after resynchronising the page has moved on from 100.
    screen->scroll().tick(62);
    EXPECT_GT(screen->scroll().offset(), 100);
}

TEST_F(SongScreen, WheelOrScrollBarWhilePlayingMovesThePlayPosition)
{
    const std::int64_t id = addSong(longSong());
    SongDetailScreen *screen = open(id);
    const qreal viewport = screen->scroll().viewportHeight();
    QWidget *page = screen->scrollArea()->viewport();
    // Sends a wheel event with a vertical angle delta to the viewport; a negative delta scrolls
    // down.
    const auto wheel = [page](int delta) {
        QWheelEvent event(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &event);
    };
    screen->scroll().start();
    screen->scroll().tick(0);
    screen->scroll().tick(20);
    const qreal playing = screen->scroll().offset();

    wheel(-360); // down
    const qreal wheeled = screen->scroll().offset();
    ASSERT_GT(wheeled, playing);
    // The wheel moves the playhead with the page, so the next tick plays on from the wheeled
    // offset.
    EXPECT_EQ(screen->scroll().playhead(), wheeled + viewport / 2);
    screen->scroll().tick(21); // resynchronises: no snap back
    EXPECT_EQ(screen->scroll().offset(), wheeled);
    screen->scroll().tick(22);
    EXPECT_GT(screen->scroll().offset(), wheeled) << "plays on from there";

    // The overlay bar drags the area's own bar.
    auto *bar = screen->findChild<QScrollBar *>(u"songScrollBar"_s);
    ASSERT_TRUE(bar);
    // Moving the overlay bar to 40 moves the page to 40, and the playhead follows it.
    bar->setValue(40);
    EXPECT_EQ(screen->scroll().offset(), 40);
    EXPECT_EQ(screen->scroll().playhead(), 40 + viewport / 2);
    screen->scroll().tick(23);
    // Half a second of play from 40 stays below 60, and playing goes on.
    screen->scroll().tick(23.5);
    EXPECT_GE(screen->scroll().offset(), 40);
    EXPECT_LT(screen->scroll().offset(), 60);
    EXPECT_TRUE(screen->scroll().isPlaying());
}

TEST_F(SongScreen, FittingAndManualSizesFollowTheOperations)
{
    const std::int64_t id = addSong(longSong(2));
    SongDetailScreen *screen = open(id);
    ASSERT_TRUE(screen->isFitting());
    // open() has waited out the fit, so the fit progress bar is hidden.
    EXPECT_FALSE(test::child<QWidget>(screen, u"songFitting"_s)->isVisible());
    const qreal fitted = screen->fittedFont();
    const int fittedColumns = screen->fittedColumns();

    // A step while fitting starts from the fitted size and keeps the fitted columns.
    screen->bumpFontSize(1);
    EXPECT_EQ(screen->manualFont(), fitted + 1);
    EXPECT_EQ(screen->manualColumns(), fittedColumns);
    // The stepped size is stored at once.
    EXPECT_EQ(rowOf(id)->readingFontSize, fitted + 1);

    screen->setSize(20, 2);
    // Turning fitting on clears the stored font size.
    screen->toggleAutoFit();
    EXPECT_TRUE(screen->isFitting());
    EXPECT_EQ(rowOf(id)->readingFontSize, std::nullopt);
    // Ctrl+0 only turns fitting on; a second press does not turn it off.
    QTest::keyClick(screen, Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(screen, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(screen->isFitting()) << "Ctrl+0 twice leaves fitting on";

    screen->toggleAutoFit(); // the fit button: back to the earlier manual size
    EXPECT_EQ(screen->manualFont(), 20);
    EXPECT_EQ(screen->manualColumns(), 2);
    // Going back to the manual size stores its columns again.
    EXPECT_EQ(rowOf(id)->readingColumns, 2);

    // 3 and 9 are clamped to a font of 10 and 3 columns.
    screen->setSize(3, 9);
    EXPECT_EQ(screen->manualFont(), 10);
    EXPECT_EQ(screen->manualColumns(), 3);
}

TEST_F(SongScreen, AHugeSongIsFittedWhileTheWindowKeepsAnswering)
{
    // Thousands of lines: every trial layout of the fit is slow.
    const std::int64_t id = addSong(longSong(400));
    auto *screen = new SongDetailScreen(state(), id, std::nullopt, {});
    screen->scroll().setTickerEnabled(false);
    // A zero delay shows the progress bar as soon as a fit starts.
    test::child<ReadingContent>(screen, u"readingContent"_s)->setFitProgressDelayMs(0);
    navigator().push(screen);
    ASSERT_TRUE(waitUntil([screen] { return screen->content()->fitView()->isMeasuring(); }));
    auto *progress = test::child<QWidget>(screen, u"songFitting"_s);
    EXPECT_TRUE(waitUntil([progress] { return progress->isVisible(); }))
        << "a progress bar tells the fit is under way";

    // The event loop turns and keys are handled while the fit is measured.
    bool turned = false;
    // A zero-time timer fires only when the event loop turns, so seeing it run shows the fit is
    // not blocking the loop.
    QTimer::singleShot(0, screen, [&turned] { turned = true; });
    ASSERT_TRUE(waitUntil([&turned] { return turned; }));
    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_TRUE(screen->scroll().isPlaying());
    EXPECT_TRUE(screen->content()->fitView()->isMeasuring()) << "the fit is still under way";
    EXPECT_FALSE(screen->content()->fitView()->isShown())
        << "nothing is drawn before the first fit";
}

TEST_F(SongScreen, AFittedSongThatFitsNeverScrollsAfterResizing)
{
    // A song with a tab block and comments, which at some widths fits only without a scroll
    // bar beside it: a bar that took room would narrow the page, refit it and go again.
    const QString text = uR"({title: Harbour Lights}
{artist: The Quiet Tide}
{key: G}
{capo: 2}

[Intro]
[G] | [C] | [G] | [D] (x2)

[Verse 1]
The [G]lamps along the [C]harbour wall
Are [Em]burning [D]low to[G]night,
And [G]every boat that [C]comes ashore
Brings [Am]home a [D]weary [G]light.

{c: Gently, let it breathe}

[Chorus]
Oh [C]carry me [G]over the [D]water,
[Em]Carry me [C]home a[D]gain,
The [C]tide will [G]turn and the [D]morning [Em]burn
Like a [C]lantern [D]in the [G]rain.

{ci: Fingerpicked riff}
e|-------3-----3---|
B|-----0-----0-----|
G|---0-----0-------|
D|-----------------|
A|-----------------|
E|-3---------------|

[Verse 2]
The [G]nets are hung, the [C]ropes are coiled,
The [Em]gulls have [D]gone to [G]sleep,
And [G]all the songs the [C]sailors sang
Are [Am]settled [D]in the [G]deep.

{cb: Repeat chorus twice}
[Outro]
[G] [C] [G] [D] [G] x2
)"_s;
    // Opened at 1280 by 800 before the resizes.
    window().resize(1280, 800);
    SongDetailScreen *screen = open(addSong(text));
    // From narrow to wide and back, each size settled before the next.
    for (const QSize size : { QSize(420, 760), QSize(720, 800), QSize(1000, 760), QSize(1280, 800),
                              QSize(1000, 760) }) {
        window().resize(size);
        // Settled: no fit under way and none about to start.
        ASSERT_TRUE(waitUntil([screen] {
            // Posted events are delivered first, so a refit queued by the resize has started
            // before measuring is checked.
            QCoreApplication::sendPostedEvents();
            return !screen->content()->fitView()->isMeasuring();
        }));
        // Once more after settling: a fit posted at the last moment would show as measuring here.
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(screen->content()->fitView()->isMeasuring());
        // The trial for the column count on show; only when that trial fits must the page not
        // scroll.
        const AutoFit::Trial shown
            = screen->content()->fitView()->fit().results().value(screen->fittedColumns());
        if (shown.fits) {
            EXPECT_FALSE(screen->scroll().isScrollable()) << size.width() << "x" << size.height();
        }
    }
}

TEST_F(SongScreen, FullScreenShowsOnlyTheSongWithoutTheHomeTabBar)
{
    const std::int64_t id = addSong(longSong(1));
    // A home screen of its own, shown beside the fixture's window, so its tab bar can be watched.
    HomeScreen home(state().incomingFilesProvider, new QWidget(), new QWidget());
    MirlPalette::attachTo(&home, MirlPalette::light());
    home.resize(700, 600);
    home.show();
    const BottomTabsBar *bar = home.tabsBar();
    ASSERT_TRUE(bar->isVisible());
    auto *screen = new SongDetailScreen(state(), id, std::nullopt, {});
    screen->scroll().setTickerEnabled(false);
    // Pushed onto the library tab's navigator rather than the fixture's.
    home.navigator(HomeScreen::libraryTab)->push(screen);
    ASSERT_TRUE(waitUntil([screen] { return screen->isLoaded(); }));

    QTest::keyClick(screen, Qt::Key_F11);
    ASSERT_TRUE(screen->isFullscreen());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(screen->findChild<ReadingControls *>()->appBar()->isVisible());
    EXPECT_TRUE(test::child<QWidget>(screen, u"exitFullscreenPill"_s)->isVisible());
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(screen->isFullscreen());
    EXPECT_TRUE(bar->isVisible());

    // A screen closed in full screen gives the bar back too.
    screen->toggleFullscreen();
    EXPECT_FALSE(bar->isVisible());
    home.navigator(HomeScreen::libraryTab)->pop();
    // Delivering deferred deletes destroys the popped screen, which gives the tab bar back and
    // leaves the home screen out of full screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(home.isFullScreen());
}

TEST_F(SongScreen, ControlWheelZoomsAndPlainWheelScrolls)
{
    const std::int64_t id = addSong(longSong());
    // A manual size of 20 in one column, so the control wheel steps from 20.
    onSongs([id](SongsRepository &songs) { songs.setReadingSize(id, 20, 1); });
    SongDetailScreen *screen = open(id);
    QWidget *page = screen->scrollArea()->viewport();
    const auto wheel = [page](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &event);
    };
    // Control with the wheel up steps the font to 21; two steps down give 19, and the page has not
    // scrolled.
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(screen->manualFont(), 21);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(screen->manualFont(), 19);
    EXPECT_EQ(screen->scroll().offset(), 0);
    // Without control, the wheel scrolls the page down.
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(screen->scroll().offset(), 0);
}

TEST_F(SongScreen, PinchTurnsFittingOffAndZoomsWithinTheBounds)
{
    const std::int64_t id = addSong(longSong());
    SongDetailScreen *screen = open(id);
    const qreal fitted = screen->fittedFont();
    // The test owns the device it registers.
    const std::unique_ptr<QPointingDevice> touchDevice(QTest::createTouchDevice());
    QPointingDevice *device = touchDevice.get();
    QWidget *page = screen->scrollArea()->viewport();

    // Two fingers 100 apart: the pinch begins and the fitted font becomes the manual one.
    QTest::touchEvent(page, device).press(0, QPoint(100, 200)).press(1, QPoint(200, 200));
    EXPECT_FALSE(screen->isFitting()) << "the fitted size becomes manual";
    EXPECT_EQ(screen->manualFont(), fitted);
    // Spread to 200 apart, a factor of 2: the font is the fitted size doubled, rounded and held
    // within 10 to 64.
    QTest::touchEvent(page, device).move(0, QPoint(50, 200)).move(1, QPoint(250, 200));
    QTest::touchEvent(page, device).release(0, QPoint(50, 200)).release(1, QPoint(250, 200));
    EXPECT_EQ(screen->manualFont(), std::clamp(std::round(fitted * 2), 10.0, 64.0));

    // However far the fingers spread, the size stays within the bounds.
    QTest::touchEvent(page, device).press(0, QPoint(100, 200)).press(1, QPoint(101, 200));
    // From 1 apart to 600 apart is a factor of 600, so the font is clamped to 64.
    QTest::touchEvent(page, device).move(0, QPoint(0, 200)).move(1, QPoint(600, 200));
    QTest::touchEvent(page, device).release(0, QPoint(0, 200)).release(1, QPoint(600, 200));
    EXPECT_EQ(screen->manualFont(), 64);
}

TEST_F(SongScreen, PreviousAndNextFollowTheListOrThePlaylist)
{
    const std::int64_t a = addSong(u"{title: A}\nla"_s);
    const std::int64_t b = addSong(u"{title: B}\nla"_s);
    const std::int64_t c = addSong(u"{title: C}\nla"_s);

    // b in the list a, b, c: previous is a and next is c.
    SongDetailScreen *screen = open(b, std::nullopt, { a, b, c });
    QList<std::int64_t> edited;
    // Edits go to a recorder, so the test sees which song would be edited.
    screen->setEditRoute([&edited](QWidget *, std::int64_t id) { edited.append(id); });
    EXPECT_EQ(screen->neighbours().previous(), a);
    QTest::keyClick(screen, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([this, c] { return top() && top()->songId() == c; }));
    // Right replaces the screen with c's, so the depth stays at 2.
    EXPECT_EQ(navigator().depth(), 2) << "replaced, not pushed";
    SongDetailScreen *last = top();
    QTest::keyClick(last, Qt::Key_Right); // the last song: nothing
    EXPECT_EQ(top(), last);
    // The edit route carries over to the screen that replaced the first.
    last->edit();
    EXPECT_EQ(edited, QList<std::int64_t> { c }) << "the next song is edited the same way";
    navigator().pop();

    std::int64_t playlist = 0;
    state()
        .playlistsRepositoryProvider
        .run([&playlist, a, c](PlaylistsRepository &playlists) {
            playlist = playlists.createPlaylist(u"Set"_s);
            playlists.replacePlaylistContents(playlist, { c, a });
        })
        .waitForFinished();
    // The playlist c, a wins over the passed list, so a has c before it and nothing after.
    SongDetailScreen *inPlaylist = open(a, playlist, { a, b, c });
    EXPECT_TRUE(waitUntil([inPlaylist, c] { return inPlaylist->neighbours().previous() == c; }));
    EXPECT_EQ(inPlaylist->neighbours().next(), std::nullopt);
    navigator().pop();

    SongDetailScreen *alone = open(a);
    // Opened with neither a list nor a playlist, the song has no neighbours.
    EXPECT_EQ(alone->neighbours().previous(), std::nullopt);
    EXPECT_EQ(alone->neighbours().next(), std::nullopt);
}

TEST_F(SongScreen, PreviousAndNextWalkThePlaylistTheSongWasOpenedFrom)
{
    const std::int64_t a = addSong(u"{title: A}\nla"_s);
    const std::int64_t b = addSong(u"{title: B}\nla"_s);
    const std::int64_t c = addSong(u"{title: C}\nla"_s);
    const std::int64_t d = addSong(u"{title: D}\nla"_s);
    std::int64_t playlist = 0;
    state()
        .playlistsRepositoryProvider
        .run([&playlist, a, c, d](PlaylistsRepository &playlists) {
            playlist = playlists.createPlaylist(u"Set"_s);
            playlists.replacePlaylistContents(playlist, { c, a, d }); // b is not in the set
        })
        .waitForFinished();
    // Waits until the top screen shows the song with this id.
    const auto showing = [this](std::int64_t id) {
        return waitUntil([this, id] { return top() && top()->songId() == id; });
    };
    // Waits until the shown screen has read the playlist.
    const auto neighbours
        = [this](std::optional<std::int64_t> previous, std::optional<std::int64_t> next) {
              return waitUntil([&] {
                  return top() && top()->neighbours().previous() == previous
                      && top()->neighbours().next() == next;
              });
          };

    // The playlist screen opens its songs with the playlist and no list of its own.
    open(a, playlist, {});
    // a sits between c and d in the set, whatever the library's order.
    ASSERT_TRUE(neighbours(c, d));
    EXPECT_TRUE(test::child<QWidget>(top(), u"nextSongButton"_s)->isEnabled());

    QTest::keyClick(top(), Qt::Key_Right);
    ASSERT_TRUE(showing(d));
    EXPECT_EQ(top()->neighbours().playlistId(), playlist) << "the next screen keeps the playlist";
    ASSERT_TRUE(neighbours(a, std::nullopt));
    // At the end of the set the next button is disabled.
    EXPECT_FALSE(test::child<QWidget>(top(), u"nextSongButton"_s)->isEnabled());
    SongDetailScreen *last = top();
    QTest::keyClick(last, Qt::Key_Right); // the end of the set: nothing
    EXPECT_EQ(top(), last);

    QTest::keyClick(top(), Qt::Key_Left);
    ASSERT_TRUE(showing(a));
    ASSERT_TRUE(neighbours(c, d));
    QTest::keyClick(top(), Qt::Key_Left);
    ASSERT_TRUE(showing(c));
    // c is first in the set: nothing before it, a after it.
    ASSERT_TRUE(neighbours(std::nullopt, a));
    EXPECT_EQ(navigator().depth(), 2) << "each step replaces the screen";

    // The set is reordered while its song is open: the steps follow the new order.
    state()
        .playlistsRepositoryProvider
        .run([playlist, a, c, d](PlaylistsRepository &playlists) {
            playlists.replacePlaylistContents(playlist, { d, c, a });
        })
        .waitForFinished();
    // Tells the playlist providers the set has changed, so the open screen reads the new order.
    invalidatePlaylistProviders(state(), playlist);
    // In d, c, a the open c sits between d and a.
    EXPECT_TRUE(neighbours(d, a));
    // b is not in the set, so it never becomes a neighbour.
    EXPECT_NE(top()->neighbours().next(), b);
}

TEST_F(SongScreen, EveryReadingValueIsStoredAndReadBackOnTheNextOpening)
{
    const std::int64_t id = addSong(longSong(2));
    SongDetailScreen *screen = open(id);
    screen->setTranspose(3);
    screen->setCapo(1);
    screen->setSize(22, 2);
    // A speed of 1.0 is stored as a pace of 90 seconds.
    screen->commitScrollSpeed(1.0);
    EXPECT_EQ(screen->scroll().paceSeconds(), 90);
    screen->scroll().stop();
    screen->setPreferFlats(true);
    EXPECT_TRUE(screen->preferFlats()) << "shown at once";
    // The flats choice is stored after it is shown, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return rowOf(id)->preferFlats; }));
    navigator().pop();

    const auto row = rowOf(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->transpose, 3);
    EXPECT_EQ(row->capo, 1);
    EXPECT_EQ(row->readingFontSize, 22);
    EXPECT_EQ(row->readingColumns, 2);
    EXPECT_EQ(row->scrollDuration, 90);
    // Opening the song also stores when it was opened.
    EXPECT_TRUE(row->openedAt.has_value());

    SongDetailScreen *again = open(id);
    EXPECT_EQ(again->transpose(), 3);
    EXPECT_EQ(again->capo(), 1);
    EXPECT_EQ(again->manualFont(), 22);
    EXPECT_EQ(again->manualColumns(), 2);
    EXPECT_EQ(again->scroll().savedPace(), 90);
    EXPECT_TRUE(waitUntil([again] { return again->preferFlats(); }));
    EXPECT_EQ(firstChord(*again), u"D"_s) << "C moved up 3 and down 1, spelt as written";
}

} // namespace
} // namespace mirl
