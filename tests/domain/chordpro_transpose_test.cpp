/*
 * Checks transposeChordPro, which rewrites chord brackets and the key directive's value in
 * ChordPro source and keeps every other character. Fixed cases cover multiples of twelve, extreme
 * shifts, key directive forms, labels, brackets and line ends. Random cases compare the key
 * directive recogniser with its reference pattern, and whole transpositions with
 * referenceTranspose, a line-by-line version built from the reference patterns.
 */
#include "domain/chordpro_syntax.h"
#include "domain/chordpro_transpose.h"

#include "pattern_reference.h"
#include "reference_chordpro.h"
#include "song_dump.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace mirl;

namespace {

// Spells moved notes with sharps unless told otherwise.
QString transposed(const char *utf8, int semitones, Accidental accidental = Accidental::sharp)
{
    return transposeChordPro(QString::fromUtf8(utf8), semitones, accidental);
}

// Source transposition written literally with the documented patterns, lines split at
// every line end as the parser splits them.
QString referenceTranspose(const QString &source, int semitones, Accidental accidental)
{
    // In C++, any multiple of twelve, including 0 and negatives such as -24, has remainder 0, so
    // the text comes back unchanged.
    if (semitones % 12 == 0)
        return source;
    // Tries three readings of a bracket's text in turn. First a whole chord label; then a bass
    // note alone, "/X", whose pitch is shifted; then any chord names found inside, each replaced
    // where it stands with the text between kept. If none applies, the text stays as it is.
    const auto label = [&](const QString &text) -> QString {
        if (const auto moved = Chord::transposeLabel(text, semitones, accidental))
            return *moved;
        if (reference::bassOnly().match(text.trimmed()).hasMatch())
            return u'/'
                + PitchClass::tryParse(text.trimmed().mid(1))->shift(semitones).name(accidental);
        const QStringList names = reference::chordNamesInBracket(text);
        if (names.isEmpty())
            return text;
        QString out;
        qsizetype from = 0;
        for (const QString &name : names) {
            // Searching from the end of the previous name makes repeated names match successive
            // occurrences, in order.
            const qsizetype at = text.indexOf(name, from);
            out += text.mid(from, at - from) + *Chord::transposeLabel(name, semitones, accidental);
            from = at + name.size();
        }
        return out + text.mid(from);
    };
    // CRLF comes before lone CR in the alternation, so CRLF counts as one line end.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Group 1 holds the backslashes before "[", and group 2 holds the content up to the first "]".
    static const QRegularExpression escapableBracket(QStringLiteral(R"((\\*)\[([^\]]*)\])"));
    QString result;
    qsizetype lineStart = 0;
    while (true) {
        const auto end = lineEnd.match(source, lineStart);
        const qsizetype lineEndAt = end.hasMatch() ? end.capturedStart() : source.size();
        QString line = source.mid(lineStart, lineEndAt - lineStart);
        if (line.startsWith(u'#')) {
            // A comment of the format stays as it is.
        } else if (reference::directive().match(line.trimmed()).hasMatch()) {
            const auto key = reference::keyDirective().match(line);
            if (key.hasMatch())
                line = key.captured(1) + label(key.captured(2)) + key.captured(3);
        } else if (!reference::sectionLabelOf(line)) {
            QString out;
            qsizetype from = 0;
            qsizetype search = 0;
            while (true) {
                const auto match = escapableBracket.match(line, search);
                if (!match.hasMatch())
                    break;
                // An odd count of backslashes escapes the bracket, so it stays text and the search
                // goes on from its content.
                if (match.capturedLength(1) % 2 == 1) {
                    search = match.capturedStart(2) - 1 + 1;
                    continue;
                }
                // The backslashes end where "[" begins, so they are copied along with the text
                // before them.
                const qsizetype open = match.capturedEnd(1);
                out += line.mid(from, open - from);
                out += u'[' + label(match.captured(2)) + u']';
                from = search = match.capturedEnd();
            }
            line = out + line.mid(from);
        }
        result += line;
        if (!end.hasMatch())
            break;
        // The matched line end is copied as it was, so CRLF and CR survive.
        result += end.captured();
        lineStart = end.capturedEnd();
    }
    return result;
}

} // namespace

