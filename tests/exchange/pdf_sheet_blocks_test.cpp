/*
 * Prints one-song sheets through buildSongsPdf and reads them back with PdfProbe to check how tab
 * blocks, grids, chorus recall, chord-widened words, header and comment directives, and page
 * breaks come out. Each test writes ChordPro text and prints it into the fixture's temporary
 * folder. It then checks fonts, page counts, page text or word boxes measured in points.
 */
#include "data/records.h"
#include "exchange/pdf_document.h"
#include "exchange/pdf_probe.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The format's blocks as printed: tabs, grids, choruses and their recall, read back from the
// PDF the way a viewer shows it.
class PdfSheetBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp stops every test of the suite before its body runs when the tools are
        // missing.
        if (!test::PdfProbe::toolsAvailable())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
    }

    // The transpose is set on the row, so printed chords are shifted by it: with 2, Am prints as
    // Bm and E as F#.
    test::PdfProbe print(const QString &chordpro, int transpose = 0)
    {
        SongRow row;
        row.title = u"Morning Ferry"_s;
        row.chordpro = chordpro;
        row.transpose = transpose;
        // Each probe writes probe.pdf into the same folder, so a second print in one test replaces
        // the first file.
        return test::PdfProbe(buildSongsPdf({ row }), m_dir.path());
    }

    test::TempDir m_dir;
};

TEST_F(PdfSheetBlocks, TabBlockPrintsMonospacedWithItsSpaces)
{
    const test::PdfProbe probe = print(u"{sot}\n"
                                       "Intro: E---2---\n"
                                       "e|---0---|\n"
                                       "   (repeat)\n"
                                       "{eot}\n"_s);
    // The tab block must use the monospaced Noto face, which pdffonts lists by name.
    EXPECT_TRUE(probe.fonts().join(u'\n').contains(u"NotoSansMono"_s))
        << probe.fonts().join(u'\n').toStdString();
    const auto intro = probe.findWord(1, u"Intro:"_s);
    const auto bar = probe.findWord(1, u"e|---0---|"_s);
    const auto repeat = probe.findWord(1, u"(repeat)"_s);
    ASSERT_TRUE(intro && bar && repeat);
    // Both lines start at the block's left margin, so their first words share a left edge.
    EXPECT_NEAR(intro->box.left(), bar->box.left(), 0.5) << "one left edge";
    // Three spaces of a monospaced font stand in front of "(repeat)".
    const qreal cell = bar->box.width() / 10;
    EXPECT_NEAR(repeat->box.left() - bar->box.left(), 3 * cell, 0.5);
}

TEST_F(PdfSheetBlocks, TabBlockIsNeverSplitAcrossPages)
{
    QString sheet;
    // Fifty-two lines of plain text come before the tab block. The test expects two pages, with
    // the whole six-line block starting on page 2.
    for (int i = 0; i < 52; ++i)
        sheet += u"Line %1 of words\n"_s.arg(i);
    sheet += u"{sot}\n"_s;
    for (const char *string : { "e", "B", "G", "D", "A", "E" })
        sheet += QString::fromLatin1(string) + u"|-----0-----|\n"_s;
    sheet += u"{eot}\n"_s;
    const test::PdfProbe probe = print(sheet);
    ASSERT_EQ(probe.pageCount(), 2);
    const QString second = probe.pageText(2);
    // Both the first string (e) and the last string (E) are on page 2, so no line of the block
    // stayed on page 1.
    EXPECT_TRUE(second.contains(u"e|-----0-----|"_s)) << second.toStdString();
    EXPECT_TRUE(second.contains(u"E|-----0-----|"_s));
}

TEST_F(PdfSheetBlocks, GridPrintsItsChordsInTheKeyPlayedAndLinedUp)
{
    // The grid's shape argument "1+4x2+4" must not be printed. With a transpose of 2, Am, C, Dm7
    // and E print as Bm, D, Em7 and F#.
    const test::PdfProbe probe = print(u"{start_of_grid: 1+4x2+4}\n"
                                       "A || Am . . . | C . . . ||\n"
                                       "  || Dm7 . . . | E . . . || x2\n"
                                       "{end_of_grid}\n"_s,
                                       2);
    const QString text = probe.pageText(1);
    EXPECT_FALSE(text.contains(u"4x2"_s));
    const auto bm = probe.findWord(1, u"Bm"_s);
    const auto em7 = probe.findWord(1, u"Em7"_s);
    const auto d = probe.findWord(1, u"D"_s);
    const auto fSharp = probe.findWord(1, u"F#"_s);
    ASSERT_TRUE(bm && em7 && d && fSharp) << text.toStdString();
    // Bm and Em7 each open the first bar of their row, and D and F# open the second, so matching
    // cells share a left edge.
    EXPECT_NEAR(bm->box.left(), em7->box.left(), 0.5);
    EXPECT_NEAR(d->box.left(), fSharp->box.left(), 0.5);
    // Only the transposed chords are printed, so the chord as written, Am, must be absent.
    EXPECT_FALSE(probe.findWord(1, u"Am"_s));
}

