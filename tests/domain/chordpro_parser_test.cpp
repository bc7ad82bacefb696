/*
 * Checks the ChordPro reader in three layers. First, the directive and section-label recognisers
 * are compared with the reference regular expressions on tens of thousands of seeded random lines.
 * Next, fixed cases pin down metadata, tags, comments, sections, chord fragments, malformed
 * directives and line ends. Last, whole generated texts must give the same dump from
 * ChordProParser::parse as from the reference parser. The helpers in the anonymous namespace build
 * inputs and turn fragments into strings, so results compare as plain values. Every random run
 * uses a fixed mt19937 seed, so a failure can be reproduced.
 */
#include "domain/chordpro_parser.h"
#include "domain/chordpro_syntax.h"

#include "pattern_reference.h"
#include "reference_chordpro.h"
#include "song_dump.h"

#include <gtest/gtest.h>

#include <random>

using namespace mirl;
using mirl::testing::dump;
using mirl::testing::dumpFragment;

namespace {

// Converts a UTF-8 literal to QString, so tests can write their source text as ordinary char
// strings.
Song parse(const char *utf8)
{
    return ChordProParser::parse(QString::fromUtf8(utf8));
}

// Turns each fragment into a string with dumpFragment, in fragment order, so a whole line compares
// as one QStringList; a line without fragments, such as a comment line, gives an empty list.
QStringList fragmentsOf(const SongLine &line)
{
    QStringList out;
    for (const LineFragment &fragment : line.fragments())
        out << dumpFragment(fragment);
    return out;
}

// Joins between 0 and maxTokens tokens, each picked uniformly with repeats allowed, so the result
// may be empty. The tokens list must not be empty, since the pick range would then run from 0 to
// -1.
QString randomFrom(std::mt19937 &random, const QStringList &tokens, int maxTokens)
{
    std::uniform_int_distribution<int> count(0, maxTokens);
    std::uniform_int_distribution<qsizetype> pick(0, tokens.size() - 1);
    QString text;
    // The count is drawn once, before the loop, and the loop then picks that many tokens.
    for (int i = count(random); i > 0; --i)
        text += tokens[pick(random)];
    return text;
}

// The list is built once, on first use, and returned by reference. It mixes braces, brackets and
// colons, directive names and their short forms, chord names, several kinds of whitespace, control
// characters and characters beyond ASCII, so generated lines reach the edge cases where the
// recognisers and the patterns could disagree.
const QStringList &lineTokens()
{
    static const QStringList tokens = {
        QStringLiteral("{"),       QStringLiteral("}"),         QStringLiteral(":"),
        QStringLiteral("["),       QStringLiteral("]"),         QStringLiteral("Am"),
        QStringLiteral("C/E"),     QStringLiteral("G7sus4"),    QStringLiteral("title"),
        QStringLiteral("t"),       QStringLiteral("soc"),       QStringLiteral("eoc"),
        QStringLiteral("c"),       QStringLiteral("ci"),        QStringLiteral("cb"),
        QStringLiteral("meta"),    QStringLiteral("tag"),       QStringLiteral(" "),
        QStringLiteral(" "),       QStringLiteral("\t"),        QStringLiteral("x_"),
        QStringLiteral("guid"),    QStringLiteral("Chorus"),    QStringLiteral("(x2)"),
        QStringLiteral("*"),       QStringLiteral("start_of_"), QStringLiteral("end_of_"),
        QStringLiteral("key"),     QStringLiteral("Key"),       QStringLiteral("capo"),
        QStringLiteral("la"),      QStringLiteral("("),         QStringLiteral(")"),
        QString(QChar(0x00A0)),    QString(QChar(0x2028)),      QString(QChar(0x180E)),
        QString(QChar(0x00DF)),    QStringLiteral("\u00C9"),    QStringLiteral("Bb"),
        QString(QChar(0x266D)),    QStringLiteral("verse"),     QStringLiteral("/"),
        QStringLiteral("\r"),      QStringLiteral("\v"),        QStringLiteral("\x01"),
        QStringLiteral("#"),       QStringLiteral("\\"),        QStringLiteral("label="),
        QStringLiteral("\"V 1\""), QStringLiteral("sov"),       QStringLiteral("G D"),
        QStringLiteral("N.C."),    QStringLiteral("/C"),        QStringLiteral("am"),
        QStringLiteral("F#7sus2"), QStringLiteral("x"),         QStringLiteral("'"),
    };
    return tokens;
}

} // namespace

