/*
 * Tests PlainTextChordSheetParser, which turns chords-over-words text into a Song plus an
 * ImportReport counting chord rows, lyric lines and warnings. Local helpers render each line as
 * one compact string ([chord]"text" per fragment, or {style: text} for a comment), so whole
 * sections compare as string lists. Table cases fix how a chord row is spliced into the lyric
 * under it and which lines count as chord rows. Seeded random cases compare the parser with
 * reference::plain on generated rows and on mutated corpus sheets. Further cases cover directives,
 * cleaning of control characters, hostile input and agreement with ChordProParser.
 */
#include "domain/chordpro_parser.h"
#include "domain/plain_text_chord_sheet.h"

#include "reference_plain_text.h"
#include "song_corpus.h"
#include "song_dump.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

using namespace mirl;
using namespace Qt::StringLiterals;

namespace {

// The metadata defaults to empty, so most cases seed none.
PlainTextChordSheet parse(const QString &text, const SongMetadata &meta = {})
{
    return PlainTextChordSheetParser::parse(text, meta);
}

// [Am]"Hello " [G]"there world", or {italic: text} for a comment line.
QString showLine(const SongLine &line)
{
    // A comment line is shown by its style and text, not its fragments. Any style other than plain
    // or italic prints as box.
    if (line.comment()) {
        const QString style = line.style() == CommentStyle::plain ? u"plain"_s
            : line.style() == CommentStyle::italic                ? u"italic"_s
                                                                  : u"box"_s;
        return u'{' + style + u": " + *line.comment() + u'}';
    }
    QStringList parts;
    for (const LineFragment &fragment : line.fragments())
        parts << fragment.toString();
    // Fragments are joined with single spaces, e.g. [Am]"Hello " [G]"there world".
    return parts.join(u' ');
}

QStringList showLines(const SongSection &section)
{
    QStringList out;
    for (const SongLine &line : section.lines())
        out << showLine(line);
    return out;
}

// The one line a two-line sheet (chord row over lyric) turns into.
QString spliced(const QString &row, const QString &lyric)
{
    // EXPECT rather than ASSERT lets a bad case still return and report the line it produced. The
    // pairing contract is one section, one line, one chord row and no warnings.
    const PlainTextChordSheet sheet = parse(row + u'\n' + lyric);
    EXPECT_EQ(sheet.song.sections().size(), 1);
    const SongSection &section = sheet.song.sections().front();
    EXPECT_EQ(section.lines().size(), 1);
    EXPECT_EQ(sheet.report.chordRows, 1);
    EXPECT_TRUE(sheet.report.warnings.isEmpty());
    // The checks above do not stop the function, so front() is only reached when a line exists.
    return section.lines().isEmpty() ? QString() : showLine(section.lines().front());
}

bool readsAsChordRow(const QString &line)
{
    // A lone row still counts in chordRows even though it pairs with nothing, so this tests
    // classification alone.
    return parse(line).report.chordRows == 1;
}

// The chord-row rule written plainly with the converter's own patterns.
bool referenceIsChordRow(const QString &line)
{
    return reference::plain::isChordRow(line);
}

TEST(PlainTextChordSheetTest, EmptyTextGivesOneEmptySectionAndTheSeededMetadata)
{
    const SongMetadata meta = { { u"title"_s, u"From File"_s } };
    // A null string and a text of only line ends and spaces must both give one unlabelled empty
    // section. The seeded metadata must be kept as is, and the report must equal a default one.
    for (const QString &text : { QString(), u"\n\n  \n"_s }) {
        const PlainTextChordSheet sheet = parse(text, meta);
        ASSERT_EQ(sheet.song.sections().size(), 1);
        EXPECT_FALSE(sheet.song.sections().front().label());
        EXPECT_TRUE(sheet.song.sections().front().lines().isEmpty());
        EXPECT_EQ(sheet.song.metadata(), meta);
        EXPECT_TRUE(sheet.song.tags().isEmpty());
        EXPECT_TRUE(sheet.song.otherDirectives().isEmpty());
        EXPECT_EQ(sheet.report, ImportReport());
    }
    // A default report prints all three counts as zero.
    EXPECT_EQ(ImportReport().toString(), u"ImportReport(chordRows=0, lyricLines=0, warnings=0)");
}

struct SpliceCase
{
    const char *name;
    QString row;
    QString lyric;
    QString expected;
};

TEST(PlainTextChordSheetTest, SplicesChordsIntoTheLyricAtTheirColumns)
{
    // Each chord's column cuts the lyric. In "Am    G" G sits at column 6, so "Hello there world"
    // splits into "Hello " and "there world". In the padded case, Am, G and C sit at 0, 8 and 14.
    // "Hi" is padded to 8 columns, G gets the six spaces up to 14, and C gets "".
    const SpliceCase cases[] = {
        { "two chords", u"Am    G"_s, u"Hello there world"_s,
          uR"([Am]"Hello " [G]"there world")"_s },
        { "chord inside a word", u"   C"_s, u"beautiful"_s, uR"("bea" [C]"utiful")"_s },
        { "short lyric is padded", u"Am      G     C"_s, u"Hi"_s,
          uR"([Am]"Hi      " [G]"      " [C]"")"_s },
        { "bar lines stay in the text", u"| Am  | G"_s, u"  one   two"_s,
          uR"("|  " [Am]"one |  " [G]"two")"_s },
        { "repeat mark after the last chord", u"Am  G  x2"_s, u"one two three"_s,
          uR"([Am]"one " [G]"twox2 three")"_s },
        { "chord pair", u"Am-G   C"_s, u"la la la la"_s, uR"([Am]"-" [G]"la la l" [C]"a la")"_s },
        { "slash chords and qualities", u"C/E  Emi7 F#m7b5"_s, u"one  two  three and more"_s,
          uR"([C/E]"one  " [Em7]"two  " [F#m7b5]"three and more")"_s },
        { "lyric spaces survive", u"  D"_s, u"    lead in  "_s, uR"("  " [D]"  lead in  ")"_s },
    };
    for (const SpliceCase &c : cases) {
        // The trace names the failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spliced(c.row, c.lyric), c.expected);
    }
}

struct RowCase
{
    QString line;
    bool chordRow;
};

TEST(PlainTextChordSheetTest, TellsChordRowsFromLyricLines)
{
    // Spacing decides for bare one-letter chords. "A G D" and "A  B" (two of four columns filled)
    // read as lyrics, while "A   B" and "A       D" read as chords. Tab-like, bracketed and
    // label-like lines are never rows.
    const RowCase cases[] = {
        { u"Am (x2)"_s, true },
        { u"G x3"_s, true },
        { u"Am  G  \u00D74"_s, true },
        { u"Am went home"_s, false },
        { u"A G D"_s, false },
        { u"A       D"_s, true },
        { u"A  B"_s, false }, // exactly half filled
        { u"A   B"_s, true },
        { u"Am"_s, true },
        { u"A"_s, true },
        { u"  | Am | G |  "_s, true },
        { u"|Am|G|"_s, true },
        { u"E | A"_s, false },
        { u"Am-G"_s, true },
        { u"Am-G-C"_s, false },
        { u"Bb Eb F"_s, true },
        { u"C\u266F  B\u266Dm7"_s, true },
        { u"C\u00B0 C\u0394 C\u00F8 Am(maj7) Gsus Dmadd9 Emin"_s, true },
        { u"Do Re"_s, false },
        { u"Gods and Dads"_s, false },
        { u"Amx"_s, false },
        { u"| | /"_s, false },
        { u"(x2)"_s, false },
        { u"[Chorus]"_s, false },
        { u"Chorus:"_s, false },
        { u"[Am]"_s, false },
        { u"H7 E"_s, false },
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Both the parser and the reference must give the expected answer, so the table checks the
        // reference too.
        EXPECT_EQ(readsAsChordRow(c.line), c.chordRow);
        EXPECT_EQ(referenceIsChordRow(c.line), c.chordRow);
    }
}

TEST(PlainTextChordSheetTest, ChordRowTestAgreesWithThePatternsOnGeneratedRows)
{
    // The pieces mix real chords, repeat marks, bars, dashes, no-break spaces, fingerings, words
    // and near-misses such as "Cmiin" and "Amx". This lets random rows land on both sides of the
    // rule.
    const QStringList pieces = {
        u"A"_s,       u"Am"_s,      u"G"_s,       u"C/E"_s,     u"Bb"_s,     u"F#m7"_s,
        u"Emi7"_s,    u"x2"_s,      u"3X"_s,      u"\u00D74"_s, u"(x2)"_s,   u"|"_s,
        u"/"_s,       u"Am-G"_s,    u"Am-G-C"_s,  u"D-"_s,      u"went"_s,   u"home"_s,
        u"A-"_s,      u"Cmaj7"_s,   u"Gsus4"_s,   u"Do"_s,      u"Gods"_s,   u"And"_s,
        u"C\u00B0"_s, u"C\u0394"_s, u"C\u00F8"_s, u"E7#9"_s,    u"Cadd9"_s,  u"Bbm(maj7)"_s,
        u"|Am|"_s,    u"E\u266D"_s, u"Cmi"_s,     u"Cmiin"_s,   u"Comit3"_s, u"Cno5"_s,
        u"Calt"_s,    u"CM7"_s,     u"C+"_s,      u"C-7"_s,     u"x"_s,      u"("_s,
        u")"_s,       u"-"_s,       u"C\u00A0"_s, u"\u00A0G"_s, u"Ab/"_s,    u"/D"_s,
        u"N.C."_s,    u"(G)"_s,     u"D(II)"_s,   u"Cma7"_s,    u"x02010"_s, u"riff"_s,
        u"[x]"_s,     u"e|--"_s,    u"E---"_s,
    };
    // A fixed seed makes every run build the same 3000 rows.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(1, 5);
    std::uniform_int_distribution<int> gap(0, 7);
    for (int round = 0; round < 3000; ++round) {
        // A leading gap of 0–7 spaces starts each row, and each of 1–5 pieces is followed by
        // another such gap. A gap of 0 lets pieces touch.
        QString line(gap(random), u' ');
        for (int i = count(random); i > 0; --i)
            line += pieces[pick(random)] + QString(gap(random), u' ');
        SCOPED_TRACE(line.toStdString());
        // ASSERT stops at the first row on which the two disagree, and the trace shows that row.
        ASSERT_EQ(readsAsChordRow(line), referenceIsChordRow(line));
    }
}

TEST(PlainTextChordSheetTest, UnpairedChordRowsStandAloneWithAWarning)
{
    // A row over a blank line, a row over another row, and a row at the end.
    const PlainTextChordSheet sheet = parse(u"Am\n\nG\nC\nhello\nD"_s);
    ASSERT_EQ(sheet.song.sections().size(), 1);
    EXPECT_EQ(showLines(sheet.song.sections().front()),
              (QStringList { uR"([Am]"")"_s, QString(), uR"([G]"")"_s, uR"([C]"hello")"_s,
                             uR"([D]"")"_s }));
    EXPECT_EQ(sheet.report.chordRows, 4);
    EXPECT_EQ(sheet.report.lyricLines, 0);
    EXPECT_EQ(sheet.report.warnings,
              (QStringList { u"Chord row with no paired lyric at line 1"_s,
                             u"Chord row with no paired lyric at line 3"_s,
                             u"Chord row with no paired lyric at line 6"_s }));
    EXPECT_EQ(sheet.report.toString(), u"ImportReport(chordRows=4, lyricLines=0, warnings=3)");
}

TEST(PlainTextChordSheetTest, WarningsNameTheLineOfTheTextAlsoAfterDirectives)
{
    const PlainTextChordSheet sheet = parse(u"{title: Song}\nAm\n{soc}\nwords\nG\n{eoc}\nC\nla"_s);
    EXPECT_EQ(sheet.report.warnings,
              (QStringList { u"Chord row with no paired lyric at line 2"_s,
                             u"Chord row with no paired lyric at line 5"_s }));
    EXPECT_EQ(sheet.report.chordRows, 3);
    EXPECT_EQ(sheet.report.lyricLines, 1);
}

TEST(PlainTextChordSheetTest, LyricLinesKeepTheirWholeUntrimmedText)
{
    // U+180E is white space to the patterns but not to trimming: its line is no blank line
    // here, as in the ChordPro parser.
    const PlainTextChordSheet sheet
        = parse(u"[Chorus]\n  Chorus:  \nAm went home\n\n\nend\n\u180E"_s);
    ASSERT_EQ(sheet.song.sections().size(), 1);
    const SongSection &section = sheet.song.sections().front();
    EXPECT_FALSE(section.label());
    EXPECT_EQ(showLines(section),
              (QStringList { uR"("[Chorus]")"_s, uR"("  Chorus:  ")"_s, uR"("Am went home")"_s,
                             QString(), QString(), uR"("end")"_s, u"\"\u180E\""_s }));
    // A blank line is the shared SongLine::blank() object, not a fresh copy.
    EXPECT_TRUE(section.lines()[3].isSameObject(SongLine::blank()));
    EXPECT_EQ(sheet.report.lyricLines, 5);
}

TEST(PlainTextChordSheetTest, ReadsDirectivesMixedIntoTheText)
{
    // The seeded title is replaced by {t:}, while the seeded artist stays. "{tag: }" adds no tag.
    // {x_source} is in neither the metadata nor otherDirectives, but x_guid is kept. {meta: tag
    // Folk} and {highlight} survive only as their text.
    const SongMetadata meta = { { u"title"_s, u"from file"_s }, { u"artist"_s, u"Someone"_s } };
    const QString text = u"{t: Real Title}\n"
                         "{key: G}\n"
                         "{tag: Live}\n"
                         "{tag: }\n"
                         "{x_source: web}\n"
                         "{x_guid: abc}\n"
                         "{meta: tag Folk}\n"
                         "{highlight: Loud}\n"
                         "G        C\n"
                         "Verse one line\n"
                         "{c: Slowly}\n"
                         "{ci: }\n"
                         "Verse two line\n"
                         "\n"
                         "{soc}\n"
                         "D\n"
                         "Sing it\n"
                         "{eoc}\n"
                         "{start_of_verse: Verse 2}\n"
                         "{cb: Boxed}\n"
                         "{end_of_verse}\n"
                         "{start_of_}\n"
                         "after\n"_s;
    const PlainTextChordSheet sheet = parse(text, meta);
    const Song &song = sheet.song;
    EXPECT_EQ(song.metadata(),
              (SongMetadata { { u"title"_s, u"Real Title"_s },
                              { u"artist"_s, u"Someone"_s },
                              { u"key"_s, u"G"_s },
                              { u"x_guid"_s, u"abc"_s } }));
    EXPECT_EQ(song.tags(), QStringList { u"Live"_s });
    EXPECT_EQ(song.otherDirectives(),
              (QStringList { u"{meta: tag Folk}"_s, u"{highlight: Loud}"_s }));
    // The blank line before {soc} adds no line to the first section. The empty {ci: } adds no
    // comment.
    ASSERT_EQ(song.sections().size(), 4);
    EXPECT_FALSE(song.sections()[0].label());
    // The comment closes the lines before it into the same section, in order.
    EXPECT_EQ(showLines(song.sections()[0]),
              (QStringList { uR"([G]"Verse one" [C]" line")"_s, u"{plain: Slowly}"_s,
                             uR"("Verse two line")"_s }));
    EXPECT_EQ(song.sections()[1].label(), u"Chorus"_s);
    EXPECT_EQ(showLines(song.sections()[1]), QStringList { uR"([D]"Sing it")"_s });
    EXPECT_EQ(song.sections()[2].label(), u"Verse 2"_s);
    EXPECT_EQ(showLines(song.sections()[2]), QStringList { u"{box: Boxed}"_s });
    // {start_of_} labels the last section with an empty string, unlike the first section, which
    // has no label at all.
    EXPECT_EQ(song.sections()[3].label(), QString());
    EXPECT_EQ(showLines(song.sections()[3]), QStringList { uR"("after")"_s });
}

TEST(PlainTextChordSheetTest, DirectivesMeanWhatTheyMeanToTheChordProParser)
{
    // Every directive but {meta: tag X}, which only the ChordPro parser reads as a tag.
    const QString text = u"{t: T}\n{ ARTIST : A }\n{title}\n{tag: a}\n{tag:}\n{x_other: 1}\n"
                         "{x_guid: g}\n{highlight: h}\n{meta: artist X}\n{key: G}\n"
                         "{c: note}\n{c:}\n{ci: it}\n{cb: box}\n{start_of_\u00DFolo}\n"
                         "{eoc}\n{sob}\n{start_of_verse: Two}\n{start_of_}\n{end_of_x}\n"_s;
    const Song plain = parse(text).song;
    const Song chordPro = ChordProParser::parse(text);
    EXPECT_EQ(mirl::testing::dump(plain), mirl::testing::dump(chordPro));
    ASSERT_EQ(plain.sections().size(), 5);
    // The label's first letter is upper-cased, and "ß" becomes "SS", giving "SSolo".
    EXPECT_EQ(plain.sections()[1].label(), u"SSolo"_s);
}

TEST(PlainTextChordSheetTest, ALabelledSectionWithoutLinesIsKept)
{
    // A labelled section is kept even with no lines. The blank line inside {sov}…{eov} gives no
    // line, and no unlabelled section appears around them.
    const PlainTextChordSheet sheet = parse(u"{sov}\n\n{eov}\n{soc}\n{eoc}"_s);
    ASSERT_EQ(sheet.song.sections().size(), 2);
    EXPECT_EQ(sheet.song.sections()[0].label(), u"Verse"_s);
    EXPECT_EQ(sheet.song.sections()[1].label(), u"Chorus"_s);
    EXPECT_TRUE(sheet.song.sections()[0].lines().isEmpty());
}

TEST(PlainTextChordSheetTest, CleansLineEndsTabsAndControlCharacters)
{
    // Byte-order mark, CR LF and lone CR; a tab is four columns; a form feed and a NUL vanish.
    const QString text = u"\uFEFF\tG\r\nHe\fllo\0 world\rAm\tC\r\n\tla la"_s;
    const PlainTextChordSheet sheet = parse(text);
    ASSERT_EQ(sheet.song.sections().size(), 1);
    EXPECT_EQ(showLines(sheet.song.sections().front()),
              (QStringList { uR"("Hell" [G]"o world")"_s, uR"([Am]"    la" [C]" la")"_s }));
    EXPECT_TRUE(sheet.report.warnings.isEmpty());
}

TEST(PlainTextChordSheetTest, AnyTextGivesASong)
{
    // The hostile text mixes lone surrogates, control characters and broken directives. It also
    // holds runs of 5000 brackets and 3000 bars, a row of 20 000 chords over a lyric of 2^20
    // letters, and a G after 2^20 spaces.
    QString hostile;
    hostile += QChar(0xD800); // lone high surrogate
    hostile += u"Am\n"_s;
    hostile += QChar(0xDC00); // lone low surrogate
    hostile += u"\0\x01{}{:}{\n"_s;
    hostile += QString(5000, u'[') + QString(5000, u']') + u'\n';
    hostile += QString(3000, u'|') + u'\n';
    hostile += u"x\n"_s;
    QString chords;
    for (int i = 0; i < 20000; ++i)
        chords += u"Am  "_s;
    hostile += chords + u'\n' + QString(1 << 20, u'a') + u'\n';
    hostile += QString(1 << 20, u' ') + u"G\n"_s;
    const PlainTextChordSheet sheet = parse(hostile);
    ASSERT_FALSE(sheet.song.sections().isEmpty());
    // Only the long chord row and the far-right G count as rows.
    EXPECT_EQ(sheet.report.chordRows, 2);
    // The 20 000 chords are spliced over the long lyric at their columns.
    const QList<SongLine> &lines = sheet.song.sections().front().lines();
    // The line with the most fragments is the spliced long lyric.
    const auto longest = std::max_element(lines.begin(), lines.end(), [](auto &a, auto &b) {
        return a.fragments().size() < b.fragments().size();
    });
    ASSERT_NE(longest, lines.end());
    EXPECT_EQ(longest->fragments().size(), 20000);
    // Chords sit every 4 columns, so the last one starts at 4 × 19 999 and takes the rest of the
    // 2^20 letters.
    EXPECT_EQ(longest->fragments().back().text().size(), (1 << 20) - 4 * 19999);
}

} // namespace

