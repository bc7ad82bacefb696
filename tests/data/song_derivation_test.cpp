/*
 * Tests the pure functions that turn a parsed ChordPro song into stored columns and search text.
 * They cover splitting an artist field into names, removing duplicate tag names, choosing flats
 * from a key, deriving every song column, and building an FTS query from user text. The
 * parameterised suites pass each row's name to gtest as the test name, so a failing row is
 * reported by that name. No database is involved: each check parses text with ChordProParser, or
 * passes plain values, and compares the result.
 */
#include "data/search.h"
#include "data/song_derivation.h"
#include "domain/chordpro_parser.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// name becomes the gtest case name, artist std::nullopt stands for a missing field, and authors is
// the expected list in order of first appearance.
struct ArtistCase
{
    const char *name;
    std::optional<QString> artist;
    QStringList authors;
};

class SplitArtistNames : public ::testing::TestWithParam<ArtistCase>
{
};

TEST_P(SplitArtistNames, FindsEachArtistOnceInOrder)
{
    EXPECT_EQ(splitArtistNames(GetParam().artist), GetParam().authors);
}

// The rows cover "and", "&", "feat.", "ft.", "feat", commas and Greek "και" as separators, matched
// regardless of case but only as whole words ("Sandy Andrews" stays whole). Quotes, dashes and a
// trailing ")" are trimmed from each name, and a repeat is dropped only when spelled identically.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitArtistNames,
    ::testing::Values(
        ArtistCase { "AllSeparators",
                     u"Simon and Garfunkel & Friends feat. Guest"_s,
                     { u"Simon"_s, u"Garfunkel"_s, u"Friends"_s, u"Guest"_s } },
        ArtistCase { "TrailingParenthesisIsPunctuation", u"Band (live)"_s, { u"Band (live"_s } },
        ArtistCase { "OnlySpaces", u"   "_s, {} }, ArtistCase { "Absent", std::nullopt, {} },
        ArtistCase {
            "SeparatorsIgnoreCase", u"A AND B Ft. C FEAT D"_s, { u"A"_s, u"B"_s, u"C"_s, u"D"_s } },
        ArtistCase { "GreekAnd", u"Άλφα και Βήτα"_s, { u"Άλφα"_s, u"Βήτα"_s } },
        ArtistCase { "CommasAndRepeats", u"X, Y,X , ,Z"_s, { u"X"_s, u"Y"_s, u"Z"_s } },
        ArtistCase { "RepeatIsCaseSensitive", u"Abba & ABBA"_s, { u"Abba"_s, u"ABBA"_s } },
        ArtistCase { "AndInsideAWordDoesNotSplit", u"Sandy Andrews"_s, { u"Sandy Andrews"_s } },
        ArtistCase {
            "PunctuationAround", u"  \"Quoted\" & -Dashed-"_s, { u"Quoted"_s, u"Dashed"_s } }),
    [](const auto &row) { return std::string(row.param.name); });

// Names are trimmed and compared by case folding, and the first spelling seen is kept. For
// example, "Rock", "  rock  " and "ROCK" collapse to "Rock", while "" and " " are dropped.
TEST(DistinctTagNames, TrimsDropsEmptyAndKeepsFirstSpelling)
{
    EXPECT_EQ(distinctTagNames({ u"Rock"_s, u"  rock  "_s, u""_s, u" "_s, u"Live"_s, u"ROCK"_s }),
              (QStringList { u"Rock"_s, u"Live"_s }));
    // Case folding, not lower-casing: the final sigma folds like every other sigma.
    EXPECT_EQ(distinctTagNames({ u"ΧΟΡΟΣ"_s, u"Χορος"_s }), (QStringList { u"ΧΟΡΟΣ"_s }));
    // titleSort uses the same case folding, so the capital and the final-sigma spellings sort
    // alike.
    EXPECT_EQ(deriveSongColumns(ChordProParser::parse(u"{title: ΧΟΡΟΣ}"_s)).titleSort,
              deriveSongColumns(ChordProParser::parse(u"{title: Χορος}"_s)).titleSort);
}