// ---- The recognisers against the exact patterns -------------------------------------------

TEST(ChordProSyntaxTest, DirectiveRecogniserAgreesWithThePattern)
{
    std::mt19937 random(1234u);
    QStringList tokens = lineTokens();
    // The local copy adds a line feed, which the shared list leaves out, so recognisers also meet
    // line breaks inside a line.
    tokens << QStringLiteral("\n");
    for (int i = 0; i < 80000; ++i) {
        QString line = randomFrom(random, tokens, 8);
        // Random tokens rarely form a directive, so every even round wraps the line in braces to
        // make about half the inputs plausible directives.
        if (i % 2 == 0)
            line = u'{' + line + u'}';
        // Both sides get the same trimmed text, so the comparison covers only the matching and not
        // any trimming.
        const QString trimmed = line.trimmed();
        const auto expected = reference::directive().match(trimmed);
        const auto actual = chordpro::matchDirective(trimmed);
        // ASSERT stops at the first disagreement and prints the offending line.
        ASSERT_EQ(actual.has_value(), expected.hasMatch()) << trimmed.toStdString();
        if (!actual)
            continue;
        ASSERT_EQ(actual->name.toString(), expected.captured(1)) << trimmed.toStdString();
        // capturedStart is -1 when group 2 took no part in the match, which separates a missing
        // value ("{title}") from an empty one ("{title:}"); the recogniser must make the same
        // distinction with its optional.
        ASSERT_EQ(actual->value.has_value(), expected.capturedStart(2) >= 0)
            << trimmed.toStdString();
        if (actual->value) {
            ASSERT_EQ(actual->value->toString(), expected.captured(2)) << trimmed.toStdString();
        }
    }
}

// Unlike the directive test, the raw line goes to both sides untrimmed, so the recogniser's own
// handling of whitespace around the brackets is checked too.
TEST(ChordProSyntaxTest, SectionLabelRecogniserAgreesWithThePattern)
{
    std::mt19937 random(99u);
    QStringList tokens = lineTokens();
    tokens << QStringLiteral("\n");
    for (int i = 0; i < 80000; ++i) {
        QString line = randomFrom(random, tokens, 7);
        // Even rounds wrap the line in brackets, with up to two spaces or tabs before and up to
        // two spaces or "x" after. A trailing "x" is text after the closing bracket, which a label
        // line must not have.
        if (i % 2 == 0)
            line = randomFrom(random, { QStringLiteral(" "), QStringLiteral("\t") }, 2) + u'['
                + line + u']' + randomFrom(random, { QStringLiteral(" "), QStringLiteral("x") }, 2);
        const auto expected = reference::sectionLabel().match(line);
        const auto actual = chordpro::matchSectionLabel(line);
        ASSERT_EQ(actual.has_value(), expected.hasMatch()) << line.toStdString();
        if (actual) {
            ASSERT_EQ(actual->toString(), expected.captured(1)) << line.toStdString();
        }
    }
}

// Names are trimmed, compared without case, and short forms are expanded, e.g. " T " becomes
// "title" and "eob" becomes "end_of_bridge".
TEST(ChordProSyntaxTest, CanonicalDirectiveNames)
{
    EXPECT_EQ(chordpro::canonicalDirectiveName(u" T "), QStringLiteral("title"));
    EXPECT_EQ(chordpro::canonicalDirectiveName(u"SOC"), QStringLiteral("start_of_chorus"));
    EXPECT_EQ(chordpro::canonicalDirectiveName(u"Artist"), QStringLiteral("artist"));
    EXPECT_EQ(chordpro::canonicalDirectiveName(u"eob"), QStringLiteral("end_of_bridge"));
}