TEST_F(PdfSheetBlocks, ChorusIsRecalledWhereTheSheetAsks)
{
    // The chorus is defined once between {soc} and {eoc} and recalled by {chorus} after the second
    // verse. The chord [C] is printed above the lyric, so the lyric reads "Row on, row on" in the
    // text.
    const test::PdfProbe probe = print(u"{soc}\nRow [C]on, row on\n{eoc}\n"
                                       "[Verse 2]\nThe tide is low\n"
                                       "{chorus}\n"_s);
    const QString text = probe.pageText(1);
    // Two copies: the chorus where it is defined and the recalled one.
    EXPECT_EQ(text.count(u"Row on, row on"_s), 2) << text.toStdString();
    // The recalled copy, the last "Row on", must come after the verse's line.
    EXPECT_LT(text.indexOf(u"The tide"_s), text.lastIndexOf(u"Row on"_s));
}

TEST_F(PdfSheetBlocks, AWordWidenedForItsChordsStaysOneWord)
{
    // The syllable "l" carries two chords, and these are wider than the letter. The word is spread
    // out and a hyphen fills the gap before "ong".
    const test::PdfProbe probe = print(u"are [Dsus4]l[Gmaj7]ong asleep\n"_s);
    // The hyphen stands in the gap the chords opened between "l" and "ong".
    std::optional<test::PdfProbe::Word> l, hyphen, ong;
    // pdftotext may report the pieces as separate words or joined ("l-", "-ong", "l-ong"), so each
    // variant is accepted. A joined word can fill several of the three slots at once.
    for (const auto &word : probe.words(1)) {
        if (word.text == u"l"_s || word.text.startsWith(u"l-"_s))
            l = word;
        if (word.text.contains(u'-'))
            hyphen = word;
        if (word.text == u"ong"_s || word.text.endsWith(u"-ong"_s))
            ong = word;
    }
    ASSERT_TRUE(l && hyphen && ong) << probe.pageText(1).toStdString();
    // The hyphen must lie within the span from the start of "l" to the end of "ong".
    EXPECT_LE(l->box.left(), hyphen->box.left());
    EXPECT_GE(ong->box.right(), hyphen->box.right());
    // Equal tops mean the widened word stayed on one line.
    EXPECT_NEAR(l->box.top(), ong->box.top(), 0.5);
}

TEST_F(PdfSheetBlocks, HeaderEchoRepeatAndCommentsPrintAsMeant)
{
    // Subtitle and composer join into one header line. The guitar comment's chords are transposed
    // by 2 (Am F becomes Bm G). {ci} prints an italic comment, the echo prints in parentheses, and
    // the ABC block is replaced by a notice.
    const test::PdfProbe probe = print(u"{subtitle: The Harbour Band}\n{composer: Ann Reed}\n"
                                       "{guitar_comment: Intro: [Am F]}\n"
                                       "{ci: Gently}\n"
                                       "The nets are drying {echo: drying}\n"
                                       "{start_of_abc}\nX:1\n{end_of_abc}\n"_s,
                                       2);
    const QString text = probe.pageText(1);
    EXPECT_TRUE(text.contains(u"The Harbour Band \u00B7 Music: Ann Reed"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Intro: Bm G"_s)) << "the comment's chords move with the song";
    EXPECT_TRUE(text.contains(u"(drying)"_s));
    EXPECT_FALSE(text.contains(u"{echo"_s));
    EXPECT_TRUE(text.contains(u"Music notation (ABC) is not shown"_s));
    EXPECT_FALSE(text.contains(u"X:1"_s));
    EXPECT_TRUE(probe.fonts().join(u'\n').contains(u"Italic"_s)) << "italic comments print italic";
}

TEST_F(PdfSheetBlocks, NewPageAndColumnBreakStartANewPage)
{
    // On this print, {column_break} starts a new page just as {new_page} does, which gives three
    // pages.
    const test::PdfProbe probe
        = print(u"First page\n{new_page}\nSecond page\n{column_break}\nThird page\n"_s);
    ASSERT_EQ(probe.pageCount(), 3);
    EXPECT_TRUE(probe.pageText(2).contains(u"Second page"_s));
    EXPECT_TRUE(probe.pageText(3).contains(u"Third page"_s));
}

} // namespace
} // namespace mirl
