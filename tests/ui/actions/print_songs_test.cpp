/*
 * Tests the songs print preview, checking that its pages, what its printer prints and the PDF it
 * saves all hold the same text page for page. preview() starts printSongs and waits until the
 * preview widget shows. The future it fills finishes once the preview closes, which is why each
 * test ends with reject() followed by waitFor(closed). printedPages points the preview's own
 * printer at a PDF file, so printed output can be read back as text through PdfProbe like any
 * saved file. The tests skip where the poppler tools PdfProbe needs are not installed.
 */
#include "exchange/pdf_document.h"
#include "exchange/pdf_probe.h"
#include "settings/settings_test_fixture.h"
#include "support/small_disk.h"
#include "ui/actions/print_songs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class PrintSongsTest : public test::SettingsTestFixture
{
protected:
    void SetUp() override
    {
        SettingsTestFixture::SetUp();
        // PdfProbe cannot read pages without these tools, so the tests skip rather than fail.
        if (!test::PdfProbe::toolsAvailable())
            GTEST_SKIP() << "poppler-utils are missing (scripts/setup-deps.sh)";
        // Three songs in this order: Amazing Grace with artist and key, River with key and a
        // comment, and Morning with only chords. The tests pick them by index.
        ids = {
            addSong(u"{title: Amazing Grace}\n{artist: John Newton}\n{key: G}\n"
                    "[G]Amazing [C]grace, how [G]sweet the sound"_s),
            addSong(u"{title: River}\n{key: D}\n{comment: Slowly}\n[D]Down to the [A]river"_s),
            addSong(u"{title: Morning}\n[C]Morning has [F]broken"_s),
        };
    }

    // Opens the preview of `songIds` and waits until it shows.
    SongsPrintPreview *preview(const QList<std::int64_t> &songIds, QFuture<void> &closed)
    {
        // The returned future stays unfinished while the preview is open.
        closed = printSongs(&window, state, songIds);
        SongsPrintPreview *found = nullptr;
        // The lookup is repeated until the preview exists and is visible, not just created.
        test::waitUntil([&] {
            found = window.findChild<SongsPrintPreview *>();
            return found && found->isVisible();
        });
        return found;
    }

    // The text of every page of a PDF, in order.
    QStringList pages(const QByteArray &pdf)
    {
        const test::PdfProbe probe(pdf, dir.path());
        QStringList texts;
        // PdfProbe pages count from 1. Each page's text is simplified so runs of whitespace
        // compare equal.
        for (int page = 1; page <= probe.pageCount(); ++page)
            texts << probe.pageText(page).simplified();
        return texts;
    }

    // What the preview's own printer puts on paper, printed to a PDF file.
    QStringList printedPages(SongsPrintPreview &shown)
    {
        const QString file = dir.filePath(u"printed.pdf"_s);
        // This changes the preview's printer itself, so any later print in the same preview also
        // goes to this file. Each call overwrites printed.pdf.
        shown.printer()->setOutputFormat(QPrinter::PdfFormat);
        shown.printer()->setOutputFileName(file);
        shown.previewWidget()->print();
        return pages(test::readAll(file));
    }

    QList<std::int64_t> ids;
};