TEST(ChordProSyntaxTest, SectionLabelOfLine)
{
    // Spaces around the brackets and inside them are trimmed off the label.
    EXPECT_EQ(chordpro::sectionLabelOfLine(u"  [ Chorus ] "),
              std::optional<QStringView>(u"Chorus"));
    // Text after the closing bracket, or nothing inside the brackets, means the line has no label.
    EXPECT_FALSE(chordpro::sectionLabelOfLine(u"[Chorus] la"));
    EXPECT_FALSE(chordpro::sectionLabelOfLine(u"[]"));
    // Chords (also with unusual but valid qualities), rows of chords, annotations and marks
    // alone on a line are no labels; words that merely parse as a chord are.
    for (const char16_t *notLabel :
         { u"[Am]",       u"[G/B]",   u"[Cadd9]", u"[C7sus4]",   u"[F#7sus2]",
           u"[Am(maj7)]", u"[D(II)]", u"[Cma7]",  u"[G D Em C]", u"[ G  D ]",
           u"[*Softly]",  u"[N.C.]",  u"[nc]",    u"[x]",        u"[|]",
           u"[/]",        u"[//]",    u"[/C]",    u"[am]",       u"[f#m7]" }) {
        SCOPED_TRACE(QString::fromUtf16(notLabel).toStdString());
        EXPECT_FALSE(chordpro::sectionLabelOfLine(notLabel));
    }
    // Lowercase words, "(x2)" and a lone "*" are still labels, while "[*Softly]" in the list above
    // is not.
    for (const char16_t *label : { u"Chorus", u"Bridge", u"Coda", u"Ending", u"Chorus Ending",
                                   u"Bad Day", u"chorus", u"bridge", u"(x2)", u"*", u"Verse 2" }) {
        SCOPED_TRACE(QString::fromUtf16(label).toStdString());
        EXPECT_EQ(chordpro::sectionLabelOfLine(QString(u"[" + QString::fromUtf16(label) + u"]")),
                  QString::fromUtf16(label));
    }
}

// ---- Documented cases -----------------------------------------------------------------------

TEST(ChordProParserTest, EmptyText)
{
    // An empty text gives a song with all four parts empty, and with no section created.
    const Song song = ChordProParser::parse(QString());
    EXPECT_TRUE(song.metadata().isEmpty());
    EXPECT_TRUE(song.sections().isEmpty());
    EXPECT_TRUE(song.tags().isEmpty());
    EXPECT_TRUE(song.otherDirectives().isEmpty());
}

TEST(ChordProParserTest, MetadataOnlyGivesNoSections)
{
    // Blank lines alone open no section; the capo value is read as the number 2.
    const Song song = parse("{title: Amazing Song}\n{key: G}\n{capo: 2}\n\n");
    EXPECT_TRUE(song.sections().isEmpty());
    EXPECT_EQ(song.title(), QStringLiteral("Amazing Song"));
    EXPECT_EQ(song.key(), QStringLiteral("G"));
    EXPECT_EQ(song.capo(), 2);
}

TEST(ChordProParserTest, DirectiveNamesAndValues)
{
    // Only the first colon splits name from value, so "A: B" stays whole as the value.
    EXPECT_EQ(parse("{title: A: B}").title(), QStringLiteral("A: B"));
    EXPECT_EQ(parse("{Title:X}").title(), QStringLiteral("X"));
    EXPECT_EQ(parse("{t: X}").title(), QStringLiteral("X"));
    // A directive without a colon still sets the entry, to a present but empty value rather than
    // nullopt.
    const Song empty = parse("{title}");
    ASSERT_TRUE(empty.title());
    EXPECT_TRUE(empty.title()->isEmpty());
    // A repeated name keeps its first position but takes the last value: title stays before artist
    // and holds "Two".
    EXPECT_EQ(parse("{title: One}\n{artist: Me}\n{title: Two}").metadata(),
              (SongMetadata { { QStringLiteral("title"), QStringLiteral("Two") },
                              { QStringLiteral("artist"), QStringLiteral("Me") } }));
    // A non-numeric capo gives no number, while the tempo conversion accepts a hexadecimal prefix,
    // so "0x10" gives 16.
    EXPECT_EQ(parse("{capo: two}").capo(), std::nullopt);
    EXPECT_EQ(parse("{tempo: 0x10}").tempo(), 16);
    EXPECT_EQ(parse("{st: Sub}").subtitle(), QStringLiteral("Sub"));
    EXPECT_EQ(parse("  {  composer :  Bach }  ").metadataValue(u"composer"),
              QStringLiteral("Bach"));
    // Braces inside the value stay part of it.
    EXPECT_EQ(parse("{title: a {b} c}").title(), QStringLiteral("a {b} c"));
}

