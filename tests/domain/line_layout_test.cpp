/*
 * Exercises the line-layout helpers on small hand-built cases: splitting a fragment at word ends,
 * grouping fragments for wrapping, flowing groups into rows, spotting tablature and instrumental
 * lines, finding repeat markers, dropping a leading indent and spacing chords apart. Fragments are
 * built with the local fragment helper and printed with show, so expectations read as strings such
 * as [G]"one " "two". Three tests check a function against a regular expression on thousands of
 * texts glued from fixed pieces by a seeded generator, so any failing text comes back the same on
 * every run.
 */
#include "domain/line_layout.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

using namespace mirl;
using namespace Qt::StringLiterals;

namespace {

// A fragment from a chord name ("" for none, "*x" for the annotation x) and its text.
LineFragment fragment(const QString &head, const QString &text)
{
    // A leading asterisk turns the rest of head into the annotation and leaves the chord empty, so
    // "*(x2)" gives annotation "(x2)".
    if (head.startsWith(u'*'))
        return LineFragment(std::nullopt, head.mid(1), text);
    // An empty head means no chord; any other head goes through Chord::tryParse, whose optional
    // result is used as the chord as it stands.
    return LineFragment(head.isEmpty() ? std::nullopt : Chord::tryParse(head), std::nullopt, text);
}

// Each fragment's toString joined by single spaces, in order; an empty list gives an empty string.
QString show(const QList<LineFragment> &fragments)
{
    QStringList parts;
    for (const LineFragment &f : fragments)
        parts << f.toString();
    return parts.join(u' ');
}

// One string per group, so a group expectation is a list of the joined forms above.
QStringList show(const QList<WrapGroup> &groups)
{
    QStringList out;
    for (const WrapGroup &group : groups)
        out << show(group);
    return out;
}

// A single chordless fragment, so the line functions judge nothing but the text.
SongLine textLine(const QString &text)
{
    return SongLine::lyricLine({ fragment(QString(), text) });
}

struct SplitCase
{
    QString text;
    QStringList pieces;
};

TEST(LineLayoutTest, SplitsAfterTheWhitespaceThatEndsAWord)
{
    // Each piece ends with the whole whitespace run after its word; leading whitespace stays on
    // the first piece and trailing whitespace on the last, so a text with no inner break, or only
    // whitespace, comes back whole.
    const SplitCase cases[] = {
        { u"Hello  big world"_s, { u"Hello  "_s, u"big "_s, u"world"_s } },
        { u"  lead"_s, { u"  lead"_s } },
        { u"word  "_s, { u"word  "_s } },
        { u"a b"_s, { u"a "_s, u"b"_s } },
        { u"a\tb \t c "_s, { u"a\t"_s, u"b \t "_s, u"c "_s } },
        { u"   "_s, { u"   "_s } },
        { u"one"_s, { u"one"_s } },
        // Only space and tab are whitespace here.
        { u"no\u00A0break"_s, { u"no\u00A0break"_s } },
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The chord G lets the loop below check that only the first piece carries it.
        const QList<LineFragment> pieces = splitAtWordBoundaries(fragment(u"G"_s, c.text));
        QStringList texts;
        for (const LineFragment &piece : pieces)
            texts << piece.text();
        EXPECT_EQ(texts, c.pieces);
        // Only the first piece keeps the chord.
        for (qsizetype i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i].chord().has_value(), i == 0);
    }
}

TEST(LineLayoutTest, CuttingKeepsChordAndAnnotationOnTheFirstPieceOnly)
{
    // The annotation prints in the same brackets as a chord, so [(x2)] in the second case is the
    // annotation moving to the first piece.
    EXPECT_EQ(show(splitAtWordBoundaries(fragment(u"G"_s, u"one two"_s))), uR"([G]"one " "two")"_s);
    EXPECT_EQ(show(splitAtWordBoundaries(fragment(u"*(x2)"_s, u"one two"_s))),
              uR"([(x2)]"one " "two")"_s);
    const LineFragment empty = fragment(u"Am"_s, QString());
    // A fragment with empty text is returned unchanged as a one-element list.
    EXPECT_EQ(splitAtWordBoundaries(empty), QList<LineFragment> { empty });
}