TEST_F(PrintSongsTest, PreviewPrintAndSavedPdfHoldTheSamePages)
{
    // A song deleted meanwhile is left out.
    const std::int64_t gone = addSong(u"{title: Gone}\nbye"_s);
    // This song is deleted before the preview opens, so its id is still passed in but only 3 rows
    // remain.
    onSongs([gone](SongsRepository &songs) { songs.deleteMany({ gone }); });

    QFuture<void> closed;
    SongsPrintPreview *shown = preview({ ids.at(0), gone, ids.at(1), ids.at(2) }, closed);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->rows().size(), 3);
    // With several songs the suggested name is generic. With one song it is the title, as
    // River.pdf shows in a later test.
    EXPECT_EQ(shown->suggestedFileName(), u"Songs.pdf"_s);

    // The PDF built straight from the preview's rows is the reference that the preview, the print
    // and the save are each compared with.
    const QStringList expected = pages(buildSongsPdf(shown->rows()));
    ASSERT_EQ(expected.size(), 3);
    // The first page opens with the title, then the artist and key taken from the song's
    // directives.
    EXPECT_TRUE(expected.at(0).startsWith(u"Amazing Grace John Newton Key G"_s))
        << expected.at(0).toStdString();
    EXPECT_TRUE(expected.at(1).startsWith(u"River"_s));
    EXPECT_TRUE(expected.at(2).startsWith(u"Morning"_s));

    EXPECT_EQ(shown->previewWidget()->pageCount(), 3);
    EXPECT_EQ(printedPages(*shown), expected);

    // The save path's folder is created first so the save can write into it.
    const QString saved = dir.filePath(u"out/set.pdf"_s);
    QDir().mkpath(dir.filePath(u"out"_s));
    ModalAnswers::answerNext(ModalQuestion::saveFile, saved);
    // The save is started through the named action, as the preview's toolbar would start it.
    shown->findChild<QAction *>(u"saveAsPdfAction"_s)->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(saved); }));
    EXPECT_EQ(pages(test::readAll(saved)), expected);
    // The confirmation appears on the preview, not on the main window, and names the file with
    // native separators.
    EXPECT_EQ(TransientMessage::of(shown)->text(), u"Saved "_s + QDir::toNativeSeparators(saved));

    shown->reject();
    ASSERT_TRUE(test::waitFor(closed));
}

TEST_F(PrintSongsTest, TheDiagramsChoiceReachesThePreviewThePrintAndTheSavedPdf)
{
    QFuture<void> closed;
    SongsPrintPreview *shown = preview({ ids.at(2) }, closed);
    ASSERT_NE(shown, nullptr);
    auto *choice = test::child<QComboBox>(shown, u"printDiagramsChoice"_s);
    // No diagrams are chosen at first. One Down key in the combo box moves to guitar.
    EXPECT_EQ(shown->diagrams(), std::nullopt);
    const QStringList plain = printedPages(*shown);

    // Chosen with the keyboard, as a user would.
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(shown->diagrams(), Instrument::guitar);
    const QStringList expected
        = pages(buildSongsPdf(shown->rows(), std::nullopt, Instrument::guitar));
    EXPECT_NE(expected, plain);
    // The chord names once over the lyrics, and once more over their diagrams.
    EXPECT_EQ(plain.at(0).split(u' ').count(u"F"_s), 1);
    EXPECT_EQ(expected.at(0).split(u' ').count(u"F"_s), 2) << expected.at(0).toStdString();
    EXPECT_EQ(printedPages(*shown), expected);

    const QString saved = dir.filePath(u"diagrams.pdf"_s);
    ModalAnswers::answerNext(ModalQuestion::saveFile, saved);
    shown->findChild<QAction *>(u"saveAsPdfAction"_s)->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(saved); }));
    EXPECT_EQ(pages(test::readAll(saved)), expected);

    shown->reject();
    ASSERT_TRUE(test::waitFor(closed));
}

TEST_F(PrintSongsTest, LongSongsBreakIntoTheSamePagesInThePreviewThePrintAndThePdf)
{
    // Songs that run over a page, with lines long enough to wrap: where the preview measured
    // text at the screen's resolution, it broke them into other pages than the PDF.
    QList<std::int64_t> longSongs;
    for (int song = 0; song < 4; ++song) {
        QString text = u"{title: Long %1}\n{artist: Band}\n{key: G}\n"_s.arg(song);
        for (int line = 0; line < 45 + 7 * song; ++line) {
            if (line % 9 == 0)
                text += u"\n[Verse %1]\n"_s.arg(line / 9 + 1);
            text += u"[G]Walking down the [D/F#]road with a [Em7]song in my [C]heart and the "
                    u"[Am]morning sun on my [D]face, line %1\n"_s.arg(line);
        }
        longSongs.append(addSong(text));
    }
    // The same checks run once with the printer's default paper and once with Letter set on it.
    for (const bool letterPaper : { false, true }) {
        QFuture<void> closed;
        SongsPrintPreview *shown = preview(longSongs, closed);
        ASSERT_NE(shown, nullptr);
        if (letterPaper) {
            // A printer whose own paper is another one: the songs still print on A4.
            shown->printer()->setPageSize(QPageSize(QPageSize::Letter));
            // The preview is redrawn after the paper change, so its page count reflects the new
            // printer setting.
            shown->previewWidget()->updatePreview();
        }
        const QString saved = dir.filePath(u"long.pdf"_s);
        // Removing the file from the previous round makes the wait below wait for this round's
        // save.
        QFile::remove(saved);
        ModalAnswers::answerNext(ModalQuestion::saveFile, saved);
        shown->saveAsPdf();
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(saved); }));
        const QStringList savedPages = pages(test::readAll(saved));
        // More than 4 pages means at least one of the 4 songs broke across pages.
        EXPECT_GT(savedPages.size(), 4);
        EXPECT_EQ(shown->previewWidget()->pageCount(), savedPages.size()) << letterPaper;
        EXPECT_EQ(printedPages(*shown), savedPages) << letterPaper;
        // Whatever paper the printer was set to, the saved PDF is expected on A4.
        EXPECT_TRUE(test::PdfProbe(test::readAll(saved), dir.path()).pageSize().contains(u"A4"_s));
        shown->reject();
        ASSERT_TRUE(test::waitFor(closed));
    }
}

