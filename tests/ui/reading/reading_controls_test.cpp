/*
 * Tests the reading screen's controls. The text helpers for pace, transpose and the make-original
 * title are checked first. Then, on a ReadingFixture, the tests cover the subtitle line, controls
 * moving between bar, strip and overflow menu as the window widens, and strip and sheet buttons
 * changing size, columns, capo and flats. They also cover the pace meter's long press and drag,
 * making the shown key original, export, the strip's painted surface, the star and exit pill, and
 * chords read as numbers or Roman numerals. Widgets and menu actions are found by object name, and
 * waitUntil covers writes and redraws that land later.
 */
#include "reading_fixture.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/auto_scroll_button.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/reading_sheet.h"
#include "ui/reading/reading_strip.h"
#include "ui/reading/reading_texts.h"
#include "ui/reading/song_view.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/transient_message.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::ReadingFixture;
using test::waitUntil;

TEST(ReadingTexts, PaceTransposeAndOriginalKey)
{
    // 59.4 becomes 59s but 59.6 becomes 1:00: seconds are rounded first, and from 60 on the pace
    // reads as minutes and seconds.
    const QList<std::pair<double, QString>> paces {
        { 45, u"45s"_s },  { 59.4, u"59s"_s }, { 59.6, u"1:00"_s },
        { 90, u"1:30"_s }, { 300, u"5:00"_s }, { 210, u"3:30"_s },
    };
    for (const auto &[seconds, text] : paces)
        EXPECT_EQ(formatPace(seconds), text) << seconds;
    // Zero and positive shifts always carry a sign.
    EXPECT_EQ(transposeText(0), u"+0"_s);
    EXPECT_EQ(transposeText(3), u"+3"_s);
    EXPECT_EQ(transposeText(-2), u"-2"_s);
    // C down two semitones is Bb with flats preferred and A# without; with no key the title falls
    // back to "this".
    EXPECT_EQ(makeOriginalTitle(u"C"_s, -2, true), u"Make Bb the original key"_s);
    EXPECT_EQ(makeOriginalTitle(u"C"_s, -2, false), u"Make A# the original key"_s);
    EXPECT_EQ(makeOriginalTitle(u""_s, 3, false), u"Make this the original key"_s);
}

class ReadingControlsTest : public ReadingFixture
{
protected:
    QString subtitle(SongDetailScreen *screen)
    {
        auto *text = test::child<PaintedText>(screen, u"songSubtitle"_s);
        // A missing subtitle gives an empty string, so the comparison fails instead of crashing.
        return text ? text->text() : QString();
    }

