/*
 * Drives the song detail screen's chord diagram features end to end through a ReadingFixture:
 * songs are added, the screen is opened, and buttons, pointer moves, clicks and keys are sent with
 * QTest. The strip is read back through its row's diagrams. The popup is reached by locating a
 * chord's drawn position in whichever song view is showing, fitted or not. Preferences are checked
 * both in the live state and in a fresh PreferenceStore on the same file, so the shown flag and
 * the chosen instrument are seen to carry over to other songs. Capo cases cover which shapes, keys
 * and capo label appear for guitar and piano.
 */
#include "reading_fixture.h"
#include "state/preference_store.h"
#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/reading/song_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::child;
using test::ReadingFixture;
using test::waitUntil;

using ChordDiagramsOnScreen = ReadingFixture;

// Returns the rendered names of the strip's diagrams in row order; the first test expects each
// chord once, in order of first appearance.
QStringList stripChords(const SongDetailScreen &screen)
{
    QStringList names;
    for (const ChordDiagram &diagram : screen.findChild<ChordDiagramStrip *>()->row()->diagrams())
        names.append(diagram.chord.render());
    return names;
}

// The song view sits inside the fit view while fitting and directly in the content otherwise, so
// positions must be taken from the one actually shown or the pointer would miss the chord.
SongView *shownView(const SongDetailScreen &screen)
{
    return screen.isFitting() ? screen.content()->fitView()->songView()
                              : screen.content()->songView();
}

// The centre of the first drawn chord named `name`, in the view's coordinates.
std::optional<QPoint> chordPosition(const SongView &view, const QString &name)
{
    // Chords are the text runs drawn in the accent role, so a lyric word spelled like a chord is
    // skipped; the centre of the first match is returned, and nullopt when none is laid out, which
    // callers assert against.
    for (const SongLayout::TextRun &run : view.currentLayout().textRuns())
        if (run.role == MirlPalette::Role::accent && run.text == name)
            return run.bounds.center().toPoint();
    return std::nullopt;
}

TEST_F(ChordDiagramsOnScreen, TheButtonShowsTheStripAndEverySongRemembersIt)
{
    // G occurs twice in this song but is expected only once in the strip.
    const std::int64_t id = addSong(u"{title: T}\n[G]One [D/F#]two [Em]three\n[C]four [G]five"_s);
    SongDetailScreen *screen = open(id);
    // With fresh preferences the strip starts hidden.
    EXPECT_FALSE(screen->findChild<ChordDiagramStrip *>()->isVisible());

    QTest::mouseClick(child<QAbstractButton>(screen, u"chordDiagramsButton"_s), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([screen] { return screen->findChild<ChordDiagramStrip *>()->isVisible(); }));
    EXPECT_EQ(stripChords(*screen), (QStringList { u"G"_s, u"D/F#"_s, u"Em"_s, u"C"_s }));
    // A new store on the same file path shows the flag was written to the file, not only kept in
    // memory.
    EXPECT_EQ(PreferenceStore(state().preferences.filePath()).boolean(ChordDiagramStrip::shownKey),
              true);

    // A second song opens with the strip already shown because the remembered flag is not tied to
    // one song.
    navigator().pop();
    SongDetailScreen *again = open(addSong(u"{title: U}\n[Am]la"_s));
    EXPECT_TRUE(again->findChild<ChordDiagramStrip *>()->isVisible());
    QTest::mouseClick(child<QAbstractButton>(again, u"chordDiagramsButton"_s), Qt::LeftButton);
    EXPECT_TRUE(
        waitUntil([again] { return !again->findChild<ChordDiagramStrip *>()->isVisible(); }));
    // Hiding the strip again stores false, not just removes the key.
    EXPECT_EQ(state().preferences.boolean(ChordDiagramStrip::shownKey), false);
}

