/*
 * Exercises the song editor screen through its widgets: the save status chip, the format selector,
 * the preview pane, undo and redo, leaving the screen, and the one- or two-pane layout. Each test
 * opens an editor through the fixture and drives it with simulated keys and clicks. Stores run on
 * the database worker, so a test that reads a row back first waits for the autosave status or for
 * its timer to go idle. One test blocks that worker behind a promise to keep a first store open
 * while more edits arrive.
 */
#include "editor_screen_fixture.h"

#include "domain/chordpro_writer.h"
#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/editor/editor_preview.h"
#include "ui/editor/format_selector.h"
#include "ui/editor/save_status_chip.h"
#include "ui/reading/song_view.h"
#include "ui/widgets/transient_message.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <future>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::child;
using test::waitUntil;

// A stored song in the key of G. Its chords G, D/F#, Em7 and C are what the transposition test
// expects to see moved up three semitones, as A#, F/A, Gm7 and so on.
const QString aSong
    = u"{title: Morning}\n{artist: Ann}\n{key: G}\n\n[Verse]\n[G]Good morn[D/F#]ing "
      u"to [Em7]you\n{c: Softly}\nAnd [C]good day\n"_s;

class EditorScreenTest : public test::EditorScreenFixture
{
};

TEST_F(EditorScreenTest, ANewSongInAnEmptyLibraryStartsOnTheExampleAndStoresOnlyRealText)
{
    EditorScreen *screen = openEditor();
    auto *chip = child<SaveStatusChip>(screen, u"saveStatusChip"_s);
    // Polled rather than read at once, so the example need not be in the field the moment
    // openEditor returns.
    ASSERT_TRUE(waitUntil(
        [screen] { return screen->editor()->toPlainText() == editor_texts::chordProExample(); }));
    EXPECT_EQ(chip->text(), u"Example"_s);
    EXPECT_EQ(child<QLabel>(screen, u"appBarTitle"_s)->text(), u"New song"_s);
    EXPECT_EQ(screen->editor()->textCursor().position(), 0);
    EXPECT_TRUE(child<QPushButton>(screen, u"startFreshButton"_s)->isVisible());

    // The other format swaps the example, and leaving it as it is stores nothing.
    auto *selector = child<FormatSelector>(screen, u"formatSelector"_s);
    // Clicking the centre of the plain-text segment switches the format, and with it the example
    // shown.
    QTest::mouseClick(selector, Qt::LeftButton, {},
                      selector->segmentRect(EditorFormat::plainText).center());
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::plainTextExample());
    EXPECT_EQ(screen->preview()->hintText(), u"Paste a chord-over-lyric sheet to see a preview."_s);
    // Once the autosave timer is idle, a chip still reading "Example" and an empty library
    // together show that the untouched example was never stored.
    ASSERT_TRUE(waitUntil([screen] { return !screen->autosave().timer().isActive(); }));
    EXPECT_EQ(chip->text(), u"Example"_s);
    EXPECT_EQ(songCount(), 0);

    // Typing makes it the user's own: unsaved at once, stored as ChordPro by the writer.
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"Mine"_s);
    // The chip changes on the keystroke itself, before any autosave timer has run.
    EXPECT_EQ(chip->text(), u"Unsaved"_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    ASSERT_TRUE(screen->autosave().songId());
    const std::optional<SongRow> stored = row(*screen->autosave().songId());
    ASSERT_TRUE(stored);
    // The expected text is the field parsed as plain text and written out as ChordPro. The test
    // checks endsWith because a stored row can begin with lines of its own, such as the {x_guid:
    // ...} line the transposition test finds.
    const QString expected = ChordProWriter::write(
        *editor_texts::tryParse(screen->editor()->toPlainText(), EditorFormat::plainText));
    EXPECT_TRUE(stored->chordpro.endsWith(expected)) << stored->chordpro.toStdString();
    // The plain example's chord-over-lyric lines come back merged into inline bracketed chords.
    EXPECT_TRUE(stored->chordpro.contains(u"[G]Chords go on the [D]line above,"_s))
        << stored->chordpro.toStdString();
    // The app bar title follows the title parsed from the text, here the example's "Song title".
    EXPECT_EQ(child<QLabel>(screen, u"appBarTitle"_s)->text(), u"Song title"_s);
}

