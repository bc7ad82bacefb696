/*
 * Prints songs with buildSongsPdf, setListToPrint and PdfService, then reads the PDF back through
 * test::PdfProbe to get page counts, page text, word boxes and embedded fonts. The assertions use
 * PDF points on an A4 page of 595 by 842 with 40-point margins. Both fixtures skip their tests
 * when the probe's external text tools are missing. The first fixture builds rows straight from
 * ChordPro text; the second goes through a song library and asks PdfService for songs by id.
 */
#include "data/app_database.h"
#include "data/library_fixture.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/pdf_document.h"
#include "exchange/pdf_probe.h"
#include "exchange/pdf_service.h"
#include "exchange/qt_test_printers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Fills only the fields these tests vary and leaves the rest of SongRow at its defaults. Note that
// transpose comes before capo in the argument list.
SongRow songRow(const QString &title, const QString &chordpro, int transpose = 0, int capo = 0,
                bool preferFlats = false)
{
    SongRow row;
    row.title = title;
    row.chordpro = chordpro;
    row.capo = capo;
    row.transpose = transpose;
    row.preferFlats = preferFlats;
    return row;
}

class PdfDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probe shells out to these tools, so without them no assertion could run.
        if (!test::PdfProbe::toolsAvailable())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
    }

    // Prints without a set-list cover. The "%PDF-" check makes a failed build show up before the
    // probe tries to parse the bytes.
    test::PdfProbe print(const QList<SongRow> &rows,
                         std::optional<Instrument> diagrams = std::nullopt)
    {
        const QByteArray pdf = buildSongsPdf(rows, std::nullopt, diagrams);
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        // The probe is created in the fixture's one folder, so a second print in the same test
        // uses that same folder.
        return test::PdfProbe(pdf, m_dir.path());
    }

    // The words printed level with `anchor`, left to right, joined by blanks.
    static QString rowOf(const test::PdfProbe &probe, int page, const QString &anchor)
    {
        // A missing anchor yields an empty string, so the comparison fails with a readable
        // difference rather than a crash.
        const auto found = probe.findWord(page, anchor);
        if (!found)
            return {};
        QList<test::PdfProbe::Word> level;
        for (const auto &word : probe.words(page)) {
            // Grouping by top edge within half a point keeps only words on the anchor's printed
            // line. Chords set above lyrics have a different top, so they are left out.
            if (std::abs(word.box.top() - found->box.top()) < 0.5)
                level.append(word);
        }
        // Sorting by left edge makes the result read in page order, whatever order the probe
        // returns words in.
        std::sort(level.begin(), level.end(),
                  [](const auto &a, const auto &b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const auto &word : level)
            texts << word.text;
        return texts.join(u' ');
    }

    // Holds the files the probes read. It lives as long as one test.
    test::TempDir m_dir;
};

TEST_F(PdfDocument, NothingLeftGivesOneNoticePage)
{
    const test::PdfProbe probe = print({});
    EXPECT_EQ(probe.pageCount(), 1);
    EXPECT_TRUE(probe.pageSize().contains(u"A4"_s)) << probe.pageSize().toStdString();
    EXPECT_EQ(probe.pageText(1).trimmed(), u"No songs to print"_s);
    const auto notice = probe.findWord(1, u"No"_s);
    ASSERT_TRUE(notice);
    // Centred on the page: as far from the left as "print" is from the right, half-way down.
    const auto last = probe.findWord(1, u"print"_s);
    ASSERT_TRUE(last);
    // With a page 595 points wide, the gap left of "No" must match the gap right of "print" to
    // within 2 points.
    EXPECT_NEAR(notice->box.left(), 595.0 - last->box.right(), 2.0);
    // 421 is half of the 842-point page height.
    EXPECT_NEAR(notice->box.center().y(), 421.0, 10.0);
}

