// Small sheets written the way people write them in song books and text files found in the
// wild: the readers must give what the author meant, and writing and transposing must keep it.

#include "domain/chordpro_parser.h"
#include "domain/chordpro_transpose.h"
#include "domain/chordpro_writer.h"
#include "domain/line_layout.h"
#include "domain/plain_text_chord_sheet.h"

#include "song_dump.h"

#include <gtest/gtest.h>

using namespace mirl;
using namespace Qt::StringLiterals;

namespace {

// [Am]"Hello " {N.C.}"there", or {c: text} for a comment line.
QString show(const SongLine &line)
{
    if (line.comment())
        return u"{c: "_s + *line.comment() + u'}';
    QStringList parts;
    for (const LineFragment &fragment : line.fragments()) {
        QString head;
        if (fragment.chord())
            head = u'[' + fragment.chord()->render() + u']';
        else if (fragment.annotation())
            head = u'{' + *fragment.annotation() + u'}';
        parts << head + u'"' + fragment.text() + u'"';
    }
    return parts.join(u' ');
}

// "label: line | line | ..." per section.
QStringList show(const Song &song)
{
    QStringList out;
    for (const SongSection &section : song.sections()) {
        QStringList lines;
        for (const SongLine &line : section.lines())
            lines << show(line);
        out << section.label().value_or(u"-"_s) + u": " + lines.join(u" | ");
    }
    return out;
}

QString lyricText(const Song &song)
{
    QStringList lines;
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            QString text;
            for (const LineFragment &fragment : line.fragments())
                text += fragment.text();
            lines << text;
        }
    }
    return lines.join(u'\n');
}

// ---- ChordPro song book sheets ----------------------------------------------------------

const QString songBookSheet = uR"(# Song book 2019, page 14
# typed from the old hymnal
{title: River Road}
{artist: The Lanterns}
{key: G}

