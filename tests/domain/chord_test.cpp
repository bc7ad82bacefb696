/*
 * Tests the chord domain: note-name parsing and shifting, chord parsing into root, canonical
 * quality and optional bass, rendering, label transposition, and the quality predicates. The
 * helpers in the anonymous namespace restate parsing and label transposition with the regular
 * expressions from pattern_reference.h. The tests then compare Chord against them on fixed tables
 * and on seeded random inputs. show() turns either result into one "root|quality|bass" string, so
 * the two are compared as plain text.
 */
#include "domain/chord.h"
#include "domain/pattern_text.h"

#include "pattern_reference.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

using namespace mirl;
using namespace Qt::StringLiterals;

namespace {

// Flattens a parse result into "root|quality|bass" so that gtest can compare and print it; an
// empty quality leaves two bars side by side, as in "10||-".
std::string show(const std::optional<Chord> &chord)
{
    if (!chord)
        return "none";
    // Example: Am7 gives root 9 and quality "m7" with no bass, which becomes "9|m7|-".
    QString text = QString::number(chord->root().value()) + u'|' + chord->quality() + u'|';
    if (chord->bass())
        text += QString::number(chord->bass()->value());
    else
        text += u'-';
    return text.toStdString();
}

// The canonical-quality table, written plainly.
QString referenceCanonical(const QString &quality)
{
    // Only the first matching prefix is replaced, so order matters: "min" must come before "mi",
    // or "min7" would become "mn7". "M" alone is not listed, so "CM" keeps quality "M" while "CM7"
    // becomes "maj7".
    static const std::pair<QString, QString> rules[] = {
        { QStringLiteral("M11"), QStringLiteral("maj11") },
        { QStringLiteral("M13"), QStringLiteral("maj13") },
        { QStringLiteral("M9"), QStringLiteral("maj9") },
        { QStringLiteral("M7"), QStringLiteral("maj7") },
        { QStringLiteral("min"), QStringLiteral("m") },
        { QStringLiteral("mi"), QStringLiteral("m") },
        { QString(QChar(0x0394)), QStringLiteral("maj7") },
        { QString(QChar(0x00B0)), QStringLiteral("dim") },
        { QString(QChar(0x00F8)), QStringLiteral("m7b5") },
        { QStringLiteral("+"), QStringLiteral("aug") },
        { QStringLiteral("-"), QStringLiteral("m") },
    };
    // The triangle and the slashed o hold the seventh: Δ7 and ø7 name no second one.
    static const QRegularExpression seventhSign(u"^([\u0394\u2206\u00F8])(\\d+)(.*)$"_s);
    // A sign followed by digits is handled before the prefix table, which would otherwise add a
    // second seventh: the triangle with 9 gives "maj9", not "maj79".
    if (const auto sign = seventhSign.match(quality); sign.hasMatch()) {
        // Any sign but the slashed o is a triangle, so its number is kept after "maj".
        if (sign.captured(1) != u"\u00F8")
            return u"maj"_s + sign.captured(2) + sign.captured(3);
        // The slashed o with 7 is the plain half-diminished chord; with 9 it becomes "m9b5",
        // keeping the flat fifth after the number.
        if (sign.captured(2) == u"7")
            return u"m7b5"_s + sign.captured(3);
        return u"m"_s + sign.captured(2) + u"b5"_s + sign.captured(3);
    }
    // A sign with no digits after it, such as the triangle followed by "#11", falls through to
    // here and gives "maj7#11".
    for (const auto &[prefix, replacement] : rules) {
        if (quality.startsWith(prefix))
            return replacement + quality.mid(prefix.size());
    }
    // Qualities with no known prefix, including "" and "horus", are returned unchanged.
    return quality;
}

// Takes the reference pattern's first capture when it matches and otherwise keeps the quality. It
// runs before referenceCanonical, so the canonical table sees the unwrapped text.
QString withoutParentheses(const QString &quality)
{
    const auto match = reference::parenthesisedAlteration().match(quality);
    return match.hasMatch() ? match.captured(1) : quality;
}

// Chord parsing with the exact patterns.
std::optional<Chord> referenceTryParse(const QString &input)
{
    // Surrounding white space is trimmed before anything else, so "  Am7 \t" parses like "Am7",
    // but inner space still fails the patterns ("C m" gives none).
    const QString text = reference::normaliseAccidentals(input.trimmed());
    if (text.isEmpty())
        return std::nullopt;
    // The bass pattern is tried first. Groups 1 and 2 are the root letter and accidental, group 3
    // the quality, and groups 4 and 5 the bass letter and accidental.
    const auto withBass = reference::patternWithBass().match(text);
    if (withBass.hasMatch()) {
        const auto root
            = PitchClass::tryParse(QString(withBass.captured(1) + withBass.captured(2)));
        std::optional<PitchClass> bass;
        // capturedStart is -1 when the optional bass group took no part in the match, so a chord
        // without a slash keeps no bass.
        if (withBass.capturedStart(4) >= 0) {
            bass = PitchClass::tryParse(QString(withBass.captured(4) + withBass.captured(5)));
            // A bass that names no pitch class rejects the whole chord, as in "C/H".
            if (!bass)
                return std::nullopt;
        }
        return Chord(*root, referenceCanonical(withoutParentheses(withBass.captured(3))), bass);
    }
    // A slash that the bass pattern does not accept stays inside the quality, as in "C6/9" or
    // "Cx/Em".
    const auto noBass = reference::patternNoBass().match(text);
    if (!noBass.hasMatch())
        return std::nullopt;
    const QString q = noBass.captured(3);
    // Every slash in such a quality must sit between two non-empty pieces: "C6/" and "C//E" fail
    // here, "C6/9" passes.
    if (q.contains(u'/')) {
        for (const QString &piece : q.split(u'/')) {
            if (piece.isEmpty())
                return std::nullopt;
        }
    }
    const auto root = PitchClass::tryParse(QString(noBass.captured(1) + noBass.captured(2)));
    // The quality stored is the canonical one, while referenceTransposeLabel below reuses the
    // written group 3 instead.
    return Chord(*root, referenceCanonical(withoutParentheses(q)));
}

// Label transposition with the exact patterns.
std::optional<QString> referenceTransposeLabel(const QString &label, int semitones,
                                               Accidental accidental)
{
    // Parsing first makes every non-chord label give nullopt before any text is rebuilt.
    const auto chord = referenceTryParse(label);
    if (!chord)
        return std::nullopt;
    // The text is matched again, in the same order as in parsing, only to recover the quality
    // exactly as written.
    const QString text = reference::normaliseAccidentals(label.trimmed());
    auto match = reference::patternWithBass().match(text);
    if (!match.hasMatch())
        match = reference::patternNoBass().match(text);
    // Only root and bass move; the quality text is copied from the label, so "Cmin7" up 2 gives
    // "Dmin7" rather than "Dm7".
    QString result = chord->root().shift(semitones).name(accidental);
    const QString written = match.captured(3);
    // A natural root followed by a quality opening with # or b would read back as a different
    // root, so the quality is wrapped. For example, Ab#9 up 1 gives "A(#9)", while up 2 the root
    // "A#" is two characters long and the result is "A##9".
    if (result.size() == 1 && (written.startsWith(u'#') || written.startsWith(u'b')))
        result += u'(' + written + u')';
    else
        result += written;
    if (chord->bass())
        result += u'/' + chord->bass()->shift(semitones).name(accidental);
    return result;
}

// Draws a length from 0 to maxLength inclusive and appends that many alphabet entries chosen
// uniformly. Entries may be several characters long, so the text can be longer than maxLength.
QString randomText(std::mt19937 &random, const QList<QString> &alphabet, int maxLength)
{
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString text;
    const int n = length(random);
    for (int i = 0; i < n; ++i)
        text += alphabet[pick(random)];
    return text;
}

const QList<QString> &chordAlphabet()
{
    // Mixes note letters, letters that are no notes, accidentals, slashes, digits, quality words,
    // several kinds of space, signs and brackets. "/" is listed twice, so it is drawn twice as
    // often as any other entry.
    static const QList<QString> alphabet = {
        QStringLiteral("A"),    QStringLiteral("B"),    QStringLiteral("C"),
        QStringLiteral("E"),    QStringLiteral("F"),    QStringLiteral("G"),
        QStringLiteral("H"),    QStringLiteral("a"),    QStringLiteral("b"),
        QStringLiteral("#"),    QString(QChar(0x266F)), QString(QChar(0x266D)),
        QStringLiteral("/"),    QStringLiteral("/"),    QStringLiteral("m"),
        QStringLiteral("i"),    QStringLiteral("n"),    QStringLiteral("j"),
        QStringLiteral("M"),    QStringLiteral("7"),    QStringLiteral("9"),
        QStringLiteral("1"),    QStringLiteral("s"),    QStringLiteral("u"),
        QStringLiteral("4"),    QStringLiteral("2"),    QStringLiteral("d"),
        QStringLiteral(" "),    QString(QChar(0x00A0)), QStringLiteral("\t"),
        QString(QChar(0x2003)), QString(QChar(0x00B0)), QString(QChar(0x0394)),
        QString(QChar(0x00F8)), QStringLiteral("+"),    QStringLiteral("-"),
        QStringLiteral("("),    QStringLiteral(")"),    QStringLiteral("*"),
        QStringLiteral("add"),  QStringLiteral("sus"),  QStringLiteral("maj"),
        QStringLiteral("min"),  QString(QChar(0x0663)), QStringLiteral("I"),
        QStringLiteral("V"),    QStringLiteral("ma"),   QStringLiteral("(b"),
        QStringLiteral("(#"),   QStringLiteral("o"),    QStringLiteral("l"),
    };
    return alphabet;
}

} // namespace