TEST_F(PdfDocument, DiagramsOfTheChordsAsPlayedGoUnderTheTitleWhenAsked)
{
    // Capo 2 on a sheet in A: the shapes played are G and C; the sus2 seventh, which the data
    // set lacks, gets a shape built from its tones, so no chord is left without one.
    const SongRow row = songRow(
        u"Shapes"_s, u"{title: Shapes}\n{key: A}\n[A]Walking [D]down [A7sus2]here\n"_s, 0, 2);
    // Each probe reads the one file of the folder: what the plain print-out shows is taken first.
    const test::PdfProbe plain = print({ row });
    EXPECT_FALSE(plain.pageText(1).contains(u"no shape"_s));
    const auto plainLyric = plain.findWord(1, u"Walking"_s);
    ASSERT_TRUE(plainLyric);
    // Same row, now with guitar diagrams, so the lyric position can be compared with the plain
    // print.
    const test::PdfProbe withDiagrams = print({ row }, Instrument::guitar);
    EXPECT_FALSE(withDiagrams.pageText(1).contains(u"no shape"_s));

    const auto keyLine = withDiagrams.findWord(1, u"Key"_s);
    const auto lyric = withDiagrams.findWord(1, u"Walking"_s);
    ASSERT_TRUE(keyLine && lyric);
    // The diagram names stand in one row between the key line and the first lyric line, above
    // the same names set over the lyrics.
    const auto firstName = withDiagrams.findWord(1, u"G7sus2"_s);
    ASSERT_TRUE(firstName);
    EXPECT_GT(firstName->box.top(), keyLine->box.bottom());
    EXPECT_LT(firstName->box.bottom(), lyric->box.top() - 40);
    // Capo 2 lowers A, D and A7sus2 by two semitones, giving the row G C G7sus2.
    EXPECT_EQ(rowOf(withDiagrams, 1, u"G7sus2"_s), u"G C G7sus2"_s);
    // The lyric moves down by more than 40 points compared with the plain print, which is the room
    // the diagram row takes.
    EXPECT_GT(lyric->box.top(), plainLyric->box.top() + 40);
}

TEST_F(PdfDocument, EverySongStartsAtTheTopOfANewPage)
{
    const test::PdfProbe probe = print({
        songRow(u"First Song"_s, u"{title: First Song}\n[G]One line\n"_s),
        songRow(u"Second Song"_s, u"{title: Second Song}\n[C]Another line\n"_s),
        songRow(u"Third Song"_s, u"{title: Third Song}\n[D]Last line\n"_s),
    });
    ASSERT_EQ(probe.pageCount(), 3);
    const QStringList titles { u"First"_s, u"Second"_s, u"Third"_s };
    for (int page = 1; page <= 3; ++page) {
        const auto words = probe.words(page);
        ASSERT_FALSE(words.isEmpty());
        EXPECT_EQ(words.first().text, titles[page - 1]);
        // The title sits in the top-left corner of the 40-point margins.
        EXPECT_NEAR(words.first().box.left(), 40.0, 3.0);
        EXPECT_NEAR(words.first().box.top(), 40.0, 8.0);
    }
}

TEST_F(PdfDocument, ASetListPrintsItsListFirstAndEverySongInTheKeyTheBandPlays)
{
    test::TempDir dir;
    // Gets its own database folder, separate from the fixture's probe folder.
    AppDatabase database(dir.filePath(u"library.sqlite"_s));
    SongsRepository songs(database);
    PlaylistsRepository playlists(database);
    const std::int64_t anna = songs.upsertFromChordPro(u"{title: Anna}\n{key: G}\n[G]Hello\n"_s);
    const std::int64_t blue = songs.upsertFromChordPro(u"{title: Blue}\n{key: D}\n[D]Sky\n"_s);
    songs.setCapo(blue, 3); // the song's own capo, kept where the set list sets none
    const std::int64_t set = playlists.createPlaylist(u"Friday gig"_s);
    playlists.replacePlaylistContents(set, { anna, blue });
    // Anna's set-list entry gets transposition 2, capo 0 and a note. The cover below expects "G →
    // A" and that note for her.
    playlists.setEntryStage(set, anna, { 2, 0, u"start with the chorus"_s });

    const std::optional<SetListPrint> print = setListToPrint(playlists, set);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->cover,
              (SetListCover { u"Friday gig"_s,
                              { { u"Anna"_s, u"G → A"_s, 0, u"start with the chorus"_s },
                                { u"Blue"_s, u"D"_s, 3, QString() } } }));
    EXPECT_EQ(songs.getById(anna)->transpose, 0) << "the song itself is untouched";
    // An id that names no playlist gives no print at all.
    EXPECT_EQ(setListToPrint(playlists, set + 100), std::nullopt);

    // Passing the cover makes page 1 the list, with one page for each song after it: 3 pages in
    // all.
    const test::PdfProbe probe(buildSongsPdf(print->rows, print->cover), m_dir.path());
    ASSERT_EQ(probe.pageCount(), 3);
    EXPECT_EQ(rowOf(probe, 1, u"Anna"_s), u"1 Anna G → A start with the chorus"_s);
    EXPECT_EQ(rowOf(probe, 1, u"Blue"_s), u"2 Blue D capo 3"_s);
    // The chord over "Hello" is moved up to A.
    const auto hello = probe.findWord(2, u"Hello"_s);
    ASSERT_TRUE(hello);
    bool chordAbove = false;
    for (const auto &word : probe.words(2))
        chordAbove = chordAbove
            || (word.text == u"A"_s && word.box.bottom() <= hello->box.top() + 1
                && std::abs(word.box.left() - hello->box.left()) < 2);
    EXPECT_TRUE(chordAbove) << probe.pageText(2).toStdString();
}

