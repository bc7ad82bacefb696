#include "domain/chord_numbers.h"

#include "domain/chordpro_parser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

struct NumberCase
{
    const char16_t *key;
    const char16_t *chord;
    const char16_t *number;
    const char16_t *roman;
};

void PrintTo(const NumberCase &c, std::ostream *out)
{
    *out << QString::fromUtf16(c.chord).toStdString() << " in "
         << QString::fromUtf16(c.key).toStdString();
}

class ChordNumbersTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ChordNumbersTest, ReadsAsTheDegreeOfTheKey)
{
    const NumberCase c = GetParam();
    const PitchClass tonic = Chord::tryParse(c.key)->root();
    const Chord chord = *Chord::tryParse(c.chord);
    EXPECT_EQ(chordInNotation(chord, tonic, ChordNotation::numbers), QString::fromUtf16(c.number));
    EXPECT_EQ(chordInNotation(chord, tonic, ChordNotation::roman), QString::fromUtf16(c.roman));
    EXPECT_EQ(chordInNotation(chord, tonic, ChordNotation::letters), chord.toString());
}

// The examples of the usual guides to the number system: the diatonic chords of major and
// minor keys, borrowed chords, secondary dominants, slash basses, diminished chords.
INSTANTIATE_TEST_SUITE_P(
    GuideExamples, ChordNumbersTest,
    ::testing::Values(
        // The diatonic chords of G major, and D7 over its third.
        NumberCase { u"G", u"G", u"1", u"I" }, NumberCase { u"G", u"Am", u"2m", u"ii" },
        NumberCase { u"G", u"Bm", u"3m", u"iii" }, NumberCase { u"G", u"C", u"4", u"IV" },
        NumberCase { u"G", u"D7/F#", u"5\u2077/7", u"V7/7" },
        NumberCase { u"G", u"Em", u"6m", u"vi" },
        NumberCase { u"G", u"F#dim", u"7\u00B0", u"vii\u00B0" },
        NumberCase { u"G", u"F#m7b5", u"7\u00F8\u2077", u"vii\u00F87" },
        // Sevenths and other qualities keep their digits apart from the degree.
        NumberCase { u"C", u"Dm7", u"2m\u2077", u"ii7" },
        NumberCase { u"C", u"Fmaj7", u"4maj\u2077", u"IVmaj7" },
        NumberCase { u"C", u"Gsus4", u"5sus\u2074", u"Vsus4" },
        NumberCase { u"C", u"CM", u"1", u"I" }, NumberCase { u"C", u"Caug", u"1+", u"I+" },
        // Borrowed chords: the flat seventh, third and sixth of a major key.
        NumberCase { u"C", u"Bb", u"b7", u"bVII" }, NumberCase { u"C", u"Eb", u"b3", u"bIII" },
        NumberCase { u"C", u"Ab", u"b6", u"bVI" }, NumberCase { u"C", u"Fm", u"4m", u"iv" },
        // Secondary dominants are their own degree.
        NumberCase { u"C", u"D7", u"2\u2077", u"II7" },
        NumberCase { u"C", u"E7", u"3\u2077", u"III7" },
        NumberCase { u"C", u"A7", u"6\u2077", u"VI7" },
        // Slash basses as degrees, on any root.
        NumberCase { u"C", u"C/E", u"1/3", u"I/3" }, NumberCase { u"C", u"G/B", u"5/7", u"V/7" },
        NumberCase { u"C", u"F/C", u"4/1", u"IV/1" },
        NumberCase { u"C", u"Am/G", u"6m/5", u"vi/5" },
        // The raised fourth of a passing diminished chord, the flat fifth otherwise.
        NumberCase { u"C", u"F#dim7", u"#4\u00B0\u2077", u"#iv\u00B07" },
        NumberCase { u"C", u"F#m7b5", u"#4\u00F8\u2077", u"#iv\u00F87" },
        NumberCase { u"C", u"Gb", u"b5", u"bV" },
        // A minor key counts from its own tonic.
        NumberCase { u"Am", u"Am", u"1m", u"i" }, NumberCase { u"Am", u"Dm", u"4m", u"iv" },
        NumberCase { u"Am", u"E7", u"5\u2077", u"V7" }, NumberCase { u"Am", u"C", u"b3", u"bIII" },
        NumberCase { u"Am", u"F", u"b6", u"bVI" }, NumberCase { u"Am", u"G", u"b7", u"bVII" },
        NumberCase { u"Am", u"Bm7b5", u"2\u00F8\u2077", u"ii\u00F87" },
        // Keys written with flats and sharps, and chords spelt the other way.
        NumberCase { u"Bb", u"Eb", u"4", u"IV" }, NumberCase { u"Bb", u"F7", u"5\u2077", u"V7" },
        NumberCase { u"Bb", u"Gm", u"6m", u"vi" }, NumberCase { u"F#m", u"A", u"b3", u"bIII" },
        NumberCase { u"Eb", u"D#", u"1", u"I" },
        // The written accidental names a chromatic root: sharps raise the degree below.
        NumberCase { u"G", u"C#m7", u"#4m\u2077", u"#iv7" },
        NumberCase { u"C", u"D/F#", u"2/#4", u"II/#4" },
        NumberCase { u"C", u"C#dim7", u"#1\u00B0\u2077", u"#i\u00B07" },
        NumberCase { u"C", u"Db", u"b2", u"bII" }, NumberCase { u"C", u"A#", u"#6", u"#VI" },
        // Major sevenths however they are written, and the diminished o.
        NumberCase { u"F", u"Ebma7", u"b7ma\u2077", u"bVIIma7" },
        NumberCase { u"F", u"Bbma9", u"4ma\u2079", u"IVma9" },
        NumberCase { u"C", u"C\u03947", u"1maj\u2077", u"Imaj7" },
        NumberCase { u"C", u"C\u00F87", u"1\u00F8\u2077", u"i\u00F87" },
        NumberCase { u"C", u"Bo", u"7\u00B0", u"vii\u00B0" },
        NumberCase { u"C", u"Bo7", u"7\u00B0\u2077", u"vii\u00B07" }));