TEST(ChordProTransposeTest, MultiplesOfTwelveReturnTheSource)
{
    const QString source = QStringLiteral("{key: G}\n[G]la [C]la\n");
    // 0, 12, -24 and 120 all return the source unchanged, even with flat spelling.
    for (int n : { 0, 12, -24, 120 }) {
        const QString out = transposeChordPro(source, n, Accidental::flat);
        EXPECT_EQ(out, source);
    }
}

TEST(ChordProTransposeTest, HugeShiftsWrapLikeSmallOnes)
{
    const QString source = QStringLiteral("{key: G}\n[G]la [C/E]la\n");
    EXPECT_EQ(transposeChordPro(source, std::numeric_limits<int>::min(), Accidental::flat),
              transposeChordPro(source, -8, Accidental::flat)); // INT_MIN = -8 (mod 12)
    EXPECT_EQ(transposeChordPro(source, std::numeric_limits<int>::max(), Accidental::sharp),
              QStringLiteral("{key: D}\n[D]la [G/B]la\n")); // INT_MAX = 7 (mod 12)
    // -8 moves like +4: Bb becomes D and D becomes F#, spelled Gb with flats.
    EXPECT_EQ(Chord::transposeLabel(u"Bb/D", std::numeric_limits<int>::min(), Accidental::flat),
              QStringLiteral("D/Gb"));
}

TEST(ChordProTransposeTest, KeyDirective)
{
    // Bb moved up 2 gives C.
    EXPECT_EQ(transposed("{key: Bb}", 2), QStringLiteral("{key: C}"));
    // The name is matched without case and with spaces around it; only the value changes, and Am
    // moved up 3 gives Cm.
    EXPECT_EQ(transposed("  {KEY : Am }  ", 3), QStringLiteral("  {KEY : Cm }  "));
    EXPECT_EQ(transposed("{key: ?}", 3), QStringLiteral("{key: ?}"));
    EXPECT_EQ(transposed("{key:}", 3), QStringLiteral("{key:}"));
    // Text after the closing brace means the line is no directive, so nothing changes.
    EXPECT_EQ(transposed("{key: G} x", 3), QStringLiteral("{key: G} x"));
    // The quality spelling "min" is kept, and the trailing CR is a line end left untouched.
    EXPECT_EQ(transposed("{key: Dmin}\r", 1, Accidental::flat), QStringLiteral("{key: Ebmin}\r"));
    // The short form "k" is not treated as a key directive.
    EXPECT_EQ(transposed("{k: G}", 1), QStringLiteral("{k: G}"));
}

TEST(ChordProTransposeTest, DirectivesLabelsAndBrackets)
{
    // Brackets inside a comment directive are not chords.
    EXPECT_EQ(transposed("{c: [Am] softly}", 2), QStringLiteral("{c: [Am] softly}"));
    EXPECT_EQ(transposed("[Chorus]", 2), QStringLiteral("[Chorus]"));
    EXPECT_EQ(transposed("  [Am]  ", 2), QStringLiteral("  [Bm]  "));
    // With text after the bracket the line is no label, so the bracket is moved as a chord label
    // and its leading C goes up 3 to D#.
    EXPECT_EQ(transposed("[Chorus] la", 3), QStringLiteral("[D#horus] la"));
    // Spaces inside the bracket are dropped from the moved chord.
    EXPECT_EQ(transposed("[ G ]", 5, Accidental::flat), QStringLiteral("[C]"));
    EXPECT_EQ(transposed("[*Softly] [(x2)] [ not a chord ]", 5),
              QStringLiteral("[*Softly] [(x2)] [ not a chord ]"));
    EXPECT_EQ(transposed("[C7sus4]", 2), QStringLiteral("[D7sus4]"));
    EXPECT_EQ(transposed("la [C7sus4]la", 2), QStringLiteral("la [D7sus4]la"));
    // Bbmin7/F up 2 gives Cmin7/G, and the musical sharp sign is written back as "#".
    EXPECT_EQ(transposed("[Bbmin7/F]x[C\u266F]", 2), QStringLiteral("[Cmin7/G]x[D#]"));
    // The bracket content "b[G" holds no chord, so the line stays as it is.
    EXPECT_EQ(transposed("a[b[G]c]", 2), QStringLiteral("a[b[G]c]"));
    EXPECT_EQ(transposed("[G][", 2), QStringLiteral("[A]["));
    EXPECT_EQ(transposed("[]", 2), QStringLiteral("[]"));
}