TEST_F(EditorScreenTest, TheChipSaysWhyATextIsNotStored)
{
    addSong(aSong); // a library with songs: the editor starts on the template
    EditorScreen *screen = openEditor();
    auto *chip = child<SaveStatusChip>(screen, u"saveStatusChip"_s);
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::newSongTemplate());
    // 8 is the length of "{title: " (templateCaretOffset), so the caret waits where the title
    // goes.
    EXPECT_EQ(screen->editor()->textCursor().position(), 8);
    EXPECT_EQ(chip->text(), u"Needs title"_s);
    EXPECT_TRUE(child<QPushButton>(screen, u"showExampleButton"_s)->isVisible());

    struct Case
    {
        QString text;
        QString chip;
    };
    // Each case replaces the whole text. A title that is only spaces counts as missing, a comment
    // alone is no content, and an unknown key blocks the store while an empty key directive does
    // not. The last case is the only one that stores.
    const QList<Case> cases = {
        { u"{artist: Ann}\n[G]la"_s, u"Needs title"_s },
        { u"{title:   }\n[G]la"_s, u"Needs title"_s },
        { u"{title: Only}\n{c: a hint}"_s, u"Empty"_s },
        { u"{title: Keyed}\n{key: Hx}\n[G]la"_s, u"Invalid key"_s },
        { u"{title: Keyed}\n{key: }\n[G]la"_s, u"Saved"_s },
    };
    for (const Case &c : cases) {
        retype(screen->editor(), c.text);
        EXPECT_TRUE(waitUntil([chip, &c] { return chip->text() == c.chip; }))
            << c.text.toStdString() << " shows " << chip->text().toStdString();
    }
    // Two rows: aSong, plus the one case that was stored.
    EXPECT_EQ(songCount(), 2);

    // Back to the stored text: "Saved" again, and the row is not written.
    const std::int64_t id = *screen->autosave().songId();
    // Snapshot of the whole row, so the later comparison catches any field that changes.
    const std::optional<SongRow> before = row(id);
    QTest::keyClicks(screen->editor(), u"x"_s);
    EXPECT_EQ(chip->text(), u"Unsaved"_s);
    // Backspace brings the text back to what is stored. The screen then shows "Saved" without
    // writing, which leaves the row equal to the snapshot.
    QTest::keyClick(screen->editor(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([screen] { return !screen->autosave().timer().isActive(); }));
    EXPECT_EQ(chip->text(), u"Saved"_s);
    EXPECT_EQ(row(id), before);
}

TEST_F(EditorScreenTest, ANewSongIsInsertedOnceWhileItsFirstStoreIsSlow)
{
    addSong(aSong);
    EditorScreen *screen = openEditor();
    auto *chip = child<SaveStatusChip>(screen, u"saveStatusChip"_s);

    // The worker is held up until the test lets it go: every store waits behind it.
    std::promise<void> gate;
    // Queues a task on the database worker that blocks until the gate opens. Every store sent
    // after it waits behind it, so the first insert stays pending for as long as the test wants.
    auto held = state->appDatabaseProvider.run(
        [opened = gate.get_future().share()](Library &) { opened.wait(); });

    retype(screen->editor(), u"{title: Fast}\n[G]one"_s);
    // The status has to reach "saving" while the worker is still blocked; this is the insert that
    // cannot finish yet.
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saving));
    EXPECT_EQ(chip->text(), u"Saving…"_s);
    // Each further edit lets the debounce timer run out while the first store is still pending.
    // Because isSaving stays true, these edits do not start inserts of their own.
    for (const QString &more : { u" two"_s, u" three"_s }) {
        QTest::keyClicks(screen->editor(), more);
        ASSERT_TRUE(waitUntil([screen] { return !screen->autosave().timer().isActive(); }));
        EXPECT_TRUE(screen->autosave().isSaving());
    }
    // With the gate open, the pending store and the later text go through. Two rows (aSong plus
    // this one) prove the song was inserted once, not three times.
    gate.set_value();
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    EXPECT_EQ(songCount(), 2);
    const std::optional<SongRow> stored = row(*screen->autosave().songId());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->chordpro.endsWith(u"{title: Fast}\n[G]one two three"_s));
}