TEST_F(PdfDocument, LongSongFlowsOverSeveralPagesAndTheNextStartsFresh)
{
    QString source = u"{title: Long}\n"_s;
    // 80 lines, each with a chord row, are enough to run past two pages.
    for (int i = 1; i <= 80; ++i)
        source += u"[Am]Line number "_s + QString::number(i) + u" of the [G]song\n"_s;
    const test::PdfProbe probe
        = print({ songRow(u"Long"_s, source), songRow(u"Short"_s, u"[C]Short song"_s) });
    const int pages = probe.pageCount();
    ASSERT_GE(pages, 3);
    // The last line of the long song lands on the second-to-last page, and the short song starts
    // the last page.
    EXPECT_TRUE(probe.pageText(pages - 1).contains(u"Line number 80 of the"_s));
    const auto words = probe.words(pages);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.first().text, u"Short"_s);
    // Nothing runs into the bottom margin.
    for (int page = 1; page <= pages; ++page) {
        for (const auto &word : probe.words(page))
            EXPECT_LE(word.box.bottom(), 842.0 - 40.0 + 1.0) << word.text.toStdString();
    }
}

TEST_F(PdfDocument, LineLongerThanAPageGoesOnOverTheNextPage)
{
    // One source line with no breaks, as a sheet whose line ends were lost would be.
    QString line;
    // 1500 words with no line break, so wrapping alone must carry the line across pages.
    for (int i = 1; i <= 1500; ++i)
        line += u"word%1 "_s.arg(i);
    const test::PdfProbe probe = print({ songRow(u"Run-on"_s, line + u"end"_s) });
    ASSERT_GE(probe.pageCount(), 2);
    QStringList printed;
    for (int page = 1; page <= probe.pageCount(); ++page) {
        for (const auto &word : probe.words(page)) {
            EXPECT_LE(word.box.bottom(), 842.0 - 40.0 + 1.0) << word.text.toStdString();
            printed << word.text;
        }
    }
    // Every word, in order, after the title.
    ASSERT_EQ(printed.size(), 1 + 1500 + 1);
    EXPECT_EQ(printed.at(1), u"word1"_s);
    EXPECT_EQ(printed.at(1500), u"word1500"_s);
    EXPECT_EQ(printed.last(), u"end"_s);
}

TEST_F(PdfDocument, SectionLabelsStayOnThePageOfTheirFirstLine)
{
    QString source;
    for (int part = 1; part <= 70; ++part)
        source += u"[Part %1]\n[C]Words of part %1\n[G]More of part %1\n"_s.arg(part);
    const test::PdfProbe probe = print({ songRow(u"Parts"_s, source) });
    ASSERT_GE(probe.pageCount(), 3);
    QStringList pages;
    for (int page = 1; page <= probe.pageCount(); ++page)
        pages << probe.pageText(page);
    // Returns the 0-based page index of the first page holding the text, or −1 when no page holds
    // it.
    const auto pageHolding = [&](const QString &text) {
        for (qsizetype page = 0; page < pages.size(); ++page) {
            if (pages[page].contains(text))
                return page;
        }
        return qsizetype(-1);
    };
    for (int part = 1; part <= 70; ++part) {
        // The trailing newline stops "Part 1" from matching inside "Part 10".
        const qsizetype labelPage = pageHolding(u"Part %1\n"_s.arg(part));
        EXPECT_NE(labelPage, -1) << "part " << part;
        // Matching pages mean no label is left alone at a page bottom with its first line on the
        // next page.
        EXPECT_EQ(labelPage, pageHolding(u"Words of part %1\n"_s.arg(part))) << "part " << part;
    }
}