TEST(ChordProParserTest, OtherDirectivesTagsAndIdentity)
{
    // Each directive kind goes to its own list: metadata, tags or other directives.
    const Song song = parse("{x_guid: 0123abc}\n{x_other: 1}\n{X_Custom}\n  {highlight: Loud}  \n"
                            "{meta: artist X}\n{meta: tag Live}\n{tag: a, b}\n{tag:}\n{tag: a, b}");
    EXPECT_EQ(song.metadataValue(u"x_guid"), QStringLiteral("0123abc"));
    // The two entries are x_guid and the artist from {meta: artist X}; x_other and X_Custom show
    // up neither there nor among the other directives checked below.
    EXPECT_EQ(song.metadata().size(), 2);
    EXPECT_EQ(song.artist(), QStringLiteral("X")) << "{meta: artist X} is {artist: X}";
    // An unknown directive is kept as its source text without the spaces around it.
    EXPECT_EQ(song.otherDirectives(), (QStringList { QStringLiteral("{highlight: Loud}") }));
    // {meta: tag Live} adds a tag; a tag value is not split at commas; the empty {tag:} adds
    // nothing; a repeated tag is kept twice, in source order.
    EXPECT_EQ(
        song.tags(),
        (QStringList { QStringLiteral("Live"), QStringLiteral("a, b"), QStringLiteral("a, b") }));
    EXPECT_TRUE(song.sections().isEmpty());
}

TEST(ChordProParserTest, Comments)
{
    // The empty "{c: }" gives no line, so four comment directives give three lines in one
    // unlabelled section.
    const Song song = parse("{c: }\n{ci: Slowly}\n{cb: Boxed}\n{comment: Plain}");
    ASSERT_EQ(song.sections().size(), 1);
    const auto &lines = song.sections()[0].lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].comment(), QStringLiteral("Slowly"));
    EXPECT_EQ(lines[0].style(), CommentStyle::italic);
    EXPECT_TRUE(lines[0].fragments().isEmpty());
    EXPECT_EQ(lines[1].style(), CommentStyle::box);
    EXPECT_EQ(lines[2].style(), CommentStyle::plain);
    EXPECT_EQ(lines[2].comment(), QStringLiteral("Plain"));
}

TEST(ChordProParserTest, SectionsAndBlankLines)
{
    // Trace: the leading blank lines are dropped, and "Intro line" forms an unlabelled section.
    // "[Verse 1]" holds One, blank, Two, with blank lines at its start and end dropped. {soc}
    // opens "Chorus", and "After" follows {eoc} unlabelled. {start_of_verse: Second} is cut short
    // by {sov}, which opens "Verse". {start_of_tab} gives "Tab", and {start_of_} gives an empty
    // label. {end_of_verse} opens nothing, so there are eight sections.
    const Song song
        = parse("\n\nIntro line\n\n[Verse 1]\n\nOne\n\nTwo\n\n\n{soc}\nChorus line\n{eoc}\n"
                "After\n{start_of_verse: Second}\n{sov}\n{start_of_tab}\n{start_of_}\n"
                "{end_of_verse}");
    const auto &sections = song.sections();
    ASSERT_EQ(sections.size(), 8) << dump(song);
    EXPECT_FALSE(sections[0].label());
    EXPECT_EQ(sections[0].lines().size(), 1);
    EXPECT_EQ(sections[1].label(), QStringLiteral("Verse 1"));
    ASSERT_EQ(sections[1].lines().size(), 3);
    EXPECT_TRUE(sections[1].lines()[1].isBlank());
    // Every kept blank line is the one shared SongLine::blank() object, not a copy.
    EXPECT_TRUE(sections[1].lines()[1].isSameObject(SongLine::blank()));
    EXPECT_EQ(sections[2].label(), QStringLiteral("Chorus"));
    EXPECT_FALSE(sections[3].label());
    EXPECT_EQ(sections[4].label(), QStringLiteral("Second"));
    EXPECT_TRUE(sections[4].lines().isEmpty());
    EXPECT_EQ(sections[5].label(), QStringLiteral("Verse"));
    EXPECT_EQ(sections[6].label(), QStringLiteral("Tab"));
    ASSERT_TRUE(sections[7].label());
    EXPECT_TRUE(sections[7].label()->isEmpty());
}

TEST(ChordProParserTest, LabelFollowedByStartOfChorus)
{
    // A label directly followed by {soc} stays as its own empty section instead of being renamed
    // or dropped.
    const Song song = parse("[Verse]\n{soc}\n[Am]la\n{eoc}");
    ASSERT_EQ(song.sections().size(), 2);
    EXPECT_EQ(song.sections()[0].label(), QStringLiteral("Verse"));
    EXPECT_TRUE(song.sections()[0].lines().isEmpty());
    EXPECT_EQ(song.sections()[1].label(), QStringLiteral("Chorus"));
}