TEST_F(EditorScreenTest, ATransposedSongIsEditedAsPlayedAndStoredInItsOwnKey)
{
    const std::int64_t id = addSong(aSong);
    // The transposition is set on the row itself, on the worker, before the editor opens.
    onWorker([id](Library &library) { library.songs.setTranspose(id, 3); });
    const QString original = row(id)->chordpro;
    // The stored text starts with a guid line that the editor hides from the field.
    ASSERT_TRUE(original.startsWith(u"{x_guid: "_s));

    EditorScreen *screen = openEditor(id);
    const QString shown = screen->editor()->toPlainText();
    EXPECT_FALSE(shown.contains(u"x_guid"_s));
    // G up 3 is A#, D/F# becomes F/A, and Em7 becomes Gm7, all spelled with sharps.
    EXPECT_TRUE(shown.contains(u"{key: A#}"_s));
    EXPECT_TRUE(shown.contains(u"[A#]Good morn[F/A]ing to [Gm7]you"_s));
    auto *banner = child<QLabel>(screen, u"transpositionBannerText"_s);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(),
              u"Chords shown transposed +3, as you play them. Saved in the original key."_s);
    EXPECT_EQ(child<SaveStatusChip>(screen, u"saveStatusChip"_s)->text(), u"Saved"_s);

    // Change a word and a chord: everything else comes back byte for byte.
    QTextCursor cursor = screen->editor()->textCursor();
    // Five characters past the start of "good day" is just after "good ", so typing "old " gives
    // "good old day".
    cursor.setPosition(static_cast<int>(shown.indexOf(u"good day"_s)) + 5);
    screen->editor()->setTextCursor(cursor);
    QTest::keyClicks(screen->editor(), u"old "_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    // Expected is the stored original with only that word changed. The guid line and every chord
    // must come back in G, byte for byte, while the row keeps transpose 3.
    QString expected = original;
    expected.replace(u"good day"_s, u"good old day"_s);
    EXPECT_EQ(row(id)->chordpro.toStdString(), expected.toStdString());
    EXPECT_EQ(row(id)->transpose, 3);
}