// Checks isPatternSpace against the \s class of a Unicode-aware regular expression for every code
// unit in the Basic Multilingual Plane.
TEST(PatternTextTest, WhiteSpaceIsTheUnicodeWhiteSpaceOfThePatterns)
{
    // "$" also matches before a final line feed, so each character is tested before an "x".
    const QRegularExpression space(QStringLiteral("^\\sx$"),
                                   QRegularExpression::UseUnicodePropertiesOption);
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        // Surrogate code units are skipped because a lone one is no character the pattern could
        // match.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QChar c(static_cast<char16_t>(u));
        EXPECT_EQ(isPatternSpace(c), space.match(QString(c) + u'x').hasMatch())
            << "U+" << std::hex << static_cast<int>(u);
    }
}

TEST(PitchClassTest, ParsesTheTwentyOneNoteNames)
{
    // Seven naturals, seven sharps and seven flats, including the spellings that cross a letter
    // boundary, such as B# = 0 and Cb = 11.
    const std::pair<const char16_t *, int> names[] = {
        { u"C", 0 },   { u"B#", 0 }, { u"C#", 1 },  { u"Db", 1 }, { u"D", 2 },  { u"D#", 3 },
        { u"Eb", 3 },  { u"E", 4 },  { u"Fb", 4 },  { u"F", 5 },  { u"E#", 5 }, { u"F#", 6 },
        { u"Gb", 6 },  { u"G", 7 },  { u"G#", 8 },  { u"Ab", 8 }, { u"A", 9 },  { u"A#", 10 },
        { u"Bb", 10 }, { u"B", 11 }, { u"Cb", 11 },
    };
    for (const auto &[name, value] : names) {
        const auto pitch = PitchClass::tryParse(QStringView(name));
        ASSERT_TRUE(pitch) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(pitch->value(), value) << QString::fromUtf16(name).toStdString();
    }
    // The sign forms of the accidentals parse like "#" and "b".
    EXPECT_EQ(PitchClass::tryParse(u"C\u266F")->value(), 1);
    EXPECT_EQ(PitchClass::tryParse(u"B\u266D")->value(), 10);
    // Parsing is exact: no surrounding space, no lower case, no H, no quality after the note and
    // no double accidental.
    for (const char16_t *bad : { u"", u" C", u"C ", u"c", u"H", u"Cm", u"C##", u"X", u"Bbb" })
        EXPECT_FALSE(PitchClass::tryParse(QStringView(bad)))
            << QString::fromUtf16(bad).toStdString();
}