struct GroupCase
{
    const char *name;
    QList<LineFragment> fragments;
    QStringList groups;
};

TEST(LineLayoutTest, GroupsNeverSeparateAChordFromItsSyllable)
{
    // A group ends where a fragment ends in whitespace or the next one starts with it; a fragment
    // holding several words is cut first, so "grace how sweet" yields three groups, and chord-only
    // fragments join the group before unless that group already ended in whitespace.
    const GroupCase cases[] = {
        { "chord inside a word",
          { fragment(u"Am"_s, u"Sun"_s), fragment(u"C"_s, u"shine "_s),
            fragment(u"G"_s, u"day"_s) },
          { uR"([Am]"Sun" [C]"shine ")"_s, uR"([G]"day")"_s } },
        { "words of one fragment wrap apart",
          { fragment(QString(), u"Amazing "_s), fragment(u"D"_s, u"grace how sweet"_s) },
          { uR"("Amazing ")"_s, uR"([D]"grace ")"_s, uR"("how ")"_s, uR"("sweet")"_s } },
        { "chords in a row join the group before",
          { fragment(u"C"_s, u"end"_s), fragment(u"G"_s, QString()), fragment(u"D"_s, QString()) },
          { uR"([C]"end" [G]"" [D]"")"_s } },
        { "an empty fragment after whitespace starts a group",
          { fragment(u"C"_s, u"end "_s), fragment(u"G"_s, QString()) },
          { uR"([C]"end ")"_s, uR"([G]"")"_s } },
        { "whitespace-only fragment stands alone",
          { fragment(u"C"_s, u"a"_s), fragment(u"G"_s, u"  "_s), fragment(u"D"_s, u"b"_s) },
          { uR"([C]"a")"_s, uR"([G]"  ")"_s, uR"([D]"b")"_s } },
        { "a fragment starting with whitespace starts a group",
          { fragment(u"C"_s, u"word"_s), fragment(u"G"_s, u" next"_s) },
          { uR"([C]"word")"_s, uR"([G]" next")"_s } },
        { "no fragments", {}, {} },
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(groupFragmentsForWrap(c.fragments)), c.groups);
    }
}

struct TabCase
{
    QString text;
    bool tab;
};

TEST(LineLayoutTest, RecognisesTablatureLines)
{
    // The accepted shape: optional leading whitespace, an optional string name from A to G with #
    // or b, then a bar or colon, or else a name followed directly by a hyphen; at least three
    // hyphens; then only tab symbols. "|--|" has just two hyphens, "H" is no string name, and
    // "men" or "let ring" bring letters outside the allowed set.
    const TabCase cases[] = {
        { u"e|---0---2---|"_s, true },
        { u"  G#|--3-3-3-|"_s, true },
        { u"B |-5h7p5-----|"_s, true },
        { u"bb:--x--/--\\--~~(7)^.=*<>|"_s, true },
        { u"|---|"_s, true },
        { u"|--|"_s, false },
        { u"Intro: Am G"_s, false },
        { u"e|---0---2---| let ring"_s, false },
        { u"H|-----"_s, false },
        { u"e---|---"_s, true },
        { u"E---------0---2---3---"_s, true },
        { u" Eb --0--"_s, true },
        { u"E-mail me"_s, false },
        { u"A---men"_s, false },
        { u"---0---"_s, false },
        { u"E--"_s, false },
        { QString(), false },
    };
    for (const TabCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isTabLine(textLine(c.text)), c.tab);
    }
    // The text may be spread over fragments; any chord or annotation rules the line out.
    EXPECT_TRUE(isTabLine(
        SongLine::lyricLine({ fragment(QString(), u"e|--"_s), fragment(QString(), u"-0--|"_s) })));
    EXPECT_FALSE(isTabLine(
        SongLine::lyricLine({ fragment(QString(), u"e|--"_s), fragment(u"G"_s, u"-0--|"_s) })));
    EXPECT_FALSE(isTabLine(SongLine::lyricLine({ fragment(u"*note"_s, u"e|---0---|"_s) })));
    // Blank and comment lines are never tab lines, even with tab-like text.
    EXPECT_FALSE(isTabLine(SongLine::blank()));
    EXPECT_FALSE(isTabLine(SongLine::commentLine(u"e|---0---|"_s, CommentStyle::plain)));
}

