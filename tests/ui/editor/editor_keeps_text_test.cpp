/*
 * Drives a real editor screen on a temporary library to show what is kept of the user's text.
 * Typed bytes are stored unchanged. A format switch rewrites the text, is undone in one step and
 * keeps the stored song's meaning. A text that cannot be converted stays as it is. The helpers
 * build on EditorScreenFixture: refuseStores makes every song update fail until allowStores lifts
 * it, which exercises failed stores, the kept-text file beside the database and its restore. Other
 * cases cover a song deleted or replaced by a restored backup behind the open editor, window
 * closing, a slow store held on the worker and a missing song id.
 */
#include "editor_screen_fixture.h"

#include "data/library_backup.h"
#include "domain/chordpro_parser.h"
#include "domain/plain_text_chord_sheet.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/editor/format_conversion.h"
#include "ui/editor/format_selector.h"
#include "ui/editor/save_status_chip.h"
#include "ui/editor/unsaved_songs.h"
#include "ui/widgets/transient_message.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QToolButton>

#include <future>

using namespace Qt::StringLiterals;

// What the editor keeps of the user's text: every character typed, the song's meaning across a
// format switch, and the text itself when storing fails, the song is gone or the window closes.

namespace mirl {
namespace {

using test::child;
using test::waitUntil;

// A stored row may begin with an identity line; it is cut through its line feed so that tests can
// compare the rest with what was typed. If there is no line feed, indexOf gives -1, so nothing is
// removed.
QString withoutIdentityLine(QString stored)
{
    if (stored.startsWith(u"{x_guid:"_s))
        stored.remove(0, stored.indexOf(u'\n') + 1);
    return stored;
}

class EditorKeepsTextTest : public test::EditorScreenFixture
{
protected:
    // Dereferences the row, so the song must still exist.
    QString storedText(std::int64_t id) { return withoutIdentityLine(row(id)->chordpro); }

    QString messageShown(QWidget *screen)
    {
        TransientMessage *message = TransientMessage::of(screen);
        // An empty string stands for "no message showing", so tests can compare with a message or
        // test its prefix.
        return message && message->isShowing() ? message->text() : QString();
    }

    // A temporary trigger on the library's own connection aborts every UPDATE on songs with a
    // full-disk message, so each store of an existing song fails. It runs through onWorker so it
    // is created on the connection the stores use.
    void refuseStores()
    {
        onWorker([](Library &library) {
            library.database.connection().execute(
                "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON songs "
                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        });
    }

    // Drops the trigger, so stores succeed again on the same connection.
    void allowStores()
    {
        onWorker(
            [](Library &library) { library.database.connection().execute("DROP TRIGGER refuse"); });
    }

    // Same file the fixture gives AppState; unsaved_songs looks for kept texts by this path.
    QString databasePath() const { return dir.filePath(u"library.sqlite"_s); }
};

TEST_F(EditorKeepsTextTest, WhatTheFieldShowsIsStoredByteForByte)
{
    struct Case
    {
        const char *name;
        std::function<void(QTextEdit *)> keys;
        // The exact characters the keys must add to the original, including blank lines, spaces
        // and tabs.
        QString added;
    };
    const QList<Case> cases = {
        { "blank line",
          [](QTextEdit *e) {
              QTest::keyClick(e, Qt::Key_Return);
              QTest::keyClick(e, Qt::Key_Return);
              QTest::keyClicks(e, u"M"_s);
          },
          u"\n\nM"_s },
        { "blank lines with the keypad's Enter",
          [](QTextEdit *e) {
              for (int i = 0; i < 3; ++i)
                  QTest::keyClick(e, Qt::Key_Enter, Qt::KeypadModifier);
              QTest::keyClicks(e, u"[G]M"_s);
          },
          u"\n\n\n[G]M"_s },
        { "trailing spaces and a line of spaces",
          [](QTextEdit *e) {
              QTest::keyClicks(e, u"  "_s);
              QTest::keyClick(e, Qt::Key_Return);
              QTest::keyClicks(e, u"   "_s);
              QTest::keyClick(e, Qt::Key_Return);
              QTest::keyClicks(e, u"x"_s);
          },
          u"  \n   \nx"_s },
        { "tabs",
          [](QTextEdit *e) {
              QTest::keyClick(e, Qt::Key_Return);
              QTest::keyClick(e, Qt::Key_Tab);
              QTest::keyClicks(e, u"[C]tab"_s);
          },
          u"\n\t[C]tab"_s },
        { "CR LF pasted",
          [](QTextEdit *e) {
              // The clipboard holds CR LF line ends, and the expected text has only LF.
              QApplication::clipboard()->setText(u"\r\n[Am]one\r\n\r\ntwo"_s);
              QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
          },
          u"\n[Am]one\n\ntwo"_s },
    };
    for (const Case &c : cases) {
        const QString original = u"{title: Lines}\nL1\nL2\nL3"_s;
        // Each case adds its own song, so the cases do not share stored text.
        const std::int64_t id = addSong(original);
        EditorScreen *screen = openEditor(id);
        // Ctrl+End puts the caret at the very end, so every case appends after "L3".
        QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
        c.keys(screen->editor());
        const QString expected = original + c.added;
        EXPECT_EQ(screen->editor()->toPlainText(), expected) << c.name;
        // Waits until the autosave reports saved, so the row read next holds the typed text.
        ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved)) << c.name;
        EXPECT_EQ(storedText(id), expected) << c.name;
        // Escape leaves the editor; depth 1 means only the root screen remains.
        QTest::keyClick(screen->editor(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));