// Only roots written with a flat, plus F and Fm, prefer flats. Lower-case "bb" does not, so the
// root match is case-sensitive; "H", the empty key and std::nullopt all give false.
TEST(ShouldPreferFlats, FollowsTheRootOfTheKey)
{
    const QStringList flats { u"Bb"_s, u"Eb"_s, u"F"_s, u"Fm"_s, u"Dbm"_s };
    const QStringList sharps { u"F#"_s, u"C"_s, u"G"_s, u"Am"_s, u"bb"_s, u"H"_s, u""_s };
    for (const QString &key : flats)
        EXPECT_TRUE(shouldPreferFlats(key)) << key.toStdString();
    for (const QString &key : sharps)
        EXPECT_FALSE(shouldPreferFlats(key)) << key.toStdString();
    EXPECT_FALSE(shouldPreferFlats(std::nullopt));
}

TEST(DeriveSongColumns, ComputesEveryColumnFromTheSource)
{
    // The source covers every directive plus a section label [Verse 1], a bracketed non-chord
    // [(x2)], a {c:} comment and a chorus block.
    const Song song = ChordProParser::parse(
        u"{title: Ça Ira}\n{subtitle: Révolution}\n{artist: Someone}\n{key: Bb}\n"
        u"{capo: 3}\n{tempo: 96}\n{time: 3/4}\n{copyright: Public}\n"
        u"{c: Slowly}\n[Verse 1]\nAh! [Bb]ça i[Eb/G]ra\n\n[(x2)]again [C#m7]\n"
        u"{start_of_chorus}\n[F]Él\n{end_of_chorus}\n"_s);
    const DerivedSongColumns columns = deriveSongColumns(song);
    EXPECT_EQ(columns.title, u"Ça Ira"_s);
    EXPECT_EQ(columns.titleSort, u"ca ira"_s);
    EXPECT_EQ(columns.subtitle, u"Révolution"_s);
    // Accents are stripped but case is kept, and the title and subtitle come first. The label
    // stays as text, the comment line is omitted, [(x2)] leaves "again " behind, and the chorus
    // gets a "Chorus" line.
    EXPECT_EQ(columns.lyricsText, u"Ca Ira\nRevolution\nVerse 1\nAh! ca ira\nagain \nChorus\nEl"_s);
    // Chords are spelled with sharps: Bb becomes A#, and Eb/G becomes D#/G.
    EXPECT_EQ(columns.chordsText, u"A# D#/G C#m7 F"_s);
    EXPECT_EQ(columns.songKey, u"Bb"_s);
    EXPECT_EQ(columns.capo, 3);
    EXPECT_EQ(columns.tempo, 96);
    EXPECT_EQ(columns.timeSig, u"3/4"_s);
    EXPECT_EQ(columns.copyright, u"Public"_s);
    // True because of the Bb key, even though C#m7 appears among the chords.
    EXPECT_TRUE(columns.preferFlats);
}

TEST(DeriveSongColumns, PreferFlatsFollowsTheKeyElseHowTheChordsAreWritten)
{
    // Every row agrees with this rule: flats when the key calls for them, otherwise when some
    // chord is written with a flat. Dm gives true only through its Gm and Bb chords, while an A#
    // key with sharp chords gives false.
    const std::pair<QString, bool> cases[] = {
        { u"{key: Bb}\n[C]a"_s, true },
        { u"{key: F}\n[F]a"_s, true },
        { u"{key: A#}\n[A#]a [D#]b"_s, false },
        { u"{key: G}\n[G]a [D/F#]b"_s, false },
        { u"[Bb]Ropes and [Eb]sails, the [F]tide is [Gm]high"_s, true },
        { u"{key: Dm}\n[Dm]Cold [Gm]road [Bb]stars [A7]white"_s, true },
        { u"[E]Sun [C#m]rain [F#m]wind"_s, false },
        { u"la la"_s, false },
    };
    for (const auto &[source, flats] : cases)
        EXPECT_EQ(deriveSongColumns(ChordProParser::parse(source)).preferFlats, flats)
            << source.toStdString();
}