TEST(LineLayoutTest, TabLineAgreesWithThePatternOnGeneratedTexts)
{
    // White space and digits are ASCII here, where every reading of the pattern agrees. A
    // string name may also go straight on with a hyphen, without the bar.
    static const QRegularExpression pattern(
        uR"(^\s*(?:(?:[A-Ga-g][#b]?\s*)?[|:]|[A-Ga-g][#b]?\s*(?=-))(?=(?:[^-]*-){3})[-\dhpbtrsxvHPBTRSXV/\\~()^.|:=*<>\s]*$)"_s);
    // The hyphen is listed twice, doubling its share so texts reach the three-hyphen minimum more
    // often; "q", "A" and the accented letter fall outside the allowed set and must be rejected.
    const QStringList pieces
        = { u"-"_s, u"-"_s,  u"---"_s, u"|"_s, u":"_s, u"e"_s, u"G"_s, u"#"_s, u"b"_s,
            u" "_s, u"\t"_s, u"3"_s,   u"h"_s, u"q"_s, u"A"_s, u"("_s, u"~"_s, u"\u00E9"_s };
    std::mt19937 random(4242);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 10);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int i = count(random); i > 0; --i)
            text += pieces[pick(random)];
        SCOPED_TRACE(text.toStdString());
        // ASSERT stops at the first disagreement, so the trace names a single failing text.
        ASSERT_EQ(isTabLine(textLine(text)), pattern.match(text).hasMatch());
    }
}

struct RepeatCase
{
    QString text;
    QString match; // empty: no match
};

TEST(LineLayoutTest, RepeatCountFindsStandaloneRepeatMarkers)
{
    // A marker is x, X or the multiplication sign before or after digits, standing apart from
    // letters on both sides: "max2", "2xl" and "x2" followed by an accented letter fail, a bare
    // "x" has no digits, and "x23" takes all its digits.
    const RepeatCase cases[] = {
        { u"(x2)"_s, u"x2"_s },         { u"play x2"_s, u"x2"_s },      { u"4X end"_s, u"4X"_s },
        { u"\u00D73"_s, u"\u00D73"_s }, { u"3\u00D7"_s, u"3\u00D7"_s }, { u"max2"_s, QString() },
        { u"2xl"_s, QString() },        { u"x2\u00E9"_s, QString() },   { u"x"_s, QString() },
        { u"x23"_s, u"x23"_s },
    };
    for (const RepeatCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QRegularExpressionMatch match = repeatCount().match(c.text);
        EXPECT_EQ(match.hasMatch(), !c.match.isEmpty());
        if (match.hasMatch()) {
            EXPECT_EQ(match.captured(), c.match);
        }
    }
}

TEST(LineLayoutTest, RepeatMarkersAreTheMatchesOfThePattern)
{
    const QStringList pieces = { u"x"_s, u"X"_s, u"\u00D7"_s, u"2"_s,      u"13"_s,        u" "_s,
                                 u"a"_s, u"("_s, u")"_s,      u"\u0663"_s, u"\U0001D400"_s };
    std::mt19937 random(99);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 8);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int i = count(random); i > 0; --i)
            text += pieces[pick(random)];
        QStringList expected;
        // The expected list is every match of repeatCount, left to right.
        for (QRegularExpressionMatchIterator it = repeatCount().globalMatch(text); it.hasNext();)
            expected << it.next().captured();
        SCOPED_TRACE(text.toStdString());
        // repeatMarkers must give exactly the matches of repeatCount; the Arabic-Indic digit and
        // the letter beyond the basic plane test what counts as a letter or digit next to a
        // marker.
        ASSERT_EQ(repeatMarkers(text), expected);
    }
    // A stray surrogate makes the compiled pattern match nothing; the markers are still found.
    const QString broken = u"x2 | "_s + QChar(0xD800) + u" 3\u00D7"_s;
    // The markers on each side of the surrogate are still returned, so this expectation is written
    // by hand rather than taken from globalMatch.
    EXPECT_EQ(repeatMarkers(broken), (QStringList { u"x2"_s, u"3\u00D7"_s }));
}