TEST_F(EditorScreenTest, ATransposedSongGoesBackInTheSpellingItWasWrittenIn)
{
    // A song written in flats. With transpose 2 and sharps preferred, Bb shows as C, Eb as F, Ab
    // as A#, and F7/A as G7/B.
    const std::int64_t id = addSong(u"{title: Harbour Song}\n{key: Bb}\n\n"
                                    u"[Bb]Ropes and [Eb]sails, the [Ab]tide is [F7/A]high\n"_s);
    onWorker([id](Library &library) {
        library.songs.setTranspose(id, 2);
        library.songs.setPreferFlats(id, false);
    });
    const QString original = row(id)->chordpro;

    EditorScreen *screen = openEditor(id);
    const QString shown = screen->editor()->toPlainText();
    EXPECT_TRUE(shown.contains(u"{key: C}"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"[C]Ropes and [F]sails, the [A#]tide is [G7/B]high"_s))
        << shown.toStdString();

    QTextCursor cursor = screen->editor()->textCursor();
    // The caret goes just before "high", so "so " is inserted in front of it.
    cursor.setPosition(static_cast<int>(shown.indexOf(u"high"_s)));
    screen->editor()->setTextCursor(cursor);
    QTest::keyClicks(screen->editor(), u"so "_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    // On save the chords must return in their written flat spelling (Ab, not G#), with only the
    // lyric changed.
    QString expected = original;
    expected.replace(u"high"_s, u"so high"_s);
    EXPECT_EQ(row(id)->chordpro.toStdString(), expected.toStdString());
}

// The chord runs the preview draws.
QStringList previewChords(EditorScreen *screen)
{
    // Collects the text runs drawn in the accent role, in layout order; the assertions below treat
    // these as the chords.
    QStringList chords;
    for (const SongLayout::TextRun &run : screen->preview()->songView()->currentLayout().textRuns())
        if (run.role == MirlPalette::Role::accent)
            chords << run.text;
    return chords;
}

TEST_F(EditorScreenTest, ThePreviewShowsTheShapesTypedAsDiagramsAndAsNumbersAndKeepsTheChoice)
{
    // Sounding in A with the capo at the second fret: the sheet is edited in G shapes.
    const std::int64_t id = addSong(u"{title: N}\n{key: A}\n[A]la [D]la [E7/G#]la"_s);
    onWorker([id](Library &library) { library.songs.setCapo(id, 2); });
    EditorScreen *screen = openEditor(id);
    EditorPreview *preview = screen->preview();
    EXPECT_EQ(previewChords(screen), (QStringList { u"G"_s, u"C"_s, u"D7/F#"_s }));
    EXPECT_FALSE(preview->diagrams()->isVisible());

    QTest::mouseClick(child<QAbstractButton>(screen, u"previewDiagramsButton"_s), Qt::LeftButton);
    EXPECT_TRUE(preview->diagrams()->isVisible());
    // Turning the diagrams on is kept as a preference, not only on the widget.
    EXPECT_EQ(state->preferences.boolean(ChordDiagramStrip::shownKey), true);
    QStringList shapes;
    for (const ChordDiagram &diagram : preview->diagrams()->row()->diagrams())
        shapes << diagram.chord.render();
    EXPECT_EQ(shapes, (QStringList { u"G"_s, u"C"_s, u"D7/F#"_s }));
    EXPECT_EQ(child<QLabel>(screen, u"diagramCapo"_s)->text(), u"Capo 2"_s);

    QTest::mouseClick(child<QAbstractButton>(screen, u"previewChordsAsNumbers"_s), Qt::LeftButton);
    // Numbers count from G, the key of the shapes: G is 1, C is 4, and D7/F# is 5 with a
    // superscript 7 over bass degree 7 (F#).
    EXPECT_EQ(previewChords(screen), (QStringList { u"1"_s, u"4"_s, u"5\u2077/7"_s }));
    // The chosen notation is written to the song's row on the worker, hence the wait.
    ASSERT_TRUE(waitUntil([this, id] { return row(id)->chordNotation == ChordNotation::numbers; }));

    // Resting on a number shows the shape of the chord it stands for.
    SongView *view = preview->songView();
    // Hovers the centre of the run that reads "4".
    for (const SongLayout::TextRun &run : view->currentLayout().textRuns())
        if (run.text == u"4"_s)
            QTest::mouseMove(view, run.bounds.center().toPoint());
    ASSERT_TRUE(waitUntil([preview] { return preview->diagramPopup()->isVisible(); }));
    // The popup shows the shape C for "4" and carries the capo of 2.
    EXPECT_EQ(preview->diagramPopup()->diagram()->chord.render(), u"C"_s);
    EXPECT_EQ(preview->diagramPopup()->capo(), 2);

    // Typing a chord follows at once, in numbers; a song that names no key counts from its first
    // chord and says so.
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(screen->editor(), Qt::Key_Return);
    QTest::keyClicks(screen->editor(), u"[Em]la"_s);
    // A zero interval makes the preview rebuild straight after the edit.
    screen->previewTimer().setInterval(0);
    ASSERT_TRUE(waitUntil([screen] { return previewChords(screen).size() == 4; }));
    // Em is the sixth degree of G, so it reads 6m. This song names a key, so no "counted from the
    // first chord" note is shown.
    EXPECT_EQ(previewChords(screen).last(), u"6m"_s);
    EXPECT_TRUE(preview->numbersKeyText().isEmpty());

    QTest::keyClick(screen->editor(), Qt::Key_Escape);
    // After the screen is left, reopening the song must bring the numbers back from its row, and
    // switching to Roman numerals is stored the same way.
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    screen = openEditor(id);
    EXPECT_EQ(screen->preview()->chordNotation(), ChordNotation::numbers);
    EXPECT_EQ(previewChords(screen).value(1), u"4"_s);
    QTest::mouseClick(child<QAbstractButton>(screen, u"previewChordsAsRoman"_s), Qt::LeftButton);
    EXPECT_EQ(previewChords(screen).value(1), u"IV"_s);
    ASSERT_TRUE(waitUntil([this, id] { return row(id)->chordNotation == ChordNotation::roman; }));
}

TEST_F(EditorScreenTest, ANewSongKeepsTheNumbersChosenBeforeItsFirstStore)
{
    // The second argument is the autosave delay in milliseconds, as the hour-long value used later
    // shows.
    EditorScreen *screen = openEditor(std::nullopt, 200);
    screen->editor()->selectAll();
    // insertPlainText over a full selection replaces the text in one go, as a paste would.
    screen->editor()->insertPlainText(u"{title: Fresh}\n[D]la [A]la [Bm]la"_s); // as pasted
    screen->previewTimer().setInterval(0);
    ASSERT_TRUE(waitUntil([screen] { return previewChords(screen).size() == 3; }));
    QTest::mouseClick(child<QAbstractButton>(screen, u"previewChordsAsNumbers"_s), Qt::LeftButton);
    // With no key, counting starts from the first chord, D: D is 1, A is 5, Bm is 6m. The choice
    // is made before the song has an id, yet must reach the row once it is inserted.
    EXPECT_EQ(previewChords(screen), (QStringList { u"1"_s, u"5"_s, u"6m"_s }));
    EXPECT_EQ(screen->preview()->numbersKeyText(), u"No key: counted from the first chord, D"_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    const std::optional<std::int64_t> id = screen->autosave().songId();
    ASSERT_TRUE(id);
    ASSERT_TRUE(
        waitUntil([this, id] { return row(*id)->chordNotation == ChordNotation::numbers; }));
}

TEST_F(EditorScreenTest, OpeningAndClosingASongLeavesItsRowAsItWas)
{
    const std::int64_t id = addSong(aSong);
    const std::optional<SongRow> before = row(id);
    EditorScreen *screen = openEditor(id);
    // Escape with no edit leaves at once, and the row must compare equal to the snapshot.
    QTest::keyClick(screen->editor(), Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(row(id), before);
}

TEST_F(EditorScreenTest, UndoAndRedoStepOverATextTheScreenPutThere)
{
    addSong(aSong);
    EditorScreen *screen = openEditor();
    auto *undo = child<QToolButton>(screen, u"undoButton"_s);
    auto *redo = child<QToolButton>(screen, u"redoButton"_s);
    EXPECT_FALSE(undo->isEnabled());

    // Showing the example is an undoable edit, but it sets the "example" status and starts no
    // autosave.
    QTest::mouseClick(child<QPushButton>(screen, u"showExampleButton"_s), Qt::LeftButton);
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::chordProExample());
    EXPECT_EQ(screen->autosave().status(), SaveStatus::example);
    EXPECT_FALSE(screen->autosave().timer().isActive()); // no save of its own
    EXPECT_TRUE(undo->isEnabled());

    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::newSongTemplate());
    // Undo brings back the template, and the status is worked out again from that text.
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::needsTitle));
    EXPECT_TRUE(redo->isEnabled());

    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::chordProExample());
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::example));

    // "Start fresh" is an edit like any other, undone in one step too.
    QTest::mouseClick(child<QPushButton>(screen, u"startFreshButton"_s), Qt::LeftButton);
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::newSongTemplate());
    EXPECT_EQ(screen->editor()->textCursor().position(), 8);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::needsTitle));
    // Ctrl+Z undoes just like the undo button.
    QTest::keyClick(screen->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(screen->editor()->toPlainText(), editor_texts::chordProExample());
    // Only aSong is stored; neither the template nor the example ever became a row.
    EXPECT_EQ(songCount(), 1);
}