// The service reads through the repository, so it draws on the library worker's thread.
TEST_F(PdfDocument, BuildsOffTheGuiThread)
{
    QByteArray pdf;
    std::thread worker([&] { pdf = buildSongsPdf({ songRow(u"Worker"_s, u"[G]Far away"_s) }); });
    // Joining before reading pdf makes the worker's write visible to this thread.
    worker.join();
    const test::PdfProbe probe(pdf, m_dir.path());
    EXPECT_EQ(probe.pageCount(), 1);
    EXPECT_TRUE(probe.pageText(1).contains(u"Far away"_s));
}

TEST_F(PdfDocument, ChordsStandAboveTheirSyllables)
{
    const test::PdfProbe probe
        = print({ songRow(u"Song"_s, u"[G]Amazing [D/F#]gr[Em]ace, how [C]sweet"_s) });
    const auto chordG = probe.findWord(1, u"G"_s);
    const auto amazing = probe.findWord(1, u"Amazing"_s);
    const auto chordEm = probe.findWord(1, u"Em"_s);
    const auto sweet = probe.findWord(1, u"sweet"_s);
    ASSERT_TRUE(chordG && amazing && chordEm && sweet);
    // The chord's left edge must match its word's to within 1 point. Its bottom may reach at most
    // 3 points into the lyric's top.
    EXPECT_NEAR(chordG->box.left(), amazing->box.left(), 1.0);
    EXPECT_LT(chordG->box.bottom(), amazing->box.bottom());
    EXPECT_LE(chordG->box.bottom(), amazing->box.top() + 3.0);
    // A chord inside a word stands over the syllable it was written before.
    const auto chordC = probe.findWord(1, u"C"_s);
    ASSERT_TRUE(chordC);
    EXPECT_NEAR(chordC->box.left(), sweet->box.left(), 1.0);
    // Em is written inside "grace", before "ace", so it stands right of where "Amazing" ends.
    EXPECT_GT(chordEm->box.left(), amazing->box.right());
    EXPECT_TRUE(probe.findWord(1, u"D/F#"_s));
}

TEST_F(PdfDocument, ChordsOfALineNeverRunTogether)
{
    const test::PdfProbe probe = print({ songRow(
        u"Song"_s, u"[G Am F]Sing it\nJe suis cou[B7]ci [B]\n[C][G]la [D]\n[E Am E Am]\n"_s) });
    const QString text = probe.pageText(1);
    // Each string is two chords with no space between them, such as from "[G Am F]" or "[C][G]".
    // Finding one would mean the names were printed run together.
    for (const QString &together : { u"GAm"_s, u"AmF"_s, u"B7B"_s, u"CG"_s, u"EAm"_s })
        EXPECT_FALSE(text.contains(together)) << together.toStdString();
    const auto b7 = probe.findWord(1, u"B7"_s);
    const auto b = probe.findWord(1, u"B"_s);
    ASSERT_TRUE(b7 && b);
    // B follows B7 at least 2 points to its right.
    EXPECT_GE(b->box.left(), b7->box.right() + 2);
    EXPECT_EQ(rowOf(probe, 1, u"Am"_s), u"G Am F"_s);
}