{start_of_verse label="Verse One"}
[G]Down by the [C]river road
[*Softly]
[G D Em C]
[Am F]Walking [F#7sus2]slow
[F#7sus2]
{end_of_verse}

{sov: label="Verse Two"}
[N.C.]Stop, [x]hold [|]on [/]now
I [am]know the [G]way [/F#]down to [Em]you
{eov}

{start_of_chorus label='Refrain: last time'}
[C]Sing it [G/B]out
{end_of_chorus}
)"_s;

TEST(RealWorldSheetsTest, ChordProSongBookReadsAsTheAuthorMeantIt)
{
    const Song song = ChordProParser::parse(songBookSheet);
    EXPECT_EQ(song.title(), u"River Road"_s);
    // Lines starting with "#" are comments of the format, not lyrics; section labels come
    // from the label attribute as written; rows of chords, chords with unusual qualities and
    // lone annotations are lines, never labels; marks that are no chords stay visible.
    EXPECT_EQ(show(song),
              (QStringList {
                  u"Verse One: [G]\"Down by the \" [C]\"river road\" | {Softly}\"\" | [G]\"\" "
                  u"[D]\"\" [Em]\"\" [C]\"\" | [Am]\"\" [F]\"Walking \" [F#7sus2]\"slow\" | "
                  u"[F#7sus2]\"\""_s,
                  u"Verse Two: {N.C.}\"Stop, \" {x}\"hold \" {|}\"on \" {/}\"now\" | \"I \" "
                  u"{am}\"know the \" [G]\"way \" {/F#}\"down to \" [Em]\"you\""_s,
                  u"Refrain: last time: [C]\"Sing it \" [G/B]\"out\""_s,
              }));
    EXPECT_FALSE(lyricText(song).contains(u"Song book"_s));
    // A row of chords alone on a line is drawn as a row of chords.
    EXPECT_TRUE(looksInstrumental(song.sections()[0].lines()[2]));
}

TEST(RealWorldSheetsTest, TransposingASongBookMovesEveryChordAndNothingElse)
{
    const QString moved = transposeChordPro(songBookSheet, 2, Accidental::sharp);
    // Comments of the format, labels and marks stay byte for byte; each chord of a row moves;
    // a bass-only note moves as a bass.
    EXPECT_TRUE(moved.startsWith(u"# Song book 2019, page 14\n# typed from the old hymnal\n"_s));
    EXPECT_TRUE(moved.contains(u"{key: A}"_s));
    EXPECT_TRUE(moved.contains(u"\n[A E F#m D]\n"_s));
    EXPECT_TRUE(moved.contains(u"[Bm G]Walking [G#7sus2]slow\n[G#7sus2]\n"_s));
    EXPECT_TRUE(moved.contains(u"[N.C.]Stop, [x]hold [|]on [/]now\n"_s));
    EXPECT_TRUE(moved.contains(u"I [am]know the [A]way [/G#]down to [F#m]you"_s));
    EXPECT_TRUE(moved.contains(u"{start_of_chorus label='Refrain: last time'}"_s));
    // Reading the moved source equals moving the read song.
    EXPECT_EQ(show(ChordProParser::parse(moved)),
              show(ChordProParser::parse(songBookSheet).transpose(2)));
}

TEST(RealWorldSheetsTest, OldMacLineEndsTransposeLikeAnyOther)
{
    const QString lf = u"{title: Tide}\n{key: D}\n[D]Morning [A/C#]tide\n[Bm]\n"_s;
    QString cr = lf;
    cr.replace(u'\n', u'\r');
    const QString moved = transposeChordPro(cr, 3, Accidental::flat);
    QString expected = transposeChordPro(lf, 3, Accidental::flat);
    EXPECT_EQ(expected, u"{title: Tide}\n{key: F}\n[F]Morning [C/E]tide\n[Dm]\n"_s);
    expected.replace(u'\n', u'\r');
    EXPECT_EQ(moved, expected);
    // Mixed line ends are kept as they stand.
    EXPECT_EQ(transposeChordPro(u"[C]a\r\n[D]b\r[E]c\n"_s, 1, Accidental::sharp),
              u"[C#]a\r\n[D#]b\r[F]c\n"_s);
}

TEST(RealWorldSheetsTest, SectionAttributesOfEveryKind)
{
    struct Case
    {
        QString directive;
        QString label;
    };
    const Case cases[] = {
        { u"{start_of_verse label=\"Verse One\"}"_s, u"Verse One"_s },
        { u"{sov: label=\"Verse One\"}"_s, u"Verse One"_s },
        { u"{start_of_chorus label='Last Chorus'}"_s, u"Last Chorus"_s },
        { u"{soc label=\"Chorus: Coda\"}"_s, u"Chorus: Coda"_s },
        { u"{start_of_bridge label=Bridge2}"_s, u"Bridge2"_s },
        { u"{start_of_grid shape=\"1+4x2\"}"_s, u"Grid"_s },
        { u"{start_of_verse: Verse One}"_s, u"Verse One"_s },
        // An attribute list that does not close is the label as written.
        { u"{start_of_verse label=\"Verse One}"_s, u"label=\"Verse One"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directive.toStdString());
        const Song song = ChordProParser::parse(c.directive + u"\n[C]la\n"_s);
        ASSERT_EQ(song.sections().size(), 1);
        EXPECT_EQ(song.sections()[0].label(), c.label);
        const Song plain
            = PlainTextChordSheetParser::parse(QString(c.directive + u"\nla\n"_s)).song;
        EXPECT_EQ(plain.sections()[0].label(), c.label);
    }
}

// ---- Chords-over-words text files ----------------------------------------------------------

// The line a chord row over a lyric turns into.
QString spliced(const QString &row, const QString &lyric)
{
    const PlainTextChordSheet sheet
        = PlainTextChordSheetParser::parse(QString(row + u'\n' + lyric));
    EXPECT_EQ(sheet.report.chordRows, 1);
    EXPECT_TRUE(sheet.report.warnings.isEmpty()) << row.toStdString();
    const QList<SongLine> &lines = sheet.song.sections().front().lines();
    EXPECT_EQ(lines.size(), 1);
    return lines.isEmpty() ? QString() : show(lines.front());
}

const QString tabSheet = uR"(Intro riff
e|---0---2---3---|
B|---1---3---3---|
E---------0---2---3---
Am                G
e|-------0-------|
Am7  x02010
Cm6  x3554x

C7   D
C    G
Oh the road is long
)"_s;

TEST(RealWorldSheetsTest, TabsAndFingeringsStayAsWrittenAndChordRowsStayChords)
{
    const PlainTextChordSheet sheet = PlainTextChordSheetParser::parse(tabSheet);
    const QList<SongLine> &lines = sheet.song.sections().front().lines();
    ASSERT_EQ(lines.size(), 11);
    // Tab lines are never chord rows (with a bar or without), and a chord row over a tab
    // line stands alone: the tab stays a tab.
    for (int i : { 1, 2, 3, 5 }) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(isTabLine(lines[i]));
    }
    EXPECT_EQ(show(lines[4]), u"[Am]\"                  \" [G]\"\""_s);
    // Fingering rows stay plain lines.
    EXPECT_EQ(show(lines[6]), u"\"Am7  x02010\""_s);
    EXPECT_EQ(show(lines[7]), u"\"Cm6  x3554x\""_s);
    // Two chord rows in a row stay two chord lines; the second pairs with the lyric.
    EXPECT_EQ(show(lines[9]), u"[C7]\"     \" [D]\"\""_s);
    EXPECT_EQ(show(lines[10]), u"[C]\"Oh th\" [G]\"e road is long\""_s);
    EXPECT_EQ(sheet.report.chordRows, 3);
    EXPECT_EQ(sheet.report.warnings,
              (QStringList { u"Chord row with no paired lyric at line 5"_s,
                             u"Chord row with no paired lyric at line 10"_s }));
}