        // Opened again, the field shows the same bytes.
        screen = openEditor(id);
        EXPECT_EQ(screen->editor()->toPlainText(), expected) << c.name;
        QTest::keyClick(screen->editor(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    }

    // The template's own blank line stays under what is typed after it.
    EditorScreen *screen = openEditor();
    QTest::keyClicks(screen->editor(), u"New"_s);
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"[G]la"_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    // songId is set once the first store has created the song.
    EXPECT_EQ(storedText(*screen->autosave().songId()),
              u"{title: New}\n{artist: }\n{key: }\n{tag: }\n\n[G]la"_s);
}

TEST_F(EditorKeepsTextTest, SwitchingTheFormatRewritesTheTextAndKeepsTheSong)
{
    const QString original = u"{title: Morning}\n{key: G}\n\n[Verse]\n[G]Good morn[D]ing to "
                             u"[Em]you\nAnd no chords\n[G] [D] (x2)\n"_s;
    const std::int64_t id = addSong(original);
    EditorScreen *screen = openEditor(id);
    auto *selector = child<FormatSelector>(screen, u"formatSelector"_s);

    QTest::mouseClick(selector, Qt::LeftButton, {},
                      selector->segmentRect(EditorFormat::plainText).center());
    EXPECT_EQ(screen->format(), EditorFormat::plainText);
    const QString plain = screen->editor()->toPlainText();
    // The chord row places each chord over the letter it stood before: "Good morn" is 9
    // characters, so D sits at column 9, and "Good morning to " is 16, so Em sits at column 16.
    EXPECT_TRUE(plain.contains(u"G        D      Em\nGood morning to you\n"_s))
        << plain.toStdString();
    EXPECT_FALSE(plain.contains(u'['));
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    const QString stored = storedText(id);
    // The library keeps ChordPro even while the editor shows chords over lyrics.
    EXPECT_FALSE(stored.contains(u'\\')) << stored.toStdString();
    EXPECT_TRUE(stored.contains(u"[G]Good morn[D]ing to [Em]you"_s)) << stored.toStdString();
    EXPECT_TRUE(format_conversion::readAlike(ChordProParser::parse(stored),
                                             ChordProParser::parse(original)));

    // Undo takes the text and the format back; the song stored is the same again.
    QTest::keyClick(screen->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(screen->editor()->toPlainText(), original);
    EXPECT_EQ(screen->format(), EditorFormat::chordpro);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    EXPECT_EQ(storedText(id), original);
    // Ctrl+Shift+Z redoes the switch.
    QTest::keyClick(screen->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(screen->editor()->toPlainText(), plain);
    EXPECT_EQ(screen->format(), EditorFormat::plainText);

    // And back to ChordPro, as the writer puts it.
    QTest::mouseClick(selector, Qt::LeftButton, {},
                      selector->segmentRect(EditorFormat::chordpro).center());
    EXPECT_EQ(screen->format(), EditorFormat::chordpro);
    EXPECT_TRUE(screen->editor()->toPlainText().contains(u"[G]Good morn[D]ing to [Em]you"_s));
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    EXPECT_TRUE(format_conversion::readAlike(ChordProParser::parse(storedText(id)),
                                             ChordProParser::parse(original)));
}

TEST_F(EditorKeepsTextTest, ATextThatCannotBeWrittenInTheOtherFormatStaysAsItIs)
{
    // Two chords one letter apart inside a word have no room in a row above it.
    const QString original = u"{title: Tight}\n[Am7]a[D]way\n"_s;
    const std::int64_t id = addSong(original);
    EditorScreen *screen = openEditor(id);
    auto *selector = child<FormatSelector>(screen, u"formatSelector"_s);
    QTest::mouseClick(selector, Qt::LeftButton, {},
                      selector->segmentRect(EditorFormat::plainText).center());
    // The switch is refused: both the screen and the selector stay on ChordPro.
    EXPECT_EQ(screen->format(), EditorFormat::chordpro);
    EXPECT_EQ(selector->format(), EditorFormat::chordpro);
    EXPECT_EQ(screen->editor()->toPlainText(), original);
    EXPECT_TRUE(messageShown(screen).startsWith(u"Kept as ChordPro"_s));
    // Once the save timer is idle, the stored text is still the original.
    ASSERT_TRUE(waitUntil([screen] { return !screen->autosave().timer().isActive(); }));
    EXPECT_EQ(storedText(id), original);
}

TEST_F(EditorKeepsTextTest, FormatConversionsReadAsTheSameSong)
{
    const QStringList songs = {
        u"{title: A}\n[G]Hello [C]there\n"_s,
        u"{title: B}\n{c: Intro}\n[G] | [C] | (x2)\n\n[Chorus]\nla [A]la [D]la\n"_s,
        u"{title: C}\n{soc}\n[Bb]Flat [Eb/G]chords\n{eoc}\n"_s,
        u"{title: D}\nA [A]b [D]c\n"_s,
    };
    for (const QString &song : songs) {
        // Each song goes to chords over lyrics and back, and both results must parse as the same
        // song as the original.
        const std::optional<QString> plain = format_conversion::toChordsOverLyrics(song);
        ASSERT_TRUE(plain) << song.toStdString();
        EXPECT_TRUE(format_conversion::readAlike(ChordProParser::parse(song),
                                                 PlainTextChordSheetParser::parse(*plain).song))
            << plain->toStdString();
        const std::optional<QString> back = format_conversion::toChordPro(*plain);
        ASSERT_TRUE(back);
        EXPECT_TRUE(
            format_conversion::readAlike(ChordProParser::parse(song), ChordProParser::parse(*back)))
            << back->toStdString();
    }
    // The flat chord in "[C]Flat [Bb]one" must survive in the chord row, which comes first.
    EXPECT_TRUE(format_conversion::toChordsOverLyrics(u"[C]Flat [Bb]one"_s)->startsWith(u"C"_s));
    EXPECT_TRUE(format_conversion::toChordsOverLyrics(u"[C]Flat [Bb]one"_s)->contains(u"Bb"_s));
    // Read as the other format without a rewrite, the same text is another song.
    EXPECT_FALSE(
        format_conversion::readAlike(ChordProParser::parse(songs.first()),
                                     PlainTextChordSheetParser::parse(songs.first()).song));
}

TEST_F(EditorKeepsTextTest, AFailedLastStoreKeepsTheEditorOpenOrTheTextInAFile)
{
    const std::int64_t id = addSong(u"{title: Kept}\n[G]la\n"_s);
    // An hour-long save delay keeps the timer out of the way, so only the explicit stores on
    // leaving run.
    EditorScreen *screen = openEditor(id, 60 * 60 * 1000);
    refuseStores();
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"more"_s);

    // Escape and the back button store first; the store fails, so the editor stays and says so.
    QTest::keyClick(screen->editor(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return messageShown(screen).startsWith(u"Save failed: "_s); }));
    EXPECT_TRUE(messageShown(screen).contains(u"disk is full"_s));
    EXPECT_EQ(navigator->depth(), 2);
    // The failed store leaves the status at unsaved rather than saved.
    EXPECT_EQ(screen->autosave().status(), SaveStatus::unsaved);
    QTest::mouseClick(child<QToolButton>(screen, u"backButton"_s), Qt::LeftButton);
    // Waits for the store the back button started to finish before checking that the editor is
    // still open.
    ASSERT_TRUE(waitUntil([&] { return !screen->autosave().isSaving(); }));
    EXPECT_EQ(navigator->depth(), 2);
    // Closing the window is refused the same way.
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !screen->autosave().isSaving(); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(navigator->depth(), 2);

    // The text is also beside the library, where the next start finds it.
    const QList<unsaved_songs::UnsavedSong> kept = unsaved_songs::waiting(databasePath());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().id, id);
    EXPECT_EQ(kept.first().source, u"{title: Kept}\n[G]la\nmore"_s);