TEST(DeriveSongColumns, UntitledWhenNoTitleAndEmptyStaysEmpty)
{
    // With no title directive the title falls back to "Untitled". capo defaults to 0, while the
    // other optional columns stay std::nullopt.
    const DerivedSongColumns untitled = deriveSongColumns(ChordProParser::parse(u"la la"_s));
    EXPECT_EQ(untitled.title, u"Untitled"_s);
    EXPECT_EQ(untitled.titleSort, u"untitled"_s);
    EXPECT_EQ(untitled.subtitle, std::nullopt);
    EXPECT_EQ(untitled.songKey, std::nullopt);
    EXPECT_EQ(untitled.capo, 0);
    EXPECT_EQ(untitled.tempo, std::nullopt);
    EXPECT_EQ(untitled.lyricsText, u"la la"_s);

    // An empty {title} directive gives an empty title, so the "Untitled" fallback applies only
    // when the directive is absent.
    const DerivedSongColumns empty = deriveSongColumns(ChordProParser::parse(u"{title}\n"_s));
    EXPECT_EQ(empty.title, u""_s);
    EXPECT_EQ(empty.lyricsText, u""_s);
}

struct FtsCase
{
    const char *name;
    QString text;
    QString query;
};

class BuildFtsQuery : public ::testing::TestWithParam<FtsCase>
{
};

TEST_P(BuildFtsQuery, TurnsWordsIntoPrefixTerms)
{
    EXPECT_EQ(buildFtsQuery(GetParam().text), GetParam().query);
}

// Each word becomes a lower-case, accent-folded prefix term ending in "*", joined by single
// spaces. Punctuation, FTS operators' syntax, emoji, lone surrogates, Unicode spaces and NUL all
// act as separators, so "C#m7" gives "c* m7*" and AND/NOT become plain terms. Text with no letters
// gives an empty query.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFtsQuery,
    ::testing::Values(FtsCase { "Words", u"Amazing  grace!"_s, u"amazing* grace*"_s },
                      FtsCase { "GreekAccent", u"καλημέρα"_s, u"καλημερα*"_s },
                      FtsCase { "OnlyPunctuation", u"?!* \"-\" ()"_s, u""_s },
                      FtsCase { "Empty", u""_s, u""_s },
                      FtsCase { "ChordName", u"C#m7"_s, u"c* m7*"_s },
                      FtsCase { "OperatorsBecomeWords", u"rock AND NOT roll OR NEAR(x)"_s,
                                u"rock* and* not* roll* or* near* x*"_s },
                      FtsCase { "ColumnFilterAndPrefix", u"lyrics_text:^love*"_s,
                                u"lyrics* text* love*"_s },
                      FtsCase { "AccentsFolded", u"ÉLAN Über"_s, u"elan* uber*"_s },
                      FtsCase { "CaseFolded", u"ΝΙΚΟΣ Νικος"_s, u"νικοσ* νικοσ*"_s },
                      FtsCase { "EmojiIsASeparator", u"rock🎸roll"_s, u"rock* roll*"_s },
                      FtsCase { "LoneSurrogateIsASeparator",
                                u"ab"_s + QChar(0xD800) + u"cd"_s + QChar(0xDC00), u"ab* cd*"_s },
                      FtsCase { "UnicodeSpaces", u"a\u00A0b\u2003c\td"_s, u"a* b* c* d*"_s },
                      FtsCase { "NulCharacter", u"a"_s + QChar(0) + u"b"_s, u"a* b*"_s }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace mirl