// A shift always lands in 0..11, even for the extreme int values, so the shift must not overflow.
TEST(PitchClassTest, ShiftsModuloTwelve)
{
    EXPECT_EQ(PitchClass(11).shift(1).value(), 0);
    EXPECT_EQ(PitchClass(0).shift(-1).value(), 11);
    for (int v = 0; v < 12; ++v) {
        EXPECT_EQ(PitchClass(v).shift(12).value(), v);
        EXPECT_EQ(PitchClass(v).shift(-24).value(), v);
        EXPECT_EQ(PitchClass(v).shift(std::numeric_limits<int>::max()).value(),
                  (v + 7) % 12); // INT_MAX = 2147483647 = 12 * 178956970 + 7
        // INT_MIN = -(12 * 178956970) - 8, so this shift is the same as moving down 8; for v = 0
        // the result is 4.
        EXPECT_EQ(PitchClass(v).shift(std::numeric_limits<int>::min()).value(),
                  ((v - 8) % 12 + 12) % 12);
    }
    // The constructor also reduces its argument modulo 12 into 0..11.
    EXPECT_EQ(PitchClass(13).value(), 1);
    EXPECT_EQ(PitchClass(-1).value(), 11);
}

// name() defaults to sharps, and toString() gives the same text as name().
TEST(PitchClassTest, NamesFromTheSpellingTables)
{
    const char *sharps[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const char *flats[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    for (int v = 0; v < 12; ++v) {
        EXPECT_EQ(PitchClass(v).name(), QLatin1String(sharps[v]));
        EXPECT_EQ(PitchClass(v).toString(), QLatin1String(sharps[v]));
        EXPECT_EQ(PitchClass(v).name(Accidental::flat), QLatin1String(flats[v]));
    }
}

// One row of the parse table: the UTF-16 input and the show() form expected from it.
struct ChordCase
{
    const char16_t *text;
    const char *expected; // "root|quality|bass" or "none"
};

class ChordParseTest : public ::testing::TestWithParam<ChordCase>
{
};

// Each row is checked against both Chord::tryParse and the reference parser, so the table pins
// down both.
TEST_P(ChordParseTest, Parses)
{
    const ChordCase &c = GetParam();
    EXPECT_EQ(show(Chord::tryParse(QStringView(c.text))), c.expected);
    EXPECT_EQ(show(referenceTryParse(QString::fromUtf16(c.text))), c.expected);
}

// "Chorus" parses as C with quality "horus"; telling such words apart from chords is left to
// isCommonQuality. "CM" keeps "M", and a bass must be a full capitalised note name ("C/e" and
// "C/Em" give none).
INSTANTIATE_TEST_SUITE_P(
    Table, ChordParseTest,
    ::testing::Values(
        ChordCase { u"", "none" }, ChordCase { u"   ", "none" }, ChordCase { u"Am7", "9|m7|-" },
        ChordCase { u"  Am7 \t", "9|m7|-" }, ChordCase { u"am", "none" },
        ChordCase { u"H7", "none" }, ChordCase { u"Xm", "none" },
        ChordCase { u"C\u266Fm7", "1|m7|-" }, ChordCase { u"B\u266D", "10||-" },
        ChordCase { u"Cb", "11||-" }, ChordCase { u"E#", "5||-" }, ChordCase { u"B#", "0||-" },
        ChordCase { u"Fb", "4||-" }, ChordCase { u"C/E", "0||4" }, ChordCase { u"C6/9", "0|6/9|-" },
        ChordCase { u"C/", "none" }, ChordCase { u"C//E", "none" }, ChordCase { u"C/H", "none" },
        ChordCase { u"C6/", "none" }, ChordCase { u"Cmin7", "0|m7|-" },
        ChordCase { u"C-", "0|m|-" }, ChordCase { u"CM7", "0|maj7|-" },
        ChordCase { u"CM", "0|M|-" }, ChordCase { u"Cmaj", "0|maj|-" },
        ChordCase { u"C+", "0|aug|-" }, ChordCase { u"C\u00F8", "0|m7b5|-" },
        ChordCase { u"C\u0394", "0|maj7|-" }, ChordCase { u"C\u00B07", "0|dim7|-" },
        ChordCase { u"C\u03947", "0|maj7|-" }, ChordCase { u"C\u03949", "0|maj9|-" },
        ChordCase { u"C\u22067", "0|maj7|-" }, ChordCase { u"C\u00F87", "0|m7b5|-" },
        ChordCase { u"C\u00F87/Gb", "0|m7b5|6" }, ChordCase { u"C\u0394#11", "0|maj7#11|-" },
        ChordCase { u"CM11", "0|maj11|-" }, ChordCase { u"CM13", "0|maj13|-" },
        ChordCase { u"CM9", "0|maj9|-" }, ChordCase { u"Cmi", "0|m|-" },
        ChordCase { u"Cmin", "0|m|-" }, ChordCase { u"Bbmin7/F", "10|m7|5" },
        ChordCase { u"A#m", "10|m|-" }, ChordCase { u"Chorus", "0|horus|-" },
        ChordCase { u"(x2)", "none" }, ChordCase { u"*Softly", "none" },
        ChordCase { u"C m", "none" }, ChordCase { u"C/E/G", "none" },
        ChordCase { u"C7\u266D9", "0|7b9|-" }, ChordCase { u"Cbsus", "11|sus|-" },
        ChordCase { u"C/Eb", "0||3" }, ChordCase { u"C/E\u266D", "0||3" },
        ChordCase { u"Cm7b5/Gb", "0|m7b5|6" }, ChordCase { u"G/B", "7||11" },
        ChordCase { u"C/e", "none" }, ChordCase { u"C/Em", "none" },
        ChordCase { u"Cx/Em", "0|x/Em|-" }, ChordCase { u"C\u00A0m", "none" }));

// render() defaults to sharps; the bass is spelled with the same preference as the root.
TEST(ChordTest, RendersWithSharpsOrFlats)
{
    const Chord chord(PitchClass(10), QStringLiteral("m7"), PitchClass(5));
    EXPECT_EQ(chord.render(), QStringLiteral("A#m7/F"));
    EXPECT_EQ(chord.toString(), QStringLiteral("A#m7/F"));
    EXPECT_EQ(chord.render(Accidental::flat), QStringLiteral("Bbm7/F"));
    EXPECT_EQ(Chord::tryParse(u"A#m")->render(Accidental::flat), QStringLiteral("Bbm"));
    EXPECT_EQ(Chord::tryParse(u"A#m")->render(), QStringLiteral("A#m"));
    // Rendering spells the pitch class, not the written letter, so the enharmonic roots Cb, E#, B#
    // and Fb come out as B, F, C and E.
    EXPECT_EQ(Chord::tryParse(u"Cb")->render(), QStringLiteral("B"));
    EXPECT_EQ(Chord::tryParse(u"E#")->render(), QStringLiteral("F"));
    EXPECT_EQ(Chord::tryParse(u"B#")->render(), QStringLiteral("C"));
    EXPECT_EQ(Chord::tryParse(u"Fb")->render(), QStringLiteral("E"));
    EXPECT_EQ(Chord::tryParse(u"C\u266Fm7")->render(), QStringLiteral("C#m7"));
    // Bbmin7 renders with the sharp root and the canonical quality together.
    EXPECT_EQ(Chord::tryParse(u"Bbmin7")->render(), QStringLiteral("A#m7"));
}

TEST(ChordTest, QualitiesOpeningWithAnAlterationReadBackAsWritten)
{
    // Cbb5 is C flat with b5: rendered as B followed by b5 it would read back as B flat
    // with 5. Every root in both spellings, with and without a bass, must read back whole.
    for (const char16_t *quality : { u"b5", u"#9", u"b9", u"#11", u"b", u"#", u"b13sus4" }) {
        for (int root = 0; root < 12; ++root) {
            for (const std::optional<PitchClass> bass :
                 { std::optional<PitchClass>(), std::optional<PitchClass>(PitchClass(4)) }) {
                const Chord chord(PitchClass(root), QString::fromUtf16(quality), bass);
                for (const Accidental prefer : { Accidental::sharp, Accidental::flat }) {
                    const QString written = chord.render(prefer);
                    SCOPED_TRACE(written.toStdString());
                    EXPECT_EQ(Chord::tryParse(written), chord);
                    // Making a transposition permanent keeps the written quality, and the
                    // rewritten label reads back as the moved chord.
                    for (int n = 1; n < 12; ++n) {
                        EXPECT_EQ(Chord::tryParse(*Chord::transposeLabel(written, n, prefer)),
                                  chord.transpose(n));
                    }
                }
            }
        }
    }
    // Cb with quality "b5" renders as "B(b5)", because "Bb5" would read back as B flat with "5".
    EXPECT_EQ(Chord::tryParse(u"Cbb5")->render(), QStringLiteral("B(b5)"));
    EXPECT_EQ(Chord::tryParse(u"G(b5)")->quality(), QStringLiteral("b5"));
    EXPECT_EQ(Chord::tryParse(u"G(\u266D5)")->quality(), QStringLiteral("b5"));
    EXPECT_EQ(Chord::tryParse(u"C7(b9)")->quality(), QStringLiteral("7(b9)"));
    EXPECT_EQ(Chord::tryParse(u"C(b5)(#9)")->quality(), QStringLiteral("(b5)(#9)"));
    // Ab (8) up 1 is A (9), a single letter, so "#9" is wrapped; up 2 gives A#, and "##9" is left
    // as it is.
    EXPECT_EQ(Chord::transposeLabel(u"Ab#9", 1, Accidental::sharp), QStringLiteral("A(#9)"));
    EXPECT_EQ(Chord::transposeLabel(u"Ab#9", 2, Accidental::sharp), QStringLiteral("A##9"));
    // A quality of a lone "b" is wrapped too, because "Db" would read back as D flat.
    EXPECT_EQ(Chord::transposeLabel(u"C#b", 1, Accidental::sharp), QStringLiteral("D(b)"));
}

// The common-quality check is looser than the strict one. It takes slashes, parenthesised Roman
// numerals, "no3", "alt" and "omit5".
TEST(ChordTest, CommonQualities)
{
    for (const char16_t *good :
         { u"", u"m", u"7sus4", u"7sus2", u"maj7", u"ma7", u"ma13", u"m(maj7)", u"6/9", u"(II)",
           u"(VII)", u"7(b9)", u"maj7#11", u"m7-5", u"no3", u"7alt", u"omit5", u"\u00F8", u"aug" })
        EXPECT_TRUE(Chord::isCommonQuality(QStringView(good)))
            << QString::fromUtf16(good).toStdString();
    // These are rejected, among them "horus", the text that remains after "Chorus" gives up its C
    // as a root, and unclosed or trailing parentheses such as "(II" and "(I)x".
    for (const char16_t *bad :
         { u"horus", u"ridge", u"ma", u"mad", u"(II", u"(IIa)", u"x", u"nding", u"ad", u"(I)x" })
        EXPECT_FALSE(Chord::isCommonQuality(QStringView(bad)))
            << QString::fromUtf16(bad).toStdString();
}

// Equality compares the pitch-class values and the stored canonical quality, so spellings that
// mean the same chord are equal.
TEST(ChordTest, EqualityComparesRootQualityAndBass)
{
    EXPECT_EQ(*Chord::tryParse(u"Db"), *Chord::tryParse(u"C#"));
    EXPECT_EQ(*Chord::tryParse(u"Cmin7"), *Chord::tryParse(u"Cm7"));
    EXPECT_NE(*Chord::tryParse(u"C"), *Chord::tryParse(u"C/E"));
    EXPECT_NE(*Chord::tryParse(u"C/E"), *Chord::tryParse(u"C/G"));
    // "M" is not rewritten to "maj" by the canonical rules, so these two stay different.
    EXPECT_NE(*Chord::tryParse(u"CM"), *Chord::tryParse(u"Cmaj"));
}

// transpose() returns a new chord and leaves the original as it was. Bb (10) up 2 is C (0), and
// the bass F (5) becomes G (7).
TEST(ChordTest, TransposeShiftsRootAndBassOnly)
{
    const Chord chord = *Chord::tryParse(u"Bbmin7/F");
    const Chord up = chord.transpose(2);
    EXPECT_EQ(up.root().value(), 0);
    EXPECT_EQ(up.bass()->value(), 7);
    EXPECT_EQ(up.quality(), QStringLiteral("m7"));
    EXPECT_EQ(chord.transpose(12), chord);
    EXPECT_EQ(chord.transpose(-24), chord);
    EXPECT_EQ(chord.transpose(-1).render(), QStringLiteral("Am7/E"));
    EXPECT_EQ(chord.root().value(), 10); // unchanged
}

TEST(ChordTest, TransposeLabelKeepsTheWrittenQuality)
{
    // Unlike transpose(), transposeLabel keeps the quality text as written ("min7" stays "min7").
    EXPECT_EQ(Chord::transposeLabel(u"Bbmin7/F", 2, Accidental::sharp), QStringLiteral("Cmin7/G"));
    EXPECT_EQ(Chord::transposeLabel(u"Cmin7", 2, Accidental::sharp), QStringLiteral("Dmin7"));
    EXPECT_EQ(Chord::transposeLabel(u"Chorus", 3, Accidental::sharp), QStringLiteral("D#horus"));
    EXPECT_EQ(Chord::transposeLabel(u"(x2)", 3, Accidental::sharp), std::nullopt);
    // Labels are trimmed first: G (7) up 5 is 12, which wraps to C (0).
    EXPECT_EQ(Chord::transposeLabel(u" G ", 5, Accidental::flat), QStringLiteral("C"));
    // The sign-form flat in the quality comes back as a plain "b".
    EXPECT_EQ(Chord::transposeLabel(u"C\u266F7\u266D9", 1, Accidental::flat),
              QStringLiteral("D7b9"));
    EXPECT_EQ(Chord::transposeLabel(u"A/C#", 1, Accidental::flat), QStringLiteral("Bb/D"));
    EXPECT_EQ(Chord::transposeLabel(u"C6/9", -1, Accidental::sharp), QStringLiteral("B6/9"));
    // A zero shift still rewrites the label, but the written "-7" is kept rather than turned into
    // "m7".
    EXPECT_EQ(Chord::transposeLabel(u"C-7", 0, Accidental::sharp), QStringLiteral("C-7"));
    EXPECT_EQ(Chord::transposeLabel(u"", 1, Accidental::sharp), std::nullopt);
}

// The strict grammar is a narrower check than isCommonQuality: "sus4" passes, but "7sus4" and
// "6/9" do not.
TEST(ChordTest, StrictQuality)
{
    for (const char16_t *good :
         { u"",       u"m",     u"maj7",   u"7#9",  u"sus4",   u"add9",  u"sus", u"sus2",
           u"m7",     u"min",   u"M",      u"dim",  u"\u00B0", u"aug",   u"+",   u"13",
           u"7b9#11", u"madd9", u"9add13", u"m7b5", u"maj",    u"6add9", u"sus3" })
        EXPECT_TRUE(Chord::isStrictQuality(QStringView(good)))
            << QString::fromUtf16(good).toStdString();
    // Numbers that run on ("123"), alterations or "add" without a degree, a doubled "m", and any
    // space make a quality fail.
    for (const char16_t *bad : { u"7sus4", u"horus", u"6/9", u"123", u"b", u"add", u"7b", u"m7b123",
                                 u"sus123", u"mm", u"\u0663", u" m", u"m ", u"x" })
        EXPECT_FALSE(Chord::isStrictQuality(QStringView(bad)))
            << QString::fromUtf16(bad).toStdString();
}

// Both an absent key and an empty key give false.
TEST(ChordTest, KeyPrefersFlats)
{
    EXPECT_FALSE(keyPrefersFlats(std::nullopt));
    EXPECT_FALSE(keyPrefersFlats(QString()));
    // Only the start of the key counts, so "F7" prefers flats like "F".
    for (const char *key : { "F", "Fm", "Bb", "Ebm", "Db", "Fb", "F7" })
        EXPECT_TRUE(keyPrefersFlats(QString::fromLatin1(key))) << key;
    // The check is case- and space-sensitive: "f" and " F" give false, and so does "F#".
    for (const char *key : { "C", "G", "Dm", "Gm", "F#", "f", "H", " F", "x", "B\xE2\x99\xAD" })
        EXPECT_FALSE(keyPrefersFlats(QString::fromUtf8(key))) << key;
}

// Random texts from chordAlphabet are compared with the reference on parsing, label transposition
// and both quality predicates.
TEST(ChordTest, ScannerAgreesWithThePatternsOnGeneratedInputs)
{
    // The fixed seed makes every run draw the same inputs, so a failure can be reproduced.
    std::mt19937 random(20240611u);
    const QList<QString> &alphabet = chordAlphabet();
    // The alternating prefix walks through the letters A to G on even iterations, because most
    // texts without a note letter fail at once.
    for (int i = 0; i < 60000; ++i) {
        QString text = randomText(random, alphabet, 7);
        // Most interesting texts start with a note letter.
        if (i % 2 == 0)
            text.prepend(QChar(u"ABCDEFG"[i / 2 % 7]));
        const std::string where = text.toStdString();
        // ASSERT stops the test at the first disagreement instead of reporting thousands of them.
        ASSERT_EQ(show(Chord::tryParse(text)), show(referenceTryParse(text))) << where;
        ASSERT_EQ(Chord::transposeLabel(text, 5, Accidental::flat),
                  referenceTransposeLabel(text, 5, Accidental::flat))
            << where;
        // Qualities are drawn separately from the chords and without a note prefix, since the
        // predicates take the quality alone.
        QString quality = randomText(random, alphabet, 6);
        ASSERT_EQ(Chord::isStrictQuality(quality),
                  reference::strictQuality().match(quality).hasMatch())
            << quality.toStdString();
        ASSERT_EQ(Chord::isCommonQuality(quality),
                  reference::commonQuality().match(quality).hasMatch())
            << quality.toStdString();
    }
}

// Builds qualities from pieces of the strict grammar so that most random strings come close to it.
// The near misses "ad" and "x" test where the grammar stops.
TEST(ChordTest, StrictQualityAgreesWithThePatternOnGeneratedQualities)
{
    std::mt19937 random(7u);
    const QList<QString> parts = {
        QStringLiteral("m"),   QStringLiteral("min"),  QStringLiteral("maj"), QStringLiteral("M"),
        QStringLiteral("dim"), QString(QChar(0x00B0)), QStringLiteral("aug"), QStringLiteral("+"),
        QStringLiteral("sus"), QStringLiteral("2"),    QStringLiteral("4"),   QStringLiteral("7"),
        QStringLiteral("1"),   QStringLiteral("b"),    QStringLiteral("#"),   QStringLiteral("add"),
        QStringLiteral("ad"),  QStringLiteral("9"),    QStringLiteral("x"),
    };
    for (int i = 0; i < 100000; ++i) {
        const QString quality = randomText(random, parts, 6);
        ASSERT_EQ(Chord::isStrictQuality(quality),
                  reference::strictQuality().match(quality).hasMatch())
            << quality.toStdString();
    }
}