TEST_F(PdfDocument, SectionsStayApartAndIndentedLinesLineUp)
{
    const test::PdfProbe probe = print({ songRow(u"Song"_s,
                                                 u"{soc}\n"
                                                 "  [C]Oh carry me home\n"
                                                 "  Carry me over\n"
                                                 "\t[Am]Hold me\n"
                                                 "{eoc}\n"
                                                 "\n"
                                                 "Verse two\n"_s) });
    const auto oh = probe.findWord(1, u"Oh"_s);
    const auto carry = probe.findWord(1, u"Carry"_s);
    const auto hold = probe.findWord(1, u"Hold"_s);
    const auto verse = probe.findWord(1, u"Verse"_s);
    ASSERT_TRUE(oh && carry && hold && verse);
    // Two leading spaces, no indent and a tab all print at the same left edge, within half a
    // point.
    EXPECT_NEAR(carry->box.left(), oh->box.left(), 0.5);
    EXPECT_NEAR(hold->box.left(), oh->box.left(), 0.5);
    // The blank line after the chorus must leave at least 12 points between the sections.
    EXPECT_GE(verse->box.top() - hold->box.bottom(), 12) << "a blank line's space";
}

TEST_F(PdfDocument, LyricMarkupPrintsBoldAndItalicWithoutTags)
{
    const test::PdfProbe probe = print(
        { songRow(u"Song"_s,
                  u"[G]Sing <b>loud</b> and <i>soft</i>\n<span style=\"italic\">Whisper</span> "
                  "<u>this</u>\n{c: <b>Gently</b>}\n"_s) });
    const QString text = probe.pageText(1);
    EXPECT_TRUE(text.contains(u"Sing loud and soft"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Whisper this"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Gently"_s));
    EXPECT_FALSE(text.contains(u'<') || text.contains(u'>')) << text.toStdString();
    // Markup has to change the face rather than just vanish, so an italic font must be among those
    // embedded.
    EXPECT_TRUE(probe.fonts().join(u'\n').contains(u"Italic"_s)) << "the italic face is used";
}

TEST_F(PdfDocument, LongLinesWrapBetweenWordsWithinTheMargins)
{
    const QString source = u"{title: Wide}\n{artist: Someone}\n{key: C}\n[Verse]\n"
                           "[C]When the night has [Am]come and the land is [F]dark and the "
                           "[G]moon is the only [C]light we'll see, no I [Am]won't be afraid, "
                           "oh I [F]won't be a[G]fraid, just as [C]long as you stand by me\n"_s;
    const test::PdfProbe probe = print({ songRow(u"Wide"_s, source) });
    const auto words = probe.words(1);
    for (const auto &word : words) {
        // Each word stays inside the 40-point side margins, allowing half a point.
        EXPECT_GE(word.box.left(), 40.0 - 0.5) << word.text.toStdString();
        EXPECT_LE(word.box.right(), 595.0 - 40.0 + 0.5) << word.text.toStdString();
    }
    const auto first = probe.findWord(1, u"When"_s);
    const auto last = probe.findWord(1, u"me"_s);
    ASSERT_TRUE(first && last);
    // "me" sits below the bottom of "When", so the one source line wrapped.
    EXPECT_GT(last->box.top(), first->box.bottom());
    // The chord inside "afraid" still stands over its syllable after the wrap.
    const auto fraid = probe.findWord(1, u"fraid,"_s);
    QList<test::PdfProbe::Word> chordsG;
    // The source has two [G] chords, on "moon" and in "a[G]fraid". The second is the one checked
    // after the wrap.
    for (const auto &word : words) {
        if (word.text == u"G"_s)
            chordsG << word;
    }
    ASSERT_TRUE(fraid);
    ASSERT_EQ(chordsG.size(), 2);
    EXPECT_NEAR(chordsG.last().box.left(), fraid->box.left(), 1.0);
    EXPECT_LT(chordsG.last().box.bottom(), fraid->box.bottom());
}