TEST(ChordProParserTest, LabelsAndChordLines)
{
    // Lines that hold only chords are lyric lines inside the current section, not labels, so
    // "[Intro]" and "[foo bar]" are the only labels after "[Chorus]".
    const Song song = parse("[Chorus]\n[Am]\n[C7sus4]\nla [C7sus4]la\n[Am] [G]\n[Intro]\n[G/B]\n"
                            "[Dm7]\n[Cadd9]\n[foo bar]\nx[foo bar]y");
    const auto &sections = song.sections();
    ASSERT_EQ(sections.size(), 3) << dump(song);
    EXPECT_EQ(sections[0].label(), QStringLiteral("Chorus"));
    ASSERT_EQ(sections[0].lines().size(), 4);
    // A chord alone on a line gives one chord fragment with empty text.
    EXPECT_EQ(fragmentsOf(sections[0].lines()[0]), QStringList { QStringLiteral("<9|m|->\"\"") });
    EXPECT_EQ(fragmentsOf(sections[0].lines()[1]),
              QStringList { QStringLiteral("<0|7sus4|->\"\"") });
    EXPECT_EQ(fragmentsOf(sections[0].lines()[2]),
              (QStringList { QStringLiteral("\"la \""), QStringLiteral("<0|7sus4|->\"la\"") }));
    // Between two chords, the space belongs to the first chord's fragment.
    EXPECT_EQ(fragmentsOf(sections[0].lines()[3]),
              (QStringList { QStringLiteral("<9|m|->\" \""), QStringLiteral("<7||->\"\"") }));
    EXPECT_EQ(sections[1].label(), QStringLiteral("Intro"));
    EXPECT_EQ(sections[1].lines().size(), 3);
    EXPECT_EQ(sections[2].label(), QStringLiteral("foo bar"));
    ASSERT_EQ(sections[2].lines().size(), 1);
    // Inside a lyric line, the non-chord bracket "[foo bar]" becomes an annotation fragment, shown
    // in braces by the dump.
    EXPECT_EQ(fragmentsOf(sections[2].lines()[0]),
              (QStringList { QStringLiteral("\"x\""), QStringLiteral("{foo bar}\"y\"") }));
}

TEST(ChordProParserTest, LineReaderFragmentShapes)
{
    // parseLine reads one line alone, without section or directive handling.
    const auto line = [](const char16_t *text) {
        return fragmentsOf(ChordProParser::parseLine(QStringView(text)));
    };
    // Text before the first chord forms a chordless fragment. Each chord takes the text up to the
    // next bracket, and spaces at both ends are kept.
    EXPECT_EQ(
        line(u"  Amazing [G]grace how [C]sweet  "),
        (QStringList { QStringLiteral("\"  Amazing \""), QStringLiteral("<7||->\"grace how \""),
                       QStringLiteral("<0||->\"sweet  \"") }));
    EXPECT_EQ(line(u"end [G]"),
              (QStringList { QStringLiteral("\"end \""), QStringLiteral("<7||->\"\"") }));
    EXPECT_EQ(line(u"[C][G]word"),
              (QStringList { QStringLiteral("<0||->\"\""), QStringLiteral("<7||->\"word\"") }));
    EXPECT_EQ(line(u"[(x2)]"), QStringList { QStringLiteral("{(x2)}\"\"") });
    EXPECT_EQ(line(u"[*Softly] now"), QStringList { QStringLiteral("{Softly}\" now\"") });
    EXPECT_EQ(line(u"[*]x"), QStringList { QStringLiteral("{*}\"x\"") });
    // Empty and whitespace-only brackets vanish, and the texts around them merge into one
    // fragment.
    EXPECT_EQ(line(u"[]x[ ]y"), QStringList { QStringLiteral("\"xy\"") });
    EXPECT_EQ(line(u"a [ G ] b"),
              (QStringList { QStringLiteral("\"a \""), QStringLiteral("<7||->\" b\"") }));
    // A "[" without a later "]", or a "]" before the "[", stays plain text.
    EXPECT_EQ(line(u"a[b"), QStringList { QStringLiteral("\"a[b\"") });
    EXPECT_EQ(line(u"a]b[c"), QStringList { QStringLiteral("\"a]b[c\"") });
    // A bracket runs from the first "[" to the first "]", so "a[G" is one annotation and G is not
    // read as a chord.
    EXPECT_EQ(line(u"x[a[G]y"),
              (QStringList { QStringLiteral("\"x\""), QStringLiteral("{a[G}\"y\"") }));
    // "H" is not read as a chord, so it becomes an annotation like "x y".
    EXPECT_EQ(line(u"[G]a[x y]b[H]c"),
              (QStringList { QStringLiteral("<7||->\"a\""), QStringLiteral("{x y}\"b\""),
                             QStringLiteral("{H}\"c\"") }));
    // The musical sharp sign is read like "#".
    EXPECT_EQ(line(u"[C\u266F]a"), QStringList { QStringLiteral("<1||->\"a\"") });
    // A line that holds only empty brackets gives the shared blank object.
    EXPECT_TRUE(ChordProParser::parseLine(u"[]").isSameObject(SongLine::blank()));
    EXPECT_EQ(ChordProParser::parseLine(u"[Am]x").style(), CommentStyle::plain);
}