TEST_F(PrintSongsTest, APdfSavedToAFullDiskSaysSo)
{
    // An 8 KiB file system is too small for the PDF, so the write runs out of space. The test
    // skips where mounting is not allowed.
    test::SmallDisk disk(8 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs the right to mount";
    QFuture<void> closed;
    SongsPrintPreview *shown = preview(ids, closed);
    ASSERT_NE(shown, nullptr);
    ModalAnswers::answerNext(ModalQuestion::saveFile, disk.filePath(u"Songs.pdf"_s));
    shown->saveAsPdf();
    // Saving is asynchronous, so the test waits for the message to show.
    ASSERT_TRUE(test::waitUntil([&] { return TransientMessage::of(shown)->isShowing(); }));
    EXPECT_EQ(TransientMessage::of(shown)->text(), u"Save failed: No space left on device"_s);
    // Hidden entries are counted too, so no partial or temporary file may be left behind.
    EXPECT_TRUE(QDir(disk.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    shown->reject();
    ASSERT_TRUE(test::waitFor(closed));
}

TEST_F(PrintSongsTest, SavingAsPdfCancelledOrIntoAnUnwritablePlaceWritesNothing)
{
    QFuture<void> closed;
    SongsPrintPreview *shown = preview({ ids.at(1) }, closed);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->suggestedFileName(), u"River.pdf"_s);

    // An empty answer cancels the file picker.
    ModalAnswers::answerNext(ModalQuestion::saveFile, QString());
    shown->saveAsPdf();
    // Waiting until the answer has been taken, then running pending events, gives a failure
    // message the chance to appear before checking that none did.
    EXPECT_TRUE(test::waitUntil([] { return ModalAnswers::pending() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(TransientMessage::of(shown)->isShowing());

    // A plain file used as the parent folder makes the target path impossible to create.
    const QString blocker = dir.write(u"blocker"_s, "a file, not a folder");
    ModalAnswers::answerNext(ModalQuestion::saveFile, QString(blocker + u"/River.pdf"_s));
    shown->saveAsPdf();
    ASSERT_TRUE(test::waitUntil([&] { return TransientMessage::of(shown)->isShowing(); }));
    EXPECT_TRUE(TransientMessage::of(shown)->text().startsWith(u"Save failed: "_s));
    EXPECT_FALSE(QFileInfo::exists(blocker + u"/River.pdf"_s));

    shown->reject();
    ASSERT_TRUE(test::waitFor(closed));
}

TEST_F(PrintSongsTest, OnlyDeletedSongsGiveTheOnePageWithNothingToPrint)
{
    // The only song asked for is deleted first. The preview then has no rows and shows a single
    // placeholder page.
    onSongs([this](SongsRepository &songs) { songs.deleteMany({ ids.at(0) }); });
    QFuture<void> closed;
    SongsPrintPreview *shown = preview({ ids.at(0) }, closed);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->rows().isEmpty());
    EXPECT_EQ(shown->previewWidget()->pageCount(), 1);
    EXPECT_EQ(printedPages(*shown), QStringList { u"No songs to print"_s });
    shown->reject();
    ASSERT_TRUE(test::waitFor(closed));
}

} // namespace
} // namespace mirl