    // Quitting with the editor open: the failed store leaves its text in the file.
    QTest::keyClicks(screen->editor(), u" and more"_s);
    // Calls aboutToQuit directly, so the quit path runs without ending the test application.
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    onWorker([](Library &) {}); // the last store has run
    ASSERT_EQ(unsaved_songs::waiting(databasePath()).size(), 1);
    EXPECT_EQ(unsaved_songs::waiting(databasePath()).first().source,
              u"{title: Kept}\n[G]la\nmore and more"_s);
    navigator->pop();
    allowStores();

    // The next start offers it back, and storing it removes the file.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    unsaved_songs::offerRestore(root, *state);
    ASSERT_TRUE(waitUntil([&] { return unsaved_songs::waiting(databasePath()).isEmpty(); }));
    EXPECT_EQ(storedText(id), u"{title: Kept}\n[G]la\nmore and more"_s);
    // The restored text goes into the existing song instead of a new one.
    EXPECT_EQ(songCount(), 1);
}

TEST_F(EditorKeepsTextTest, ASuccessfulStoreAfterAFailureLeavesAndRemovesTheKeptText)
{
    const std::int64_t id = addSong(u"{title: Later}\n[G]la\n"_s);
    EditorScreen *screen = openEditor(id, 60 * 60 * 1000);
    refuseStores();
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"!"_s);
    QTest::keyClick(screen->editor(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return messageShown(screen).startsWith(u"Save failed: "_s); }));
    ASSERT_EQ(unsaved_songs::waiting(databasePath()).size(), 1);

