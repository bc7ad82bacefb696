/*
 * Checks Song's transposition, its derived metadata getters, the text form of a LineFragment and
 * parseDirectiveInteger. Input is parsed with ChordProParser, and whole songs are compared through
 * the readable dump. Transposition is checked for what moves, which is chord roots and basses
 * wrapped modulo twelve. It is also checked for what must stay the same, including which lines
 * come back as the very same object.
 */
#include "domain/chordpro_parser.h"
#include "domain/song.h"

#include "song_dump.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mirl;
using namespace Qt::StringLiterals;
using mirl::testing::dump;

namespace {

// Shared input with metadata, a tag, a directive of another kind, a slash chord, a bracketed
// non-chord, a comment line, a blank line, a chord-only line and a chorus block with an
// annotation. The result is two sections that exercise each kind of line.
const QString transposable = u"{title: T}\n{key: Bb}\n{tag: t}\n{highlight: x}\n"
                             "[Verse]\nIntro [Bbmin7/F]one [(x2)]two\n{ci: softly}\n\n"
                             "[C]\n{soc}\n[G]la [*Rit]la\n{eoc}\n"_s;

TEST(SongTest, TransposingByZeroOrTwelveKeepsEveryFragment)
{
    const Song song = ChordProParser::parse(transposable);
    // Each shift is a multiple of twelve. min()+8 is -2147483640, which is -12 × 178956970, so it
    // must act like zero too.
    for (int n : { 0, 12, -24, std::numeric_limits<int>::min() + 8 }) {
        SCOPED_TRACE(n);
        const Song same = song.transpose(n);
        // Fragments are also compared with LineFragment's own equality, not only through the dump.
        EXPECT_EQ(dump(same), dump(song));
        ASSERT_EQ(same.sections().size(), song.sections().size());
        for (qsizetype s = 0; s < song.sections().size(); ++s) {
            const auto &before = song.sections()[s].lines();
            const auto &after = same.sections()[s].lines();
            ASSERT_EQ(after.size(), before.size());
            for (qsizetype l = 0; l < before.size(); ++l)
                EXPECT_EQ(after[l].fragments(), before[l].fragments());
        }
    }
}

TEST(SongTest, TransposingShiftsChordsOnly)
{
    const Song song = ChordProParser::parse(transposable);
    const Song up = song.transpose(2);
    // The metadata, the key included, the tags and the other directives stay as they are.
    EXPECT_EQ(up.metadata(), song.metadata());
    EXPECT_EQ(up.key(), u"Bb"_s);
    EXPECT_EQ(up.tags(), song.tags());
    EXPECT_EQ(up.otherDirectives(), song.otherDirectives());
    ASSERT_EQ(up.sections().size(), 2);
    EXPECT_EQ(up.sections()[0].label(), u"Verse"_s);
    const SongLine &lyric = up.sections()[0].lines()[0];
    ASSERT_EQ(lyric.fragments().size(), 3);
    // The leading text fragment has no chord, so it equals the original.
    EXPECT_EQ(lyric.fragments()[0], song.sections()[0].lines()[0].fragments()[0]);
    // Bbmin7/F shifted up two semitones: Bb becomes C and F becomes G, printed as Cm7/G. The
    // bracketed (x2) is left unshifted.
    EXPECT_EQ(lyric.fragments()[1].toString(), uR"([Cm7/G]"one ")"_s);
    EXPECT_EQ(lyric.fragments()[2].toString(), uR"([(x2)]"two")"_s);
    EXPECT_EQ(lyric.style(), CommentStyle::plain);
    // A line that holds chords comes back as a new object.
    EXPECT_FALSE(lyric.isSameObject(song.sections()[0].lines()[0]));
    // A comment line comes back as the same object.
    const SongLine &comment = up.sections()[0].lines()[1];
    EXPECT_TRUE(comment.isSameObject(song.sections()[0].lines()[1]));
    // Index 3 of the verse is the chord-only [C] line, after the comment and the blank line, and
    // it is shifted to D. In the chorus section G becomes A, and the annotation keeps its text.
    EXPECT_EQ(up.sections()[0].lines()[3].fragments()[0].chord()->render(), u"D"_s);
    EXPECT_EQ(up.sections()[1].lines()[0].fragments()[0].chord()->render(), u"A"_s);
    EXPECT_EQ(up.sections()[1].lines()[0].fragments()[1].annotation(), u"Rit"_s);
    // The input is not changed.
    EXPECT_EQ(song.sections()[0].lines()[0].fragments()[1].chord()->render(), u"A#m7/F"_s);
    // Huge shifts wrap like small ones.
    EXPECT_EQ(dump(song.transpose(std::numeric_limits<int>::min())), dump(song.transpose(-8)));
    EXPECT_EQ(dump(song.transpose(std::numeric_limits<int>::max())), dump(song.transpose(7)));
}

TEST(SongTest, FragmentTextForm)
{
    // A flat root is printed with a sharp: Bbm becomes A#m.
    EXPECT_EQ(LineFragment(Chord::tryParse(u"Bbm"), std::nullopt, u"la"_s).toString(),
              uR"([A#m]"la")"_s);
    // A fragment with only an annotation prints it in brackets, followed by empty quoted text.
    EXPECT_EQ(LineFragment(std::nullopt, u"Softly"_s, QString()).toString(), uR"([Softly]"")"_s);
    EXPECT_EQ(LineFragment(std::nullopt, std::nullopt, u"x"_s).toString(), uR"("x")"_s);
}

TEST(SongTest, DerivedMetadata)
{
    const Song song = ChordProParser::parse(
        u"{title: T}\n{st: S}\n{artist: A}\n{key: Am}\n{copyright: C}\n{time: 3/4}\n"
        "{tempo: 96}\n{capo: }"_s);
    EXPECT_EQ(song.title(), u"T"_s);
    EXPECT_EQ(song.subtitle(), u"S"_s);
    EXPECT_EQ(song.artist(), u"A"_s);
    EXPECT_EQ(song.key(), u"Am"_s);
    EXPECT_EQ(song.copyright(), u"C"_s);
    EXPECT_EQ(song.time(), u"3/4"_s);
    EXPECT_EQ(song.tempo(), 96);
    // {capo: } has an empty value, so capo() is nullopt rather than a number. A
    // default-constructed Song has none of these values.
    EXPECT_EQ(song.capo(), std::nullopt);
    EXPECT_EQ(Song().title(), std::nullopt);
    EXPECT_EQ(Song().tempo(), std::nullopt);
}

// One input for parseDirectiveInteger and the value it must return, with nullopt where the text is
// rejected.
struct IntegerCase
{
    QString text;
    std::optional<int> value;
};

TEST(SongTest, DirectiveIntegers)
{
    // Accepted forms: optional surrounding spaces, at most one sign, and decimal digits or a 0x/0X
    // hex prefix, with leading zeros still decimal (007 is 7). Rejected: anything outside the int
    // range, a null string, a lone sign or prefix, a doubled sign, fractions, inner spaces, a
    // binary prefix, non-ASCII digits and non-hex digits.
    const IntegerCase cases[] = {
        { u"2"_s, 2 },
        { u" 12 "_s, 12 },
        { u"-3"_s, -3 },
        { u"+4"_s, 4 },
        { u"0x1f"_s, 31 },
        { u"0X1F"_s, 31 },
        { u"-0x10"_s, -16 },
        { u"007"_s, 7 },
        { u"2147483647"_s, std::numeric_limits<int>::max() },
        { u"-2147483648"_s, std::numeric_limits<int>::min() },
        { u"2147483648"_s, std::nullopt },
        { u"99999999999999999999999"_s, std::nullopt },
        { QString(), std::nullopt },
        { u"two"_s, std::nullopt },
        { u"0x"_s, std::nullopt },
        { u"+"_s, std::nullopt },
        { u"--1"_s, std::nullopt },
        { u"1.5"_s, std::nullopt },
        { u"1 2"_s, std::nullopt },
        { u"0b11"_s, std::nullopt },
        { u"\u0663"_s, std::nullopt }, // an Arabic-Indic digit
        { u"0xg"_s, std::nullopt },
    };
    for (const IntegerCase &c : cases) {
        // The trace names the failing input, since EXPECT_EQ alone reports only the two values.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseDirectiveInteger(c.text), c.value);
    }
}

} // namespace