TEST(RealWorldSheetsTest, CommonWaysOfWritingChordsKeepTheRowAChordRow)
{
    struct Case
    {
        QString row;
        QString lyric;
        QString line;
    };
    const Case cases[] = {
        { u"Cma7      Fmaj7   GM7"_s, u"Over the water blue"_s,
          u"[Cma7]\"Over the w\" [Fmaj7]\"ater blu\" [Gmaj7]\"e\""_s },
        { u"N.C.      G"_s, u"Stop right there"_s, u"{N.C.}\"Stop right\" [G]\" there\""_s },
        { u"x    D"_s, u"Hey, you now"_s, u"{x}\"Hey, \" [D]\"you now\""_s },
        { u"C    (G)   Am"_s, u"Softly the rain"_s,
          u"[C]\"Softl\" {(G)}\"y the \" [Am]\"rain\""_s },
        { u"C    /B    Am"_s, u"Walking down low"_s,
          u"[C]\"Walki\" {/B}\"ng dow\" [Am]\"n low\""_s },
        { u"D(II)     A"_s, u"High on a hill"_s, u"[D(II)]\"High on a \" [A]\"hill\""_s },
        // An unknown token among chords: shown as an annotation, the row stays chords.
        { u"G    C    riff   D"_s, u"All the night long"_s,
          u"[G]\"All t\" [C]\"he ni\" {riff}\"ght lon\" [D]\"g\""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        EXPECT_EQ(spliced(c.row, c.lyric).toStdString(), c.line.toStdString());
    }
    // Words with a chord-like word or two stay lyrics.
    for (const QString &lyric : { u"Am I the one"_s, u"A Cab"_s, u"Am riff"_s }) {
        SCOPED_TRACE(lyric.toStdString());
        EXPECT_EQ(PlainTextChordSheetParser::parse(lyric).report.chordRows, 0);
    }
}

TEST(RealWorldSheetsTest, RepeatMarksNeverLandInsideAWord)
{
    struct Case
    {
        QString row;
        QString lyric;
        QString line;
    };
    const Case cases[] = {
        // Inside "forever": after the word.
        { u"G              (x2)"_s, u"Stay with me forever now"_s,
          u"[G]\"Stay with me forever (x2) now\""_s },
        { u"G          C       x3"_s, u"Take it to the river"_s,
          u"[G]\"Take it to \" [C]\"the river x3\""_s },
        // A chord follows within the word: to the end of the line.
        { u"G       x2 D"_s, u"Stay forevermore"_s, u"[G]\"Stay foreve\" [D]\"rmore x2\""_s },
        // At a word boundary or past the lyric: where it stands.
        { u"G      (x2)"_s, u"Stay  now"_s, u"[G]\"Stay  now (x2)\""_s },
        { u"G     (x2)"_s, u"Stay  now"_s, u"[G]\"Stay  (x2)now\""_s },
        { u"G           (x2)"_s, u"Stay"_s, u"[G]\"Stay        (x2)\""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        EXPECT_EQ(spliced(c.row, c.lyric).toStdString(), c.line.toStdString());
    }
}

TEST(RealWorldSheetsTest, CutsNeverSplitACharacter)
{
    struct Case
    {
        QString row;
        QString lyric;
        QString line;
    };
    // Am at 0 and G at 3: column 3 falls inside the second emoji (code units 2 and 3).
    const QString emoji = u"\U0001F3B8\U0001F3B6"_s;
    const Case cases[] = {
        { u"Am G"_s, emoji, u"[Am]\"\U0001F3B8\" [G]\"\U0001F3B6\""_s },
        // A rare CJK character outside the basic plane.
        { u"C    G"_s, u"\U00020BB7\U00020BB7\U00020BB7"_s,
          u"[C]\"\U00020BB7\U00020BB7\" [G]\"\U00020BB7\""_s },
        // e followed by a combining acute: the cut moves before the e.
        { u"C   G"_s, u"Cafe\u0301 ole"_s, u"[C]\"Caf\" [G]\"e\u0301 ole\""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const QString line = spliced(c.row, c.lyric);
        EXPECT_EQ(line.toStdString(), c.line.toStdString());
    }
    // Written as ChordPro and read back, nothing turns into a replacement character.
    const PlainTextChordSheet sheet
        = PlainTextChordSheetParser::parse(QString(u"Am G\n"_s + emoji));
    const QString written = ChordProWriter::write(sheet.song);
    EXPECT_TRUE(QString::fromUtf8(written.toUtf8()) == written);
    EXPECT_TRUE(written.contains(u"[Am]\U0001F3B8[G]\U0001F3B6"_s));
}

const QString bracketSheet = uR"(C              G
I said [whispering] hello
[Chorus]
#1 in my heart
\[ok] back\slash \
)"_s;

TEST(RealWorldSheetsTest, LyricsWithBracketsAndHashesSurviveTheConversionToChordPro)
{
    const Song converted = PlainTextChordSheetParser::parse(bracketSheet).song;
    const QString written = ChordProWriter::write(converted);
    const Song again = ChordProParser::parse(written);
    // Brackets inside lyrics read back as the same text, not as chords or lost; a line that
    // opens with "#" is no comment of the format once written. A whole line that is one
    // bracketed name stays a section label.
    EXPECT_EQ(show(again),
              (QStringList {
                  u"-: [C]\"I said [whisper\" [G]\"ing] hello\""_s,
                  u"Chorus: \"#1 in my heart\" | \"\\[ok] back\\slash \\\""_s,
              }))
        << written.toStdString();
    // Transposing the written source leaves the escaped brackets alone.
    EXPECT_EQ(show(ChordProParser::parse(transposeChordPro(written, 2, Accidental::sharp))),
              show(again.transpose(2)));
}

TEST(RealWorldSheetsTest, EscapedBracketsInChordPro)
{
    struct Case
    {
        QString line;
        QString shown;
    };
    const Case cases[] = {
        { u"a\\[G]b"_s, u"\"a[G]b\""_s },
        { u"a\\\\[G]b"_s, u"\"a\\\" [G]\"b\""_s },
        { u"a\\\\\\[G]b"_s, u"\"a\\[G]b\""_s },
        { u"\\#1 hit"_s, u"\"#1 hit\""_s },
        { u"a\\b [G]c"_s, u"\"a\\b \" [G]\"c\""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const Song song = ChordProParser::parse(c.line);
        ASSERT_EQ(song.sections().size(), 1);
        EXPECT_EQ(show(song.sections()[0].lines()[0]), c.shown);
        // Writing gives a text that reads back the same.
        EXPECT_EQ(show(ChordProParser::parse(ChordProWriter::write(song))), show(song));
    }
    EXPECT_TRUE(ChordProParser::parse(u"#1 hit"_s).sections().isEmpty());
}

} // namespace