TEST_F(PdfDocument, ReadingTranspositionAndCapoShapeChordsAndKeyLine)
{
    const QString source = u"{title: Keys}\n{key: G}\n[G]Hello [C]there [D7]friend\n"_s;
    struct Case
    {
        const char *label;
        int transpose;
        int capo;
        bool preferFlats;
        QStringList chords;
        QString keyLine;
    };
    const QList<Case> cases {
        { "as written", 0, 0, false, { u"G"_s, u"C"_s, u"D7"_s }, u"Key G"_s },
        { "capo cancels transposition",
          2,
          2,
          false,
          { u"G"_s, u"C"_s, u"D7"_s },
          u"Key G · Capo 2"_s },
        { "capo three",
          0,
          3,
          false,
          { u"E"_s, u"A"_s, u"B7"_s },
          u"Key E · Capo 3 · sounds in G"_s },
        { "up one with flats", 1, 0, true, { u"Ab"_s, u"Db"_s, u"Eb7"_s }, u"Key Ab"_s },
        { "up one with sharps", 1, 0, false, { u"G#"_s, u"C#"_s, u"D#7"_s }, u"Key G#"_s },
    };
    for (const Case &c : cases) {
        // Labels any failure with the case it came from.
        SCOPED_TRACE(c.label);
        const test::PdfProbe probe
            = print({ songRow(u"Keys"_s, source, c.transpose, c.capo, c.preferFlats) });
        for (const QString &chord : c.chords)
            EXPECT_TRUE(probe.findWord(1, chord)) << chord.toStdString();
        // contains is a substring test, so text after the expected key line is not checked.
        EXPECT_TRUE(probe.pageText(1).contains(c.keyLine)) << probe.pageText(1).toStdString();
    }
}

TEST_F(PdfDocument, SheetsPrintAsTheirAuthorsWroteThem)
{
    // A capo sheet, stored with its own capo, prints its shapes and what they sound in.
    const QString capoSheet = u"{title: Ice Floe}\n{key: C}\n{capo: 3}\n"
                              u"{define: E7 base-fret 1 frets 0 2 0 1 0 0}\n"
                              u"[C]Out on the [G]ice, [E7]far from the [Am]shore\n"_s;
    // The stored capo matches the sheet's own capo 3, so the chords print as written. The E7 shape
    // comes from the sheet's define line.
    const test::PdfProbe capo = print({ songRow(u"Ice Floe"_s, capoSheet, 0, 3) });
    EXPECT_EQ(rowOf(capo, 1, u"E7"_s), u"C G E7 Am"_s);
    EXPECT_TRUE(capo.pageText(1).contains(u"Key C · Capo 3 · sounds in Eb"_s))
        << capo.pageText(1).toStdString();

    // A flat sheet without a key keeps its flats, whatever the stored preference.
    const QString flatSheet
        = u"{title: Harbour Song}\n[Bb]Ropes and [Eb]sails, the [F]tide is [Gm]high\n"_s;
    // preferFlats is false here, yet the flat chords must print as written.
    const test::PdfProbe flats = print({ songRow(u"Harbour Song"_s, flatSheet, 0, 0, false) });
    EXPECT_EQ(rowOf(flats, 1, u"Bb"_s), u"Bb Eb F Gm"_s);
}

TEST_F(PdfDocument, HeaderShowsArtistAndLeavesOutAnEmptyKeyLine)
{
    const test::PdfProbe probe = print(
        { songRow(u"Row Title"_s, u"{title: Source Title}\n{artist: The Band}\nJust words"_s) });
    const QString text = probe.pageText(1);
    // The header uses the row's title, not the title directive in the source.
    EXPECT_TRUE(text.startsWith(u"Row Title\nThe Band\n"_s)) << text.toStdString();
    // With no key directive there is no key line at all.
    EXPECT_FALSE(text.contains(u"Key"_s));
    EXPECT_FALSE(text.contains(u"Source Title"_s));
}

TEST_F(PdfDocument, InstrumentalLinePrintsChordsAndRepeatsWithoutBars)
{
    const test::PdfProbe probe
        = print({ songRow(u"Intro"_s, u"[G] | [C] | (x2)\n[Am] [F] 3x\n"_s) });
    // One inline row each, in the chord style, with the repeat markers level with the chords.
    EXPECT_EQ(rowOf(probe, 1, u"G"_s), u"G C x2"_s);
    EXPECT_EQ(rowOf(probe, 1, u"Am"_s), u"Am F 3x"_s);
    const QString text = probe.pageText(1);
    EXPECT_FALSE(text.contains(u'|'));
    EXPECT_FALSE(text.contains(u'('));
    const auto chordG = probe.findWord(1, u"G"_s);
    const auto repeat = probe.findWord(1, u"x2"_s);
    ASSERT_TRUE(chordG && repeat);
    // Equal box heights, within 0.1, show the repeat count uses the chord style.
    EXPECT_NEAR(chordG->box.height(), repeat->box.height(), 0.1);
}