TEST(LineLayoutTest, FlowsWrapGroupsIntoRowsThatFitTheWidth)
{
    // A fragment column is as wide as the longer of its chord and its text, one per character.
    const auto width = [](const LineFragment &f) {
        return qreal(std::max(f.chord() ? f.chord()->render().size() : 0, f.text().size()));
    };
    // Widths by the lambda: [Am]"Sun"+[C]"shine " is 3+6=9, [G]"day " is 4, [Cmaj7]"a " is 5 for
    // the chord, and "loooooooong " is 12.
    const QList<WrapGroup> groups = groupFragmentsForWrap(
        { fragment(u"Am"_s, u"Sun"_s), fragment(u"C"_s, u"shine "_s), fragment(u"G"_s, u"day "_s),
          fragment(u"Cmaj7"_s, u"a "_s), fragment(QString(), u"loooooooong "_s) });
    ASSERT_EQ(show(groups).size(), 4); // Sunshine, day, a, loooooooong
    // A WrapRow holds first group, group count and width: 9+4=13 fills a 13-wide row exactly, then
    // 5+12=17 overflows, so the last two groups each get a row.
    EXPECT_EQ(flowWrapGroups(groups, 13, width),
              (QList<WrapRow> { { 0, 2, 13 }, { 2, 1, 5 }, { 3, 1, 12 } }));
    // All four groups fit in 100, giving one row of 9+4+5+12=30.
    EXPECT_EQ(flowWrapGroups(groups, 100, width), (QList<WrapRow> { { 0, 4, 30 } }));
    // A group wider than the row stands alone; nothing is lost.
    EXPECT_EQ(flowWrapGroups(groups, 1, width),
              (QList<WrapRow> { { 0, 1, 9 }, { 1, 1, 4 }, { 2, 1, 5 }, { 3, 1, 12 } }));
    EXPECT_TRUE(flowWrapGroups({}, 10, width).isEmpty());
}

struct InstrumentalCase
{
    const char *name;
    QList<LineFragment> fragments;
    bool instrumental;
};

TEST(LineLayoutTest, LooksInstrumentalWhenOnlyChordsAndMarksRemain)
{
    // Text in closed parentheses and repeat markers are set aside; the line is instrumental only
    // if it has a chord and no letter or digit is left. In "x(a)2", removing "(a)" leaves "x2",
    // which then goes as a marker; an unclosed parenthesis removes nothing, and a lone "3" is no
    // marker.
    const InstrumentalCase cases[] = {
        { "bars and a repeat",
          { fragment(u"G"_s, u" | "_s), fragment(u"C"_s, u" | (x2)"_s) },
          true },
        { "chords and x2", { fragment(u"Am"_s, u" "_s), fragment(u"F"_s, u" x2"_s) }, true },
        { "a parenthesised word", { fragment(u"G"_s, u"(softly) 2x"_s) }, true },
        { "a lyric", { fragment(u"G"_s, u"Hello"_s) }, false },
        { "annotations only",
          { fragment(u"*(x2)"_s, QString()), fragment(u"*Soft"_s, u" "_s) },
          false },
        { "no chord at all", { fragment(QString(), u" | | "_s) }, false },
        { "a digit", { fragment(u"G"_s, u" 3 "_s) }, false },
        { "a letter of another script", { fragment(u"G"_s, u" \u0436"_s) }, false },
        { "a letter beyond the basic plane", { fragment(u"G"_s, u" \U0001D400"_s) }, false },
        { "a marker glued to a word", { fragment(u"G"_s, u" max2"_s) }, false },
        { "an unclosed parenthesis keeps its words", { fragment(u"G"_s, u" (softly"_s) }, false },
        { "a marker joined across a removed note", { fragment(u"G"_s, u"x(a)2"_s) }, true },
    };
    for (const InstrumentalCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksInstrumental(SongLine::lyricLine(c.fragments)), c.instrumental);
    }
    EXPECT_FALSE(looksInstrumental(SongLine::blank()));
    // A comment line is never instrumental, even when its text is only a marker.
    EXPECT_FALSE(looksInstrumental(SongLine::commentLine(u"x2"_s, CommentStyle::plain)));
}