TEST_F(EditorScreenTest, LeavingWithAnEditNotYetStoredStoresItFirst)
{
    enum class Leave { escape, backButton, quit };
    // Each way of leaving gets a fresh song and screen, so one pass cannot affect the next.
    for (const Leave leave : { Leave::escape, Leave::backButton, Leave::quit }) {
        const std::int64_t id = addSong(aSong);
        // With an hour-long delay, only the leave path can store the typed line.
        EditorScreen *screen = openEditor(id, 60 * 60 * 1000); // the timer would never fire
        QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(screen->editor(), u"Last line"_s);
        switch (leave) {
        case Leave::escape:
            QTest::keyClick(screen->editor(), Qt::Key_Escape);
            break;
        case Leave::backButton:
            QTest::mouseClick(child<QToolButton>(screen, u"backButton"_s), Qt::LeftButton);
            break;
        case Leave::quit:
            // What the application emits when it quits, with the screen still open.
            QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
            navigator->pop();
            break;
        }
        // The screen goes once its text is stored.
        ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
        EXPECT_TRUE(row(id)->chordpro.endsWith(u"And [C]good day\nLast line"_s))
            << static_cast<int>(leave);
        // The library lists follow although the screen is gone.
        EXPECT_TRUE(waitUntil([this] { return !state->songListProvider.isCurrent(); }));
    }
}