    QMenu *openMenu(SongDetailScreen *screen)
    {
        screen->findChild<ReadingControls *>()->openOverflowMenu();
        QMenu *menu = screen->findChild<ReadingControls *>()->overflowMenu();
        // EXPECT only records the failure and null is still returned; callers ASSERT on the result
        // before using it.
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    // Searches the menu's own actions by object name only; submenus are reached with findChild.
    QAction *action(QMenu *menu, const QString &name)
    {
        for (QAction *entry : menu->actions()) {
            if (entry->objectName() == name)
                return entry;
        }
        return nullptr;
    }
};

TEST_F(ReadingControlsTest, TitleBlockShowsArtistAndKeyLine)
{
    struct Case
    {
        QString metadata;
        int transpose;
        int capo;
        bool flats;
        QString expected;
        // The defaulted equality lets cases.indexOf(c) below number the titles.
        bool operator==(const Case &) const = default;
    };
    const QList<Case> cases {
        { u"{key: G}"_s, 0, 3, false, u"Key E · Capo 3 · sounds in G"_s },
        { u"{key: A}"_s, 2, 0, true, u"Key B"_s },
        { u""_s, 0, 2, false, u"Capo 2"_s },
        { u"{artist: Ann }\n{key: C}"_s, 0, 0, false, u"Ann · Key C"_s },
    };
    for (const Case &c : cases) {
        // Titles differ, so no sheet replaces the one before.
        const QString title = u"Tune "_s + QString::number(cases.indexOf(c));
        const std::int64_t id
            = addSong(u"{title: "_s + title + u"}\n"_s + c.metadata + u"\n[C]la"_s);
        // The settings are written before the screen opens, so it reads them with the song.
        onSongs([id, c](SongsRepository &songs) {
            songs.setTranspose(id, c.transpose);
            songs.setCapo(id, c.capo);
            songs.setPreferFlats(id, c.flats);
        });
        SongDetailScreen *screen = open(id);
        EXPECT_EQ(subtitle(screen), c.expected);
        EXPECT_EQ(test::child<PaintedText>(screen, u"songTitle"_s)->text(), title);
        navigator().pop();
    }
}

TEST_F(ReadingControlsTest, ControlsMoveWithTheWidthClass)
{
    const std::int64_t id = addSong(test::longSong(1));
    // Opened with a one-song list as the third argument, so the menu's previous-song action has
    // nowhere to go and is disabled.
    SongDetailScreen *screen = open(id, std::nullopt, { id });
    auto *previous = test::child<QWidget>(screen, u"previousSongButton"_s);
    auto *tune = test::child<QAbstractButton>(screen, u"readingControlsButton"_s);
    auto *fit = test::child<QWidget>(screen, u"fitButton"_s);
    auto *strip = test::child<QWidget>(screen, u"readingStripHolder"_s);
    auto *inlineStrip = test::child<QWidget>(screen, u"inlineReadingStrip"_s);

    // At 400 wide the previous-song button leaves the bar for the overflow menu.
    window().resize(400, 600);
    QApplication::processEvents();
    EXPECT_FALSE(previous->isVisible());
    EXPECT_TRUE(tune->isVisible());
    QMenu *menu = openMenu(screen);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(action(menu, u"previousSongAction"_s));
    EXPECT_FALSE(action(menu, u"previousSongAction"_s)->isEnabled());
    EXPECT_FALSE(action(menu, u"makeOriginalAction"_s)) << "transposition 0";
    menu->close();

    // Wide with the strip preference off: the fit button is in the bar, and the reading
    // controls button turns the strip back on.
    state().readingStripProvider.toggle();
    ASSERT_FALSE(state().readingStripProvider.value());
    window().resize(1000, 600);
    QApplication::processEvents();
    EXPECT_TRUE(fit->isVisible());
    EXPECT_FALSE(strip->isVisible());
    tune->click();
    EXPECT_TRUE(state().readingStripProvider.value());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(fit->isVisible());

    // At 1200 wide the strip sits inline, so both the reading controls button and the standalone
    // strip hide.
    window().resize(1200, 600);
    QApplication::processEvents();
    EXPECT_TRUE(inlineStrip->isVisible());
    EXPECT_FALSE(tune->isVisible());
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(ReadingControlsTest, StripButtonsCallTheScreen)
{
    const std::int64_t id = addSong(test::longSong(1));
    window().resize(1000, 600);
    SongDetailScreen *screen = open(id);
    QWidget *strip = screen->findChild<ReadingControls *>()->standaloneStrip();
    // The fitted size is taken first because Larger starts from it: fitted + 1.
    const qreal fitted = screen->fittedFont();
    auto *larger = test::child<QAbstractButton>(strip, u"largerTextButton"_s);
    auto *smaller = test::child<QAbstractButton>(strip, u"smallerTextButton"_s);
    EXPECT_TRUE(larger->isEnabled());
    EXPECT_TRUE(smaller->isEnabled()) << "both enabled while fitting";
    larger->click();
    EXPECT_EQ(screen->manualFont(), fitted + 1);
    test::child<QAbstractButton>(strip, u"columns3Button"_s)->click();
    EXPECT_EQ(screen->manualColumns(), 3);
    test::child<QAbstractButton>(strip, u"stripFitButton"_s)->click();
    EXPECT_TRUE(screen->isFitting());

    auto *down = test::child<QAbstractButton>(strip, u"capoDownButton"_s);
    // Capo down is disabled at capo 0 and enabled once Return raises it to 1.
    EXPECT_FALSE(down->isEnabled());
    // From the keyboard: Return presses the focused control; Space stays the screen's.
    auto *up = test::child<QAbstractButton>(strip, u"capoUpButton"_s);
    up->setFocus();
    QTest::keyClick(up, Qt::Key_Return);
    EXPECT_EQ(screen->capo(), 1);
    QTest::keyClick(up, Qt::Key_Space);
    // Space does not press the focused button. It starts playing, which is stopped so the page
    // does not keep moving.
    EXPECT_EQ(screen->capo(), 1);
    EXPECT_TRUE(screen->scroll().isPlaying());
    screen->scroll().stop();
    EXPECT_TRUE(down->isEnabled());
    test::child<QAbstractButton>(strip, u"flatsButton"_s)->click();
    // The flats choice shows up on the screen only after it comes back, so the check waits.
    EXPECT_TRUE(waitUntil([screen] { return screen->preferFlats(); }));
}

TEST_F(ReadingControlsTest, ReadingSheetKeepsItsOwnCopy)
{
    const std::int64_t id = addSong(test::longSong(1));
    SongDetailScreen *screen = open(id);
    const qreal fitted = screen->fittedFont();
    screen->findChild<ReadingControls *>()->openReadingSheet();
    ReadingSheet *sheet = screen->findChild<ReadingControls *>()->readingSheet();
    ASSERT_TRUE(sheet);
    auto *size = test::child<PaintedText>(sheet, u"sheetSizeValue"_s);
    // While fitting the sheet shows AUTO, and after Larger it shows the new size rounded to a
    // whole number.
    EXPECT_EQ(size->text(), u"AUTO"_s);
    test::child<QAbstractButton>(sheet, u"sheetLarger"_s)->click();
    EXPECT_EQ(screen->manualFont(), fitted + 1);
    EXPECT_EQ(size->text(), QString::number(std::lround(fitted + 1)));
    test::child<QAbstractButton>(sheet, u"sheetTransposeUp"_s)->click();
    test::child<QAbstractButton>(sheet, u"sheetTransposeUp"_s)->click();
    EXPECT_EQ(screen->transpose(), 2);
    EXPECT_EQ(test::child<PaintedText>(sheet, u"sheetTransposeValue"_s)->text(), u"+2"_s);
    test::child<QAbstractButton>(sheet, u"sheetColumns2"_s)->click();
    EXPECT_EQ(screen->manualColumns(), 2);
    sheet->close();
}

TEST_F(ReadingControlsTest, PaceMeterDragStaysWithinTheBoundsAndIsKept)
{
    const std::int64_t id = addSong(test::longSong());
    // A large single-column size gives the page room to scroll before the play button is used.
    onSongs([id](SongsRepository &songs) { songs.setReadingSize(id, 40, 1); });
    SongDetailScreen *screen = open(id);
    AutoScrollButton *play = screen->findChild<ReadingControls *>()->playButton();
    ASSERT_TRUE(play->isVisible());
    // A 1 ms long press opens the meter almost at once.
    play->setLongPressMs(1);
    const QPoint centre = play->rect().center();

    QTest::mousePress(play, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(waitUntil([play] { return play->meter()->isVisible(); }));
    EXPECT_TRUE(screen->scroll().isPlaying()) << "the preview starts playing";
    // The drags below end at 90 s and 300 s, and 210 s lies (300 − 210) / (300 − 90) = 90/210 of
    // the way from the slow end.
    EXPECT_NEAR(play->meter()->fraction(), 90.0 / 210.0, 1e-9) << "from 210 s";
    // A drag far past the top stops at the 90 s bound.
    QTest::mouseMove(play, centre - QPoint(0, 1000));
    EXPECT_EQ(screen->scroll().paceSeconds(), 90);
    // Releasing keeps the pace both in the scroll and in the song row's scrollDuration.
    QTest::mouseRelease(play, Qt::LeftButton, {}, centre - QPoint(0, 1000));
    EXPECT_FALSE(play->meter()->isVisible());
    EXPECT_EQ(screen->scroll().savedPace(), 90);
    EXPECT_EQ(rowOf(id)->scrollDuration, 90);

    QTest::mousePress(play, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(waitUntil([play] { return play->meter()->isVisible(); }));
    QTest::mouseMove(play, centre + QPoint(0, 1000));
    QTest::mouseRelease(play, Qt::LeftButton, {}, centre + QPoint(0, 1000));
    EXPECT_EQ(screen->scroll().savedPace(), 300);

    // A short tap toggles playing.
    play->setLongPressMs(60000);
    const bool playing = screen->scroll().isPlaying();
    QTest::mouseClick(play, Qt::LeftButton, {}, centre);
    EXPECT_NE(screen->scroll().isPlaying(), playing);
}

TEST_F(ReadingControlsTest, MakingTheShownKeyOriginalRewritesTheSong)
{
    const std::int64_t id = addSong(u"{title: T}\n{key: C}\n[C]la [G]la"_s);
    // C down 2 with flats preferred reads as Bb, which the title below must name.
    onSongs([id](SongsRepository &songs) {
        songs.setTranspose(id, -2);
        songs.setPreferFlats(id, true);
    });
    SongDetailScreen *screen = open(id);
    QMenu *menu = openMenu(screen);
    ASSERT_TRUE(menu);
    QAction *entry = action(menu, u"makeOriginalAction"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), u"Make Bb the original key"_s);
    // The confirmation is answered before the action asks it.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    entry->trigger();
    EXPECT_TRUE(waitUntil([screen] { return screen->transpose() == 0; }));
    const auto row = rowOf(id);
    EXPECT_EQ(row->transpose, 0);
    // The stored text now spells the chords in Bb at transposition 0.
    EXPECT_TRUE(row->chordpro.contains(u"[Bb]"_s)) << row->chordpro.toStdString();
}

TEST_F(ReadingControlsTest, ExportWritesTheSongAndSaysWhere)
{
    const std::int64_t id = addSong(u"{title: Exported}\n[C]la"_s);
    SongDetailScreen *screen = open(id);
    test::TempDir target;
    // The folder question is answered with the temporary directory, so the export lands there.
    ModalAnswers::answerNext(ModalQuestion::folder, target.path());
    QMenu *menu = openMenu(screen);
    ASSERT_TRUE(menu);
    action(menu, u"exportAction"_s)->trigger();
    TransientMessage *message = TransientMessage::of(screen);
    EXPECT_TRUE(waitUntil([message] { return message->text().startsWith(u"Exported to "_s); }))
        << message->text().toStdString();
    EXPECT_FALSE(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ReadingControlsTest, StandaloneStripIsDrawnOnTheSurface)
{
    qApp->setStyleSheet(AppTheme::themeFor(MirlThemeVariant::light).styleSheet);
    // The scope guard puts the plain style back even if a check fails, so later tests do not
    // inherit the theme.
    const auto plainAgain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    window().resize(1000, 760);
    SongDetailScreen *screen = open(addSong(test::longSong(1)));
    auto *strip = test::child<QWidget>(screen, u"readingStrip"_s);
    ASSERT_TRUE(strip->isVisible());
    // Past the last control: only the bar's own surface is there.
    const QImage drawn = strip->grab().toImage();
    // A point 20 px in from the right end and 10 px down lies past the last control.
    EXPECT_EQ(drawn.pixelColor(strip->width() - 20, 10), MirlPalette::light().surface);
}

TEST_F(ReadingControlsTest, StarButtonAndExitPill)
{
    const std::int64_t id = addSong(test::longSong(1));
    SongDetailScreen *screen = open(id);
    auto *star = test::child<QAbstractButton>(screen, u"starButton"_s);
    EXPECT_EQ(star->toolTip(), u"Star (S)"_s);
    star->click();
    EXPECT_TRUE(waitUntil([star] { return star->toolTip() == u"Unstar (S)"_s; }));

    // Full screen hides the app bar and shows the pill, and the pill brings both back.
    screen->toggleFullscreen();
    auto *pill = test::child<QAbstractButton>(screen, u"exitFullscreenPill"_s);
    EXPECT_TRUE(pill->isVisible());
    EXPECT_FALSE(screen->findChild<ReadingControls *>()->appBar()->isVisible());
    pill->click();
    EXPECT_FALSE(screen->isFullscreen());
    EXPECT_TRUE(screen->findChild<ReadingControls *>()->appBar()->isVisible());
}

// The chord runs of the sheet as drawn.
QStringList drawnChordRuns(SongDetailScreen *screen)
{
    // Reads whichever view is drawing: the fit view's song view while fitting, else the plain one.
    // Chords are the runs drawn in the accent role.
    SongView *view = screen->isFitting() ? screen->content()->fitView()->songView()
                                         : screen->content()->songView();
    QStringList chords;
    for (const SongLayout::TextRun &run : view->currentLayout().textRuns()) {
        if (run.role == MirlPalette::Role::accent)
            chords << run.text;
    }
    return chords;
}

TEST_F(ReadingControlsTest, ChordsReadAsDegreesOfTheKeyAsPlayedAndTheChoiceIsKept)
{
    const std::int64_t id = addSong(u"{title: N}\n{key: G}\n[G]la [Em]la [C]la [D7/F#]la"_s);
    onSongs([id](SongsRepository &songs) { songs.setTranspose(id, 2); });
    SongDetailScreen *screen = open(id);
    // G up 2 gives A: G→A, Em→F#m, C→D, D7/F#→E7/G#.
    EXPECT_EQ(drawnChordRuns(screen), (QStringList { u"A"_s, u"F#m"_s, u"D"_s, u"E7/G#"_s }));

    QMenu *chordsAs = openMenu(screen)->findChild<QMenu *>(u"chordsAsMenu"_s);
    ASSERT_TRUE(chordsAs);
    action(chordsAs, u"numbersAction"_s)->trigger();
    ASSERT_TRUE(waitUntil([screen] { return drawnChordRuns(screen).value(0) == u"1"_s; }));
    // Counted from A, the key as played: A is 1, F#m is 6m, D is 4 and E7/G# is 5 with a raised 7
    // over 7, G# being the seventh degree.
    EXPECT_EQ(drawnChordRuns(screen), (QStringList { u"1"_s, u"6m"_s, u"4"_s, u"5\u2077/7"_s }));
    // The choice is stored on the song row, which the reopened screen below reads.
    ASSERT_TRUE(
        waitUntil([this, id] { return rowOf(id)->chordNotation == ChordNotation::numbers; }));

    // Opened again, the song reads in numbers still; Roman numerals are one choice away.
    navigator().pop();
    screen = open(id);
    // The row read again after the write may arrive after the screen has been drawn once.
    EXPECT_TRUE(waitUntil([screen] { return drawnChordRuns(screen).value(1) == u"6m"_s; }))
        << drawnChordRuns(screen).join(u' ').toStdString();
    action(openMenu(screen)->findChild<QMenu *>(u"chordsAsMenu"_s), u"romanAction"_s)->trigger();
    ASSERT_TRUE(waitUntil([screen] { return drawnChordRuns(screen).value(0) == u"I"_s; }));
    EXPECT_EQ(drawnChordRuns(screen).value(1), u"vi"_s);
}

TEST_F(ReadingControlsTest,
       ASongWithoutChordsOffersNoNumbersAndOneWithoutAKeyCountsFromItsFirstChord)
{
    SongDetailScreen *words = open(addSong(u"{title: Words}\njust words"_s));
    // With no chords there is nothing to number, so the whole submenu is disabled.
    EXPECT_FALSE(openMenu(words)->findChild<QMenu *>(u"chordsAsMenu"_s)->isEnabled());
    navigator().pop();

    SongDetailScreen *noKey = open(addSong(u"{title: No key}\n[D]la [A]la [Bm]la"_s));
    QMenu *chordsAs = openMenu(noKey)->findChild<QMenu *>(u"chordsAsMenu"_s);
    ASSERT_TRUE(chordsAs->isEnabled());
    // With no key the first chord, D, serves as 1: D→1, A→5, Bm→6m.
    EXPECT_EQ(chordsAs->actions().last()->text(), u"No key: counted from the first chord, D"_s);
    action(chordsAs, u"numbersAction"_s)->trigger();
    ASSERT_TRUE(waitUntil([noKey] { return drawnChordRuns(noKey).value(0) == u"1"_s; }));
    EXPECT_EQ(drawnChordRuns(noKey), (QStringList { u"1"_s, u"5"_s, u"6m"_s }));
}

} // namespace
} // namespace mirl