// The instrumental rule written with the patterns themselves.
bool referenceHasWords(QString text)
{
    static const QRegularExpression parenthesised(u"\\([^)]*\\)"_s);
    static const QRegularExpression letterOrNumber(u"[\\p{L}\\p{N}]"_s);
    text.remove(parenthesised);
    text.remove(repeatCount());
    return letterOrNumber.match(text).hasMatch();
}

TEST(LineLayoutTest, InstrumentalTestAgreesWithThePatternsOnGeneratedTexts)
{
    const QStringList pieces = { u"x"_s,      u"X"_s,          u"\u00D7"_s, u"2"_s,
                                 u"13"_s,     u" "_s,          u"|"_s,      u"("_s,
                                 u")"_s,      u"a"_s,          u"-"_s,      u"\u0663"_s,
                                 u"\u00E9"_s, u"\U0001D400"_s, u"/"_s,      u"."_s };
    std::mt19937 random(77);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 8);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int i = count(random); i > 0; --i)
            text += pieces[pick(random)];
        SCOPED_TRACE(text.toStdString());
        // The chord G is always present, so the reference only has to judge the text.
        const SongLine line = SongLine::lyricLine({ fragment(u"G"_s, text) });
        ASSERT_EQ(looksInstrumental(line), !referenceHasWords(text));
    }
}

} // namespace

namespace {

TEST(LineLayoutTest, LinesLoseTheIndentTheyStartWith)
{
    // Leading chordless whitespace is dropped, whole fragments included; a fragment with a chord
    // or annotation keeps its text as it is, and a line of only whitespace comes back empty.
    const struct
    {
        const char *name;
        QList<LineFragment> input;
        QString expected;
    } cases[] = {
        { "spaces before a chord",
          { fragment(u""_s, u"  "_s), fragment(u"C"_s, u"Oh"_s) },
          u"[C]\"Oh\""_s },
        { "tab before lyrics", { fragment(u""_s, u"\tCarry me"_s) }, u"\"Carry me\""_s },
        { "chord over spaces keeps them", { fragment(u"G"_s, u"  la"_s) }, u"[G]\"  la\""_s },
        { "annotation first",
          { fragment(u""_s, u" "_s), fragment(u"*Softly"_s, u" now"_s) },
          u"[Softly]\" now\""_s },
        { "nothing to drop",
          { fragment(u""_s, u"la "_s), fragment(u"D"_s, u""_s) },
          u"\"la \" [D]\"\""_s },
        { "only whitespace", { fragment(u""_s, u"   "_s) }, u""_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(withoutIndent(c.input)), c.expected) << c.name;
}

TEST(LineLayoutTest, ChordsAreKeptAGapApart)
{
    // Each column that has a later chord is widened so the chord ends at least the gap before that
    // chord begins. In "row of chords", 10 and 20 wide chords need columns of 13 and 23; in "gap
    // through a plain column", the first chord needs 10+3=13 but columns 0 and 1 give only 5+4=9,
    // so the missing 4 goes to column 1, making it 8.
    const struct
    {
        const char *name;
        QList<qreal> chords;
        QList<qreal> columns;
        QList<qreal> expected;
    } cases[] = {
        // [G Am F]: three chords over empty texts 8 wide.
        { "row of chords", { 10, 20, 10 }, { 10, 20, 10 }, { 13, 23, 10 } },
        // cou[B7]ci [B]: a short syllable under a long chord.
        { "short syllable", { 0, 20, 10 }, { 30, 12, 8 }, { 30, 23, 8 } },
        // Syllables wider than their chords: nothing moves.
        { "wide syllables", { 10, 10 }, { 40, 40 }, { 40, 40 } },
        // A chordless column between two chords counts towards the gap.
        { "gap through a plain column", { 10, 0, 10 }, { 5, 4, 10 }, { 5, 8, 10 } },
        { "last chord left alone", { 30 }, { 5 }, { 5 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(spaceChordsApart(c.chords, c.columns, 3), c.expected) << c.name;
}

} // namespace