TEST_F(EditorScreenTest, LeavingWithATextThatCannotBeStoredAsksFirst)
{
    // Nothing typed: the template goes without a question.
    addSong(aSong);
    openEditor();
    // The key goes to whatever screen is on top, since this editor is not kept in a variable.
    QTest::keyClick(navigator->top(), Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), 1);

    const std::int64_t id = addSong(u"{title: Other}\n[G]la\n"_s);
    const std::optional<SongRow> before = row(id);
    EditorScreen *screen = openEditor(id, 60 * 60 * 1000);
    retype(screen->editor(), u"[G]la, and no title"_s);
    // The next confirmation is answered "no": the screen stays open with its unstorable text and
    // status.
    ModalAnswers::answerNext(ModalQuestion::confirmation, false);
    QTest::keyClick(screen->editor(), Qt::Key_Escape);
    // No answers pending means the question really was asked.
    ASSERT_TRUE(waitUntil([] { return ModalAnswers::pending() == 0; }));
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(screen->autosave().status(), SaveStatus::needsTitle);
    EXPECT_EQ(screen->editor()->toPlainText(), u"[G]la, and no title"_s);

    // Answered "yes", the screen closes without storing, so the row is unchanged.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    QTest::mouseClick(child<QToolButton>(screen, u"backButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    EXPECT_EQ(row(id), before);
}