TEST(ChordProParserTest, MalformedDirectivesAreLyrics)
{
    // An unclosed brace, text after the closing brace, empty braces, a missing name and a stray
    // closing brace each make the line lyric text, so five lyric lines and no metadata result.
    const Song song = parse("{title: open\n{title: a} trailing\n{}\n{:x}\n{a}b}");
    ASSERT_EQ(song.sections().size(), 1);
    EXPECT_EQ(song.sections()[0].lines().size(), 5) << dump(song);
    EXPECT_TRUE(song.metadata().isEmpty());
}

TEST(ChordProParserTest, ByteOrderMarkAndLineEnds)
{
    // With a byte order mark, CRLF and lone CR line ends must read exactly like LF without one.
    const char *lf = "{title: T}\n[Verse]\n[G]One\n\nTwo\n";
    const Song reference = parse(lf);
    QString crlf = QString::fromUtf8(lf);
    crlf.replace(u"\n"_qs, u"\r\n"_qs);
    QString cr = QString::fromUtf8(lf);
    cr.replace(u'\n', u'\r');
    EXPECT_EQ(dump(ChordProParser::parse(QChar(0xFEFF) + crlf)), dump(reference));
    EXPECT_EQ(dump(ChordProParser::parse(QChar(0xFEFF) + cr)), dump(reference));
    // "\r\r\n" counts as a CR followed by a CRLF, that is two line ends, like "\n\n".
    EXPECT_EQ(dump(parse("a\r\r\nb")), dump(parse("a\n\nb")));
    // Only one mark is dropped.
    EXPECT_EQ(
        ChordProParser::parse(u"\uFEFF\uFEFFx").sections()[0].lines()[0].fragments()[0].text(),
        QString(QChar(0xFEFF)) + u'x');
}

// ---- The fast parser against the literal reference on generated texts ---------------------

TEST(ChordProParserTest, AgreesWithTheReferenceOnGeneratedTexts)
{
    // Each text holds 0 to 12 lines. Each line comes from a shape whose placeholders are filled
    // with random tokens and ends with a random kind of line end; every seventh text starts with a
    // byte order mark.
    std::mt19937 random(4242u);
    QStringList tokens = lineTokens();
    const QStringList shapes = {
        QStringLiteral("{%1}"),      QStringLiteral("{%1: %2}"), QStringLiteral("[%1]"),
        QStringLiteral("%1 [%2]%1"), QStringLiteral("%1"),       QString(),
        QStringLiteral("  [%1] "),
    };
    std::uniform_int_distribution<qsizetype> shape(0, shapes.size() - 1);
    std::uniform_int_distribution<int> lineCount(0, 12);
    const QStringList ends = { QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r") };
    std::uniform_int_distribution<qsizetype> end(0, ends.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        if (i % 7 == 0)
            text += QChar(0xFEFF);
        for (int l = lineCount(random); l > 0; --l) {
            QString line = shapes[shape(random)];
            // "%2" is tested first because a two-placeholder shape also contains "%1". The
            // two-argument arg fills every "%1" with the same string, so "%1 [%2]%1" repeats its
            // first fill.
            if (line.contains(u"%2"))
                line = line.arg(randomFrom(random, tokens, 4), randomFrom(random, tokens, 4));
            else if (line.contains(u"%1"))
                line = line.arg(randomFrom(random, tokens, 5));
            text += line + ends[end(random)];
        }
        // The dumps compare every part of both songs, and the failing text is printed.
        ASSERT_EQ(dump(ChordProParser::parse(text)), dump(reference::parse(text)))
            << text.toStdString();
    }
}