TEST_F(ChordDiagramsOnScreen, ACapoShowsTheShapesPlayedAndSaysSo)
{
    // Sounding in A with the capo at the second fret: the hands play G shapes.
    const std::int64_t id = addSong(u"{title: T}\n{key: A}\n[A]la [D]la [E7]la"_s);
    // A capo of 2 lowers each chord by two semitones for the hands: A, D, E7 become G, C, D7.
    onSongs([id](SongsRepository &songs) { songs.setCapo(id, 2); });
    state().preferences.setBoolean(ChordDiagramStrip::shownKey, true);
    SongDetailScreen *screen = open(id);
    EXPECT_EQ(stripChords(*screen), (QStringList { u"G"_s, u"C"_s, u"D7"_s }));
    EXPECT_EQ(child<QLabel>(screen, u"diagramCapo"_s)->text(), u"Capo 2"_s);
    // The strip's first diagram is the played G shape, not an A shape.
    EXPECT_EQ(
        screen->findChild<ChordDiagramStrip *>()->row()->diagrams().front().shapes.front().frets,
        (QList<int> { 3, 2, 0, 0, 0, 3 }));

    // The popup of a chord in the song shows the same shape, marked with the capo too.
    auto *popup = child<ChordDiagramPopup>(screen, u"chordDiagramPopup"_s);
    // The sheet draws the played chords, so the popup is found on C rather than the written D.
    const auto d = chordPosition(*shownView(*screen), u"C"_s);
    ASSERT_TRUE(d);
    QTest::mouseMove(shownView(*screen), *d);
    ASSERT_TRUE(waitUntil([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->diagram()->chord.render(), u"C"_s);
    EXPECT_EQ(popup->capo(), 2);

    // Removing the capo shows the sounding chords again; waitUntil allows the strip to update
    // after the call returns.
    screen->setCapo(0);
    EXPECT_TRUE(waitUntil([screen] { return stripChords(*screen).front() == u"A"_s; }));
    // Without a capo the label is empty rather than reading zero.
    EXPECT_TRUE(child<QLabel>(screen, u"diagramCapo"_s)->text().isEmpty());
}

TEST_F(ChordDiagramsOnScreen, TheSongsOwnShapesAndTheChosenInstrumentAreDrawn)
{
    // G has a guitar and a ukulele define in the song; C has none, so its diagram comes from the
    // data set.
    const std::int64_t id = addSong(u"{title: T}\n{define: G base-fret 1 frets 3 2 0 0 3 3}\n"
                                    "{define-ukulele: G base-fret 1 frets 0 2 3 2}\n[G]la [C]la"_s);
    state().preferences.setBoolean(ChordDiagramStrip::shownKey, true);
    SongDetailScreen *screen = open(id);
    ChordDiagramRow *row = screen->findChild<ChordDiagramStrip *>()->row();
    EXPECT_EQ(row->diagrams().front().source, ShapeSource::song);
    EXPECT_EQ(row->diagrams().front().shapes.front().frets, (QList<int> { 3, 2, 0, 0, 3, 3 }));
    EXPECT_EQ(row->diagrams().at(1).source, ShapeSource::dataSet);

    // The ukulele G uses the song's own define as well, and the choice is stored as the text
    // "ukulele".
    QTest::mouseClick(child<QAbstractButton>(screen, u"diagramInstrumentUkulele"_s),
                      Qt::LeftButton);
    EXPECT_EQ(row->diagrams().front().instrument, Instrument::ukulele);
    EXPECT_EQ(row->diagrams().front().source, ShapeSource::song);
    EXPECT_EQ(state().preferences.text(ChordDiagramStrip::instrumentKey), u"ukulele"_s);

    QTest::mouseClick(child<QAbstractButton>(screen, u"diagramInstrumentPiano"_s), Qt::LeftButton);
    // Piano keys count semitones from C at 0: G is 7, B is 11, D is 14.
    EXPECT_EQ(row->diagrams().front().keys, (QList<int> { 7, 11, 14 }));
}

TEST_F(ChordDiagramsOnScreen, RestingOnAChordShowsItsDiagramAndLeavingItHidesIt)
{
    const std::int64_t id = addSong(u"{title: T}\n[G]Walking [Em]down the line"_s);
    SongDetailScreen *screen = open(id);
    SongView *view = shownView(*screen);
    auto *popup = child<ChordDiagramPopup>(screen, u"chordDiagramPopup"_s);

    const auto em = chordPosition(*view, u"Em"_s);
    ASSERT_TRUE(em);
    QTest::mouseMove(view, *em);
    ASSERT_TRUE(waitUntil([popup] { return popup->isVisible(); }));
    ASSERT_TRUE(popup->diagram());
    EXPECT_EQ(popup->diagram()->chord.render(), u"Em"_s);

    // The bottom left corner holds no chord, so resting there hides the popup.
    QTest::mouseMove(view, QPoint(2, view->height() - 2));
    EXPECT_TRUE(waitUntil([popup] { return !popup->isVisible(); }));

    // A click (or a tap) shows it too.
    const auto g = chordPosition(*view, u"G"_s);
    ASSERT_TRUE(g);
    // Clicking a chord opens the popup without a hover first.
    QTest::mouseClick(view, Qt::LeftButton, {}, *g);
    ASSERT_TRUE(waitUntil([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->diagram()->chord.render(), u"G"_s);
}

TEST_F(ChordDiagramsOnScreen, AClickedChordKeepsItsDiagramOpenToStepThroughPositions)
{
    const std::int64_t id = addSong(u"{title: T}\n[Bm]Walking [G]down the line"_s);
    SongDetailScreen *screen = open(id);
    SongView *view = shownView(*screen);
    auto *popup = child<ChordDiagramPopup>(screen, u"chordDiagramPopup"_s);
    const auto bm = chordPosition(*view, u"Bm"_s);
    ASSERT_TRUE(bm);
    QTest::mouseClick(view, Qt::LeftButton, {}, *bm);
    ASSERT_TRUE(waitUntil([popup] { return popup->isVisible(); }));
    // Bm needs more than two positions so the later wrap around can be told apart from simple
    // stepping.
    ASSERT_GT(popup->positionCount(), 2);
    EXPECT_EQ(popup->position(), 0);
    EXPECT_EQ(popup->diagram()->shapes.front().frets, (QList<int> { -1, 2, 4, 4, 3, 2 }));

    // Kept open: the pointer may leave the chord for the popup's arrows.
    QTest::mouseMove(view, QPoint(2, view->height() - 2));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->nextArrow().center());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->position(), 1);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->previousArrow().center());
    EXPECT_EQ(popup->position(), 0);

    // The keys step too, wrapping around, and Escape closes it.
    QTest::keyClick(screen, Qt::Key_Left);
    EXPECT_EQ(popup->position(), popup->positionCount() - 1);
    // Right from the last wraps to 0, and a second Right gives 1.
    QTest::keyClick(screen, Qt::Key_Right);
    QTest::keyClick(screen, Qt::Key_Right);
    EXPECT_EQ(popup->position(), 1);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(screen->isVisible()) << "Escape closed the diagram, not the song";
}

TEST_F(ChordDiagramsOnScreen, ThePianoShowsTheSoundingChordUnderACapo)
{
    // Under a capo the piano shows the sounding chord: A is 9, C sharp 13, E 16, counting from C
    // at 0.
    const std::int64_t id = addSong(u"{title: T}\n{key: A}\n[A]la [D]la"_s);
    onSongs([id](SongsRepository &songs) { songs.setCapo(id, 2); });
    state().preferences.setBoolean(ChordDiagramStrip::shownKey, true);
    SongDetailScreen *screen = open(id);
    QTest::mouseClick(child<QAbstractButton>(screen, u"diagramInstrumentPiano"_s), Qt::LeftButton);
    const ChordDiagram a = screen->findChild<ChordDiagramStrip *>()->row()->diagrams().front();
    EXPECT_EQ(a.chord.render(), u"A"_s);
    EXPECT_EQ(a.keys, (QList<int> { 9, 13, 16 }));
    // Piano diagrams carry no capo label.
    EXPECT_TRUE(child<QLabel>(screen, u"diagramCapo"_s)->text().isEmpty());
}

TEST_F(ChordDiagramsOnScreen, LabelsKeepTheWrittenSpelling)
{
    // Flats, sharps and Cb are expected back in the display exactly as written, using the strip's
    // spelling.
    const std::int64_t id = addSong(u"{title: T}\n[Bb]la [C#dim7]la [Cb]la"_s);
    state().preferences.setBoolean(ChordDiagramStrip::shownKey, true);
    SongDetailScreen *screen = open(id);
    QStringList labels;
    for (const ChordDiagram &diagram : screen->findChild<ChordDiagramStrip *>()->row()->diagrams())
        labels.append(
            diagram.chord.display(screen->findChild<ChordDiagramStrip *>()->context().spelling));
    EXPECT_EQ(labels, (QStringList { u"Bb"_s, u"C#dim7"_s, u"Cb"_s }));
}

} // namespace
} // namespace mirl