TEST_F(EditorScreenTest, AFailedStoreKeepsTheTextSaysWhyAndTriesAgainOnTheNextChange)
{
    const std::int64_t id = addSong(aSong);
    EditorScreen *screen = openEditor(id);
    onWorker([](Library &library) {
        // A temporary trigger aborts every UPDATE on songs with a disk-full message, so storing
        // this existing song fails.
        library.database.connection().execute(
            "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON songs "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    });
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"More"_s);
    // Waits until the failed attempt has settled: status back to "unsaved", timer idle and no
    // store in flight.
    ASSERT_TRUE(waitUntil([screen] {
        return screen->autosave().status() == SaveStatus::unsaved
            && !screen->autosave().timer().isActive() && !screen->autosave().isSaving();
    }));
    EXPECT_EQ(child<SaveStatusChip>(screen, u"saveStatusChip"_s)->text(), u"Unsaved"_s);
    EXPECT_TRUE(TransientMessage::of(screen)->isShowing());
    EXPECT_TRUE(TransientMessage::of(screen)->text().startsWith(u"Save failed: "_s));
    EXPECT_TRUE(TransientMessage::of(screen)->text().contains(u"disk is full"_s));
    EXPECT_TRUE(screen->editor()->toPlainText().endsWith(u"More"_s));
    EXPECT_FALSE(row(id)->chordpro.contains(u"More"_s));

    // Once the trigger is gone, the next keystroke starts a new store. That store carries "More"
    // along with "!", so nothing from the failed attempt is lost.
    onWorker(
        [](Library &library) { library.database.connection().execute("DROP TRIGGER refuse"); });
    QTest::keyClicks(screen->editor(), u"!"_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    EXPECT_TRUE(row(id)->chordpro.endsWith(u"More!"_s));
}

TEST_F(EditorScreenTest, PastedChordTagsAndEntitiesAreStoredAsChordPro)
{
    addSong(aSong);
    EditorScreen *screen = openEditor();
    retype(screen->editor(), u"{title: Pasted}\n[ch]Am[/ch]Rock &amp; roll"_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    // Waiting for the preview timer as well ensures the title shown has been taken from the parsed
    // text.
    ASSERT_TRUE(waitUntil([screen] { return !screen->previewTimer().isActive(); }));
    // The stored row holds the preprocessed form, while the field keeps exactly what was pasted.
    EXPECT_TRUE(row(*screen->autosave().songId())->chordpro.endsWith(u"[Am]Rock & roll"_s));
    EXPECT_TRUE(screen->editor()->toPlainText().endsWith(u"[ch]Am[/ch]Rock &amp; roll"_s));
    EXPECT_EQ(child<QLabel>(screen, u"appBarTitle"_s)->text(), u"Pasted"_s);
}

// The distance from each line of the field to the next, in pixels.
QList<qreal> linePitches(const SongTextEdit *editor)
{
    // One entry per pair of neighbouring blocks: the gap between their tops. A one-block document
    // gives an empty list, which allAtExpected counts as a failure.
    QList<qreal> pitches;
    const QAbstractTextDocumentLayout *layout = editor->document()->documentLayout();
    for (QTextBlock block = editor->document()->firstBlock(); block.next().isValid();
         block = block.next())
        pitches.append(layout->blockBoundingRect(block.next()).top()
                       - layout->blockBoundingRect(block).top());
    return pitches;
}

TEST_F(EditorScreenTest, LinesKeepTheirHeightThroughEditsAndTheCaretIsDrawnInTheAccent)
{
    EditorScreen *screen = openEditor(addSong(aSong));
    SongTextEdit *editor = screen->editor();
    // 14 × 1.55 = 21.7 px; each pitch must be within 1 px of it.
    const qreal expected = 14 * 1.55;
    const auto allAtExpected = [&] {
        const QList<qreal> pitches = linePitches(editor);
        return !pitches.isEmpty()
            && std::all_of(pitches.cbegin(), pitches.cend(),
                           [&](qreal pitch) { return std::abs(pitch - expected) < 1; });
    };
    EXPECT_TRUE(allAtExpected()) << "loaded";
    // Applying the line height on load must not leave anything to undo.
    EXPECT_FALSE(editor->document()->isUndoAvailable()) << "the line height is no undo step";

    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    type(editor, u"\n[G]typed\n"_s);
    const QString typed = editor->toPlainText();
    // Inserted in a single call, as a paste would be.
    editor->insertPlainText(u"pasted\nlines\n"_s);
    EXPECT_TRUE(waitUntil(allAtExpected)) << "typed and pasted";
    // One undo takes away the pasted lines and their line height together, leaving the typed text
    // exactly.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), typed) << "the paste and its line height are one step";
    retype(editor, u"{title: x}\n\nla"_s);
    EXPECT_TRUE(waitUntil(allAtExpected)) << "retyped";

    // The caret on the blank second line: accent while the field has the focus, gone without.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editor->setFocus();
    ASSERT_TRUE(waitUntil([editor] { return editor->hasFocus(); }));
    // Block 1 is the empty line between "{title: x}" and "la".
    QTextCursor caret(editor->document()->findBlockByNumber(1));
    editor->setTextCursor(caret);
    // The pixel at the caret's left edge, halfway down its rectangle.
    const QPoint caretPixel(editor->cursorRect().left(), editor->cursorRect().center().y());
    EXPECT_EQ(editor->viewport()->grab().toImage().pixelColor(caretPixel),
              MirlPalette::light().accent);
    editor->clearFocus();
    ASSERT_TRUE(waitUntil([editor] { return !editor->hasFocus(); }));
    EXPECT_NE(editor->viewport()->grab().toImage().pixelColor(caretPixel),
              MirlPalette::light().accent);
}

TEST_F(EditorScreenTest, ANarrowWindowShowsThePreviewAsASecondTab)
{
    EditorScreen *screen = openEditor();
    auto *tabs = child<QTabBar>(screen, u"editorTabs"_s);
    EXPECT_TRUE(screen->showsTwoPanes());
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_TRUE(screen->preview()->isVisible());

    // At 600 px wide the screen drops to one pane and a tab bar. At 1000 px it goes back to two
    // panes, with both visible.
    window->resize(600, 700);
    ASSERT_TRUE(waitUntil([screen] { return !screen->showsTwoPanes(); }));
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_TRUE(screen->editor()->isVisible());
    EXPECT_FALSE(screen->preview()->isVisible());
    // Tab 1 is the preview; choosing it hides the editor.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(screen->preview()->isVisible());
    EXPECT_FALSE(screen->editor()->isVisible());

    window->resize(1000, 700);
    ASSERT_TRUE(waitUntil([screen] { return screen->showsTwoPanes(); }));
    EXPECT_TRUE(screen->preview()->isVisible());
    EXPECT_TRUE(screen->editor()->isVisible());
}

} // namespace
} // namespace mirl