    allowStores();
    // With stores allowed again, the same Escape now stores and the editor closes.
    QTest::keyClick(screen->editor(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    EXPECT_EQ(storedText(id), u"{title: Later}\n[G]la\n!"_s);
    // A successful store removes the kept-text file written by the failed one.
    EXPECT_TRUE(unsaved_songs::waiting(databasePath()).isEmpty());
}

TEST_F(EditorKeepsTextTest, ASongDeletedMeanwhileIsStoredAsANewSong)
{
    const std::int64_t id = addSong(u"{title: Gone}\n[G]la\n"_s);
    EditorScreen *screen = openEditor(id);
    // The song is deleted on the worker while the editor still shows it.
    onWorker(
        [id](Library &library) { library.songs.deleteMany(OrderedSet<std::int64_t>({ id })); });
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"still here"_s);
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saved));
    EXPECT_EQ(messageShown(screen),
              u"This song was no longer in the library, so it was saved as a new song"_s);
    ASSERT_TRUE(screen->autosave().songId());
    const std::int64_t newId = *screen->autosave().songId();
    EXPECT_NE(newId, id);
    // The deleted song is gone and one new song holds the text, so the count stays at one.
    EXPECT_EQ(songCount(), 1);
    EXPECT_EQ(storedText(newId), u"{title: Gone}\n[G]la\nstill here"_s);

    // Later stores go to the new song.
    QTest::keyClicks(screen->editor(), u"!"_s);
    ASSERT_TRUE(waitUntil([&] { return storedText(newId).endsWith(u"here!"_s); }));
    EXPECT_EQ(songCount(), 1);
}

TEST_F(EditorKeepsTextTest, ARestoredLibraryClosesTheEditorWithoutTouchingItsSongs)
{
    // The backup holds another song under the same id.
    const std::int64_t id = addSong(u"{title: Mine}\n[G]la\n"_s);
    // The backup holds different text under the same id, each version with its own identity line.
    // After the backup is made, the song's own text is put back.
    const QByteArray backup = onWorker([id](Library &library) {
        library.songs.updateChordpro(id,
                                     u"{x_guid: 0123456789abcdef0123456789abcdef}\n"
                                     u"{title: Theirs}\n[C]lo\n"_s);
        const QByteArray bytes = LibraryBackup::create(library.database, QDir::tempPath());
        library.songs.updateChordpro(id,
                                     u"{x_guid: fedcba9876543210fedcba9876543210}\n"
                                     u"{title: Mine}\n[G]la\n"_s);
        return bytes;
    });
    EditorScreen *screen = openEditor(id, 60 * 60 * 1000);
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    // With the hour-long delay, this text is still unstored when the database is replaced.
    QTest::keyClicks(screen->editor(), u"unsaved"_s);

    const QFuture<void> replaced = state->appDatabaseProvider.replaceDatabase(
        [backup](const QString &path) { LibraryBackup(path).replaceWith(backup); });
    ASSERT_TRUE(test::waitFor(replaced));
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    // Two songs: the backup's, and the editor's text stored as a new song.
    ASSERT_TRUE(waitUntil([this] { return songCount() == 2; }));
    EXPECT_TRUE(storedText(id).startsWith(u"{title: Theirs}"_s));
    // The LIKE pattern finds the song that ends with the unstored typing after "[G]la".
    const qint64 newSongs = onWorker([](Library &library) {
        return library.database.connection()
            .queryInt64(u"SELECT COUNT(*) FROM songs WHERE chordpro LIKE '%[G]la%unsaved'")
            .value_or(0);
    });
    EXPECT_EQ(newSongs, 1);
}