namespace {

// Chords are collected in reading order across all sections. Fragments without a chord are
// skipped.
QStringList chordsOf(const Song &song)
{
    QStringList chords;
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            for (const LineFragment &fragment : line.fragments()) {
                if (fragment.chord())
                    chords << fragment.chord()->render();
            }
        }
    }
    return chords;
}

TEST(PlainTextChordSheetTest, CorpusSheetsGiveTheChordsOfTheirChordProVersions)
{
    for (int index = 0; index < 40; ++index) {
        SCOPED_TRACE(index);
        // For each of 40 corpus songs, the plain-text form and the ChordPro form must yield the
        // same chord sequence. Requiring both rows and lyric lines keeps a sheet that lost every
        // pair from passing by accident.
        const PlainTextChordSheet sheet = parse(bench::plainTextSong(index));
        const Song chordPro = ChordProParser::parse(bench::chordProSong(index));
        EXPECT_GT(sheet.report.chordRows, 0);
        EXPECT_GT(sheet.report.lyricLines, 0);
        EXPECT_EQ(chordsOf(sheet.song), chordsOf(chordPro));
    }
}

} // namespace

namespace {

std::string describe(const PlainTextChordSheet &sheet)
{
    // The dump, the report and the warnings are joined into one string, so one comparison covers
    // them all and prints them on failure.
    return mirl::testing::dump(sheet.song) + "\n" + sheet.report.toString().toStdString() + "\n"
        + sheet.report.warnings.join(u'\n').toStdString();
}

// Corpus sheets, then the same sheets with seeded insertions of line ends, control
// characters, stray surrogates, directives, marks and chords.
TEST(PlainTextChordSheetTest, AgreesWithTheLiteralReferenceOnCorpusAndMutatedSheets)
{
    // The insertions target line ends, control characters, surrogates, directive fragments,
    // chord-row tokens, label lookalikes, no-break spaces and trimming edge cases.
    const QStringList insertions = {
        u"\t"_s,
        u"\r"_s,
        u"\r\n"_s,
        u"\n"_s,
        u"\x01"_s,
        u"\f"_s,
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)),
        u"{"_s,
        u"}"_s,
        u":"_s,
        u"\n{c: note}\n"_s,
        u"\n{soc}\n"_s,
        u"\n{eoc}\n"_s,
        u"\n{title: X}\n"_s,
        u"\n{x_a: 1}\n"_s,
        u"\n{ Start_Of_Verse }\n"_s,
        u"|"_s,
        u"(x2)"_s,
        u" x2 "_s,
        u"Am"_s,
        u" G/B "_s,
        u"-"_s,
        u"    "_s,
        u"Chorus:"_s,
        u"["_s,
        u"]"_s,
        u"\uFEFF"_s,
        u"\u00A0"_s,
        u" Am-G "_s,
        u"C\u266F"_s,
        u"\n\n"_s,
        u"\nA       D\n"_s,
        u"\u180E"_s, // white space to the patterns, not to trimming
        u"\n{start_of_\u00DFe}\n"_s, // a first letter that upper-cases to two
        u"\n{c:   }\n"_s,
    };
    // A fixed seed keeps the mutated sheets the same from run to run.
    std::mt19937 random(1216);
    std::uniform_int_distribution<qsizetype> pick(0, insertions.size() - 1);
    std::uniform_int_distribution<int> edits(1, 12);
    for (int index = 0; index < 60; ++index) {
        QString text = bench::plainTextSong(index, 7);
        // Sheets 0–19 are compared unchanged. Each later sheet gets 1–12 insertions, each placed
        // anywhere from the start to the end.
        if (index >= 20) {
            for (int e = edits(random); e > 0; --e) {
                // The range is rebuilt for each edit because every insertion lengthens the text.
                std::uniform_int_distribution<qsizetype> at(0, text.size());
                text.insert(at(random), insertions[pick(random)]);
            }
        }
        SCOPED_TRACE(index);
        const SongMetadata meta = { { u"title"_s, u"file"_s } };
        // Parser and reference get the same seeded title, so metadata handling is compared too.
        ASSERT_EQ(describe(parse(text, meta)), describe(reference::plain::parse(text, meta)));
    }
}

} // namespace