TEST_F(PdfDocument, LinesWithoutChordsPrintTheirTextOnly)
{
    const QString source = u"[Verse 1]\n"
                           "[*Softly]Hello [(quiet)]there\n"
                           "e|---0---2---|\n"
                           "{soc}\n"
                           "Sing along\n"
                           "{eoc}\n"
                           "{c: Repeat twice}\n"
                           "{cb: Boxed note}\n"
                           "{ci: Slanted note}\n"_s;
    const test::PdfProbe probe = print({ songRow(u"Plain"_s, source) });
    const QString text = probe.pageText(1);
    // Labels as written, not upper-cased.
    EXPECT_TRUE(text.contains(u"Verse 1\n"_s)) << text.toStdString();
    // The start-of-chorus directive prints the label "Chorus".
    EXPECT_TRUE(text.contains(u"Chorus\n"_s));
    EXPECT_TRUE(text.contains(u"Hello there"_s));
    // Brackets starting with "*" or "(" are not printed as chords above the lyric.
    EXPECT_FALSE(text.contains(u"Softly"_s));
    EXPECT_FALSE(text.contains(u"quiet"_s));
    EXPECT_TRUE(text.contains(u"e|---0---2---|"_s));
    for (const QString &comment : { u"Repeat twice"_s, u"Boxed note"_s, u"Slanted note"_s })
        EXPECT_TRUE(text.contains(comment)) << comment.toStdString();
    // Tablature is set in the monospaced face so its columns line up, the italic comment is
    // printed italic, and every face is embedded.
    const QStringList fonts = probe.fonts();
    EXPECT_FALSE(fonts.isEmpty());
    EXPECT_TRUE(fonts.join(u'\n').contains(u"NotoSansMono"_s));
    EXPECT_TRUE(fonts.join(u'\n').contains(u"Italic"_s));
    for (const QString &font : fonts) {
        EXPECT_TRUE(font.contains(u"NotoSans"_s)) << font.toStdString();
        // Columns end with: embedded, subset, unicode, object number, generation.
        const QStringList cells = font.split(u' ', Qt::SkipEmptyParts);
        // Per the column order above, the fifth cell from the end is the embedded flag.
        EXPECT_EQ(cells.value(cells.size() - 5), u"yes"_s) << font.toStdString();
    }
}

} // namespace
} // namespace mirl

namespace mirl {
namespace {

// Relies on LibraryTest for the songs repository, addSong and the dir folder.
class PdfServiceTest : public test::LibraryTest
{
protected:
    void SetUp() override
    {
        if (!test::PdfProbe::toolsAvailable())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
    }

    // Built from the base class's songs, which exists already because base members are initialised
    // before this member.
    PdfService printer { songs };
};

TEST_F(PdfServiceTest, PrintsTheSongsInTheOrderGivenAndLeavesOutMissingOnes)
{
    const std::int64_t first = addSong(u"First"_s, u"[G]one\n"_s);
    const std::int64_t second = addSong(u"Second"_s, u"[C]two\n"_s);
    songs.setTranspose(second, 2);

    // Id 4242 names no song, so it is skipped. The rest print in the order given, not the order
    // they were added.
    const test::PdfProbe probe(printer.buildPdfForSongs({ second, 4242, first }), dir.path());
    ASSERT_EQ(probe.pageCount(), 2);
    EXPECT_TRUE(probe.pageText(1).startsWith(u"Second\n"_s));
    // The reading transposition stored with the song applies.
    EXPECT_TRUE(probe.findWord(1, u"D"_s));
    EXPECT_TRUE(probe.pageText(2).startsWith(u"First\n"_s));
}

TEST_F(PdfServiceTest, NoSongLeftGivesTheNoticePage)
{
    const std::int64_t gone = addSong(u"Gone"_s);
    songs.deleteMany({ gone });
    // A deleted id leaves nothing to print, giving the same notice page as an empty list.
    const test::PdfProbe probe(printer.buildPdfForSongs({ gone }), dir.path());
    EXPECT_EQ(probe.pageCount(), 1);
    EXPECT_EQ(probe.pageText(1).trimmed(), u"No songs to print"_s);
}

} // namespace
} // namespace mirl