TEST_F(EditorKeepsTextTest, ClosingTheWindowAsksAboutTextThatCannotBeStored)
{
    const std::int64_t id = addSong(u"{title: Named}\n[G]la\n"_s);
    const std::optional<SongRow> before = row(id);
    EditorScreen *screen = openEditor(id, 60 * 60 * 1000);
    // The whole text is replaced by one without a title.
    retype(screen->editor(), u"[G]la, and no title"_s);

    // Answering no to the close question keeps the window and the text.
    ModalAnswers::answerNext(ModalQuestion::confirmation, false);
    window->close();
    ASSERT_TRUE(waitUntil([] { return ModalAnswers::pending() == 0; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(screen->editor()->toPlainText(), u"[G]la, and no title"_s);

    // Answering yes closes the window without storing, so the row is unchanged.
    ModalAnswers::answerNext(ModalQuestion::confirmation, true);
    window->close();
    ASSERT_TRUE(waitUntil([this] { return !window->isVisible(); }));
    EXPECT_EQ(row(id), before);
}

TEST_F(EditorKeepsTextTest, ClosingTheWindowStoresFirst)
{
    const std::int64_t id = addSong(u"{title: Quit}\n[G]la\n"_s);
    EditorScreen *screen = openEditor(id, 60 * 60 * 1000);
    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u" la"_s);
    window->close();
    ASSERT_TRUE(waitUntil([this] { return !window->isVisible(); }));
    EXPECT_EQ(storedText(id), u"{title: Quit}\n[G]la\n la"_s);
}

TEST_F(EditorKeepsTextTest, TheChipSettlesOnSavedWhenATypedChangeIsTakenBackDuringASlowStore)
{
    const std::int64_t id = addSong(u"{title: Slow}\n[G]la\n"_s);
    EditorScreen *screen = openEditor(id);
    auto *chip = child<SaveStatusChip>(screen, u"saveStatusChip"_s);
    // The worker is held by a job waiting on the gate's shared future, so a store queued behind it
    // cannot finish until set_value.
    std::promise<void> gate;
    auto held = state->appDatabaseProvider.run(
        [opened = gate.get_future().share()](Library &) { opened.wait(); });

    QTest::keyClick(screen->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(screen->editor(), u"x"_s);
    // The store of "x" has started and waits behind the held job.
    ASSERT_TRUE(waitForStatus(screen, SaveStatus::saving));
    QTest::keyClicks(screen->editor(), u"y"_s);
    // Typing "y" and then Backspace brings the text back to what is already being stored.
    QTest::keyClick(screen->editor(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([screen] { return !screen->autosave().timer().isActive(); }));
    gate.set_value();
    ASSERT_TRUE(waitUntil([screen] { return !screen->autosave().isSaving(); }));
    EXPECT_TRUE(waitUntil([chip] { return chip->text() == u"Saved"_s; }))
        << chip->text().toStdString();
    // Only "x" is stored, and the chip, checked above, shows Saved once that store finishes.
    EXPECT_EQ(storedText(id), u"{title: Slow}\n[G]la\nx"_s);
}

TEST_F(EditorKeepsTextTest, ASongThatIsNotThereIsNotShownAsSaved)
{
    // Id 4242 was never added, so the editor opens and then closes itself.
    openEditorScreen(root, *state, 4242);
    ASSERT_EQ(navigator->depth(), 2);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    // After the editor closes, the message appears on the screen now at the top.
    EXPECT_EQ(messageShown(navigator->top()), u"This song is no longer in the library"_s);
}

} // namespace
} // namespace mirl