TEST(NumbersKeyTest, TheSongsKeyMovesWithItsChordsAndTheFirstChordStandsInForNone)
{
    const Song inA = ChordProParser::parse(u"{key: Am}\n[C]la [G]la [Am]la"_s);
    EXPECT_EQ(numbersKeyOf(inA, 0), (NumbersKey { PitchClass(9), false }));
    // Shown two semitones up (or as capo shapes two down): the key moves with the chords.
    EXPECT_EQ(numbersKeyOf(inA.transpose(2), 2), (NumbersKey { PitchClass(11), false }));
    EXPECT_EQ(numbersKeyOf(inA.transpose(-2), -2), (NumbersKey { PitchClass(7), false }));

    const Song noKey = ChordProParser::parse(u"{title: T}\nla\n[D]la [G]la"_s);
    EXPECT_EQ(numbersKeyOf(noKey.transpose(3), 3), (NumbersKey { PitchClass(5), true }));
    const Song unreadableKey = ChordProParser::parse(u"{key: modal}\n[E]la"_s);
    EXPECT_EQ(numbersKeyOf(unreadableKey, 0), (NumbersKey { PitchClass(4), true }));

    EXPECT_EQ(numbersKeyOf(ChordProParser::parse(u"{key: G}\njust words"_s), 0), std::nullopt);

    // Keys written by tonic and mode count from that tonic, not from the first chord.
    const Song spelledOut = ChordProParser::parse(u"{key: A minor}\n[C]la [Am]la"_s);
    EXPECT_EQ(numbersKeyOf(spelledOut, 0), (NumbersKey { PitchClass(9), false }));
}

TEST(NumbersKeyTest, KeysAsSheetsWriteThem)
{
    const std::pair<const char16_t *, std::optional<int>> cases[] = {
        { u"Am", 9 },
        { u"F#m", 6 },
        { u"Bb", 10 },
        { u"A minor", 9 },
        { u"C major", 0 },
        { u"Eb Major", 3 },
        { u"F# minor", 6 },
        { u"Bb min", 10 },
        { u" G ", 7 },
        { u"modal", std::nullopt },
        { u"A dorian", std::nullopt },
        { u"", std::nullopt },
    };
    for (const auto &[key, tonic] : cases) {
        const auto found = keyTonic(QString::fromUtf16(key));
        EXPECT_EQ(found ? std::optional(found->value()) : std::nullopt, tonic)
            << QString::fromUtf16(key).toStdString();
    }
}

} // namespace
} // namespace mirl