// A byte order mark, CRLF ends, title, label and x_guid all pass through unchanged. G down 2 gives
// F, and D/F# gives C/E.
TEST(ChordProTransposeTest, KeepsEveryOtherCharacter)
{
    const char *source = "\xEF\xBB\xBF{title: T}\r\n{key: G}\r\n[Verse]\r\n[G]One [D/F#]two\r\n"
                         "{x_guid: abc}\r\n\r\n";
    EXPECT_EQ(
        transposed(source, -2, Accidental::flat),
        QString::fromUtf8("\xEF\xBB\xBF{title: T}\r\n{key: F}\r\n[Verse]\r\n[F]One [C/E]two\r\n"
                          "{x_guid: abc}\r\n\r\n"));
}

TEST(ChordProTransposeTest, KeyDirectiveRecogniserAgreesWithThePattern)
{
    std::mt19937 random(31u);
    // The tokens mix case variants of "key", a partial "ke", several kinds of whitespace and line
    // separators; even rounds prepend "{key:" so that matches are common.
    const QStringList tokens = {
        QStringLiteral("{"),   QStringLiteral("}"),   QStringLiteral(":"),    QStringLiteral("key"),
        QStringLiteral("KEY"), QStringLiteral("kEy"), QStringLiteral("ke"),   QStringLiteral(" "),
        QStringLiteral("\t"),  QStringLiteral("\r"),  QString(QChar(0x00A0)), QStringLiteral("G"),
        QStringLiteral("Am"),  QStringLiteral("x"),   QString(QChar(0x2028)),
    };
    std::uniform_int_distribution<int> count(0, 9);
    std::uniform_int_distribution<qsizetype> pick(0, tokens.size() - 1);
    for (int i = 0; i < 100000; ++i) {
        QString line;
        for (int k = count(random); k > 0; --k)
            line += tokens[pick(random)];
        if (i % 2 == 0)
            line.prepend(u"{key:");
        const auto expected = reference::keyDirective().match(line);
        const auto actual = chordpro::matchKeyDirective(line);
        ASSERT_EQ(actual.has_value(), expected.hasMatch()) << line.toStdString();
        if (actual) {
            // The recogniser's value bounds must equal the bounds of pattern group 2.
            ASSERT_EQ(actual->valueBegin, expected.capturedStart(2)) << line.toStdString();
            ASSERT_EQ(actual->valueEnd, expected.capturedEnd(2)) << line.toStdString();
        }
    }
}

TEST(ChordProTransposeTest, AgreesWithTheReferenceOnGeneratedSources)
{
    std::mt19937 random(77u);
    const QStringList tokens = {
        QStringLiteral("["),      QStringLiteral("]"),      QStringLiteral("{"),
        QStringLiteral("}"),      QStringLiteral("key"),    QStringLiteral(": "),
        QStringLiteral("c"),      QStringLiteral("Am"),     QStringLiteral("G/B"),
        QStringLiteral("Bbmin7"), QStringLiteral("Chorus"), QStringLiteral("*"),
        QStringLiteral("(x2)"),   QStringLiteral(" "),      QStringLiteral("\r"),
        QStringLiteral("\n"),     QStringLiteral("la"),     QStringLiteral("C7sus4"),
        QString(QChar(0x266F)),   QStringLiteral("\t"),     QStringLiteral("Cadd9"),
    };
    std::uniform_int_distribution<int> count(0, 30);
    std::uniform_int_distribution<qsizetype> pick(0, tokens.size() - 1);
    // The range includes 0, ±12 and ±13, so both the unchanged path and wrapping beyond an octave
    // are exercised.
    std::uniform_int_distribution<int> shift(-13, 13);
    for (int i = 0; i < 20000; ++i) {
        QString source;
        for (int k = count(random); k > 0; --k)
            source += tokens[pick(random)];
        const int n = shift(random);
        const Accidental accidental = i % 2 ? Accidental::flat : Accidental::sharp;
        ASSERT_EQ(transposeChordPro(source, n, accidental),
                  referenceTranspose(source, n, accidental))
            << source.toStdString() << " by " << n;
    }
}
