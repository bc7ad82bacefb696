/*
 * Checks that ChordProEditingController colours ChordPro text. Each character is marked as a
 * directive, a chord, another bracket span or plain text. A plain whole-text scan, referenceKinds,
 * serves as the expected answer. expectSameAsReference compares the controller with that scan
 * character by character after fixed texts, after edits that open or close spans across lines, and
 * after hundreds of seeded random edits. Further tests check isColouringChord against the same
 * chord pattern on random strings, and check that a palette change rewrites the colours stored in
 * the block layouts.
 */
#include "ui/editor/chordpro_editing_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using Kind = ChordProEditingController::SpanKind;

// The colouring written the plain way, over the whole text at once: a "{" or "[" opens a span
// when its closer comes anywhere after it, and the span ends at the first such closer.
std::vector<Kind> referenceKinds(const QString &text)
{
    // The whole content must match, since \A and \z anchor it: one root A-G, an optional
    // accidental, at most one quality word, then at most one digit, then an optional slash bass.
    // "Csus4" matches as C, sus, 4, but in "C7sus4" the 7 takes the digit slot and "sus4" is left
    // over, so it fails.
    static const QRegularExpression chord(
        u"\\A[A-G][#b♯♭]?(maj|min|m|dim|aug|sus|add)?[0-9]?(/[A-G][#b♯♭]?)?\\z"_s);
    // Every position starts plain; only an opener that finds its closer overwrites a stretch.
    std::vector<Kind> kinds(text.size(), Kind::plain);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{' || text[i] == u'[') {
            const bool brace = text[i] == u'{';
            // The search starts at the opener itself and returns the first closer after it.
            // Because i then jumps past that closer, an opener inside a span never starts its own
            // span: in "{a[b}c]" the brace spans 0..4 and the later "]" stays plain.
            const qsizetype close = text.indexOf(brace ? u'}' : u']', i);
            // An opener without a closer stays plain, and the scan moves on by one character, so
            // "a [ b { c" comes out all plain.
            if (close >= 0) {
                // Only the text between the brackets is tested, so "[Am]" tests "Am".
                const Kind kind = brace                                      ? Kind::directive
                    : chord.match(text.mid(i + 1, close - i - 1)).hasMatch() ? Kind::chord
                                                                             : Kind::bracket;
                // The fill covers the opener through the closer inclusive, that is close - i + 1
                // characters.
                std::fill(kinds.begin() + i, kinds.begin() + close + 1, kind);
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    return kinds;
}

void expectSameAsReference(const QTextDocument &document,
                           const ChordProEditingController &controller, const QString &context)
{
    const QString text = document.toPlainText();
    const std::vector<Kind> expected = referenceKinds(text);
    // Each character of the document's text is compared except line feeds, so a span that runs
    // over several lines must be coloured on every line between.
    for (int position = 0; position < text.size(); ++position) {
        if (text[position] == u'\n')
            continue; // line ends carry no colour of their own
        // ASSERT stops at the first wrong position, and the message carries the whole text and the
        // step that led to it.
        ASSERT_EQ(controller.kindAt(position), expected[position])
            << "at " << position << " of " << text.toStdString() << "\n(" << context.toStdString()
            << ")";
    }
}

// A document laid out as the editor's is (a document without a layout reports its changes
// differently).
struct Highlighted
{
    QPlainTextEdit editor;
    QTextDocument &document = *editor.document();
    // Declared after editor and document, so both exist when the controller is built; members are
    // initialised in declaration order.
    ChordProEditingController controller { &document, MirlPalette::light() };

    explicit Highlighted(const QString &text)
    {
        editor.setPlainText(text);
        // Lets pending events run before a test reads kindAt.
        QCoreApplication::processEvents();
    }
};

TEST(ChordProEditingControllerTest, ColoursDirectivesChordsAndOtherBrackets)
{
    struct Case
    {
        QString text;
        QString marked; // d directive, c chord, b bracket, . plain
    };
    const QList<Case> cases = {
        { u"{title: Song}"_s, u"ddddddddddddd"_s },
        { u"x[Am]y"_s, u".cccc."_s },
        { u"[Chorus]"_s, u"bbbbbbbb"_s },
        { u"[*Rit.]Go"_s, u"bbbbbbb.."_s },
        // One quality word and one digit at most: sus4 after 7 is no longer a colouring chord.
        { u"[C7sus4][Csus4][F#m7/C#][Bbmaj7][Cmi]"_s, u"bbbbbbbbccccccccccccccccccccccccbbbbb"_s },
        { u"a [ b { c"_s, u"........."_s },
        { u"[x{y]z}"_s, u"bbbbb.."_s },
        { u"{a[b}c]"_s, u"ddddd.."_s },
    };
    for (const Case &c : cases) {
        Highlighted h(c.text);
        QString marked;
        for (int i = 0; i < c.text.size(); ++i) {
            // The array is indexed by the enum's underlying value, so the letters follow the order
            // plain, directive, chord, bracket.
            static const char letters[] = { '.', 'd', 'c', 'b' };
            marked += QLatin1Char(letters[static_cast<int>(h.controller.kindAt(i))]);
        }
        EXPECT_EQ(marked, c.marked) << c.text.toStdString();
    }
}

TEST(ChordProEditingControllerTest, ChordScannerAgreesWithThePattern)
{
    static const QRegularExpression pattern(
        u"\\A[A-G][#b♯♭]?(maj|min|m|dim|aug|sus|add)?[0-9]?(/[A-G][#b♯♭]?)?\\z"_s);
    // The alphabet mixes roots, a non-root letter, accidentals, quality letters, digits, a slash
    // and a space, so both matching and failing strings come up often.
    const QString alphabet = u"ACGHbm#♭♯ajinsdgu279/ "_s;
    // A fixed seed makes every run draw the same strings.
    QRandomGenerator random(11);
    for (int round = 0; round < 20000; ++round) {
        QString content;
        // bounded's upper limit is exclusive, so lengths run from 1 to 8.
        const int length = random.bounded(1, 9);
        // Odd rounds start with the valid root C so that matches are common; even rounds start
        // with any letter.
        content += round % 2 ? u'C' : alphabet[random.bounded(alphabet.size())];
        for (int i = 1; i < length; ++i)
            content += alphabet[random.bounded(alphabet.size())];
        ASSERT_EQ(ChordProEditingController::isColouringChord(content),
                  pattern.match(content).hasMatch())
            << content.toStdString();
    }
}

TEST(ChordProEditingControllerTest, SpansCrossLinesAndFollowEditsAnywhere)
{
    Highlighted h(u"{title: open\nstill inside\n[Verse\nline [G]here\nend"_s);
    expectSameAsReference(h.document, h.controller, u"no closer yet: all plain"_s);
    EXPECT_EQ(h.controller.kindAt(0), Kind::plain);

    // A closer typed on the last line turns the opener on the first line into a span that runs
    // over every line between.
    QTextCursor cursor(&h.document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"}"_s);
    EXPECT_EQ(h.controller.kindAt(0), Kind::directive);
    // Position 14 is inside "still inside" on the second line, well away from both the opener and
    // the closer.
    EXPECT_EQ(h.controller.kindAt(14), Kind::directive);
    expectSameAsReference(h.document, h.controller, u"closer typed at the end"_s);

    // Taking it away makes them plain again.
    cursor.deletePreviousChar();
    EXPECT_EQ(h.controller.kindAt(14), Kind::plain);
    expectSameAsReference(h.document, h.controller, u"closer removed"_s);

    // Closing on the first line ends the span there; the bracket below then runs to "]".
    cursor.setPosition(12);
    // Position 12 is the line feed ending "{title: open", so the "}" goes just before it and
    // closes the directive on its own line.
    cursor.insertText(u"}"_s);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"]"_s);
    expectSameAsReference(h.document, h.controller, u"two closers"_s);
    // After that insert, position 27 is the "[" of "[Verse", and its first closer is the "]" after
    // G on the fourth line.
    EXPECT_EQ(h.controller.kindAt(27), Kind::bracket);
}

TEST(ChordProEditingControllerTest, RandomEditsColourAsTheWholeTextWould)
{
    Highlighted h(u"{title: A}\n[Verse]\nLine [Am]one\n{c: x\ny}\n[G] [D\n"_s);
    const QStringList pieces = { u"{"_s,  u"}"_s,   u"["_s,   u"]"_s,        u"\n"_s,
                                 u"Am"_s, u"la "_s, u"[C]"_s, u"{key: G}"_s, u"\n\n"_s };
    // The seed fixes the sequence of edits, so a failing step can be replayed.
    QRandomGenerator random(2026);
    for (int step = 0; step < 400; ++step) {
        QTextCursor cursor(&h.document);
        // characterCount includes the final paragraph separator, so subtracting one gives the
        // length of the text.
        const int length = h.document.characterCount() - 1;
        QString what;
        // One step in three removes 1 to 5 characters, clipped at the end of the text. Otherwise a
        // piece is inserted anywhere, the end included.
        if (length > 0 && random.bounded(3) == 0) {
            const int from = random.bounded(length);
            const int to = std::min(length, from + random.bounded(1, 6));
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            what = u"removed %1..%2"_s.arg(from).arg(to);
        } else {
            const int at = random.bounded(length + 1);
            const QString piece = pieces[random.bounded(pieces.size())];
            cursor.setPosition(at);
            cursor.insertText(piece);
            what = u"inserted at %1"_s.arg(at);
        }
        expectSameAsReference(h.document, h.controller, u"step %1, "_s.arg(step) + what);
        // Later steps build on a text that is already miscoloured, so the loop stops at the first
        // fatal failure.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(ChordProEditingControllerTest, APaletteChangeRecoloursTheText)
{
    Highlighted h(u"{title: A}\n[Am]la"_s);
    // Looks up the layout format range that covers the position, with offsets relative to the
    // block. It returns an invalid QColor when no range covers it.
    const auto colourAt = [&h](int position) {
        const QTextBlock block = h.document.findBlock(position);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (position - block.position() >= range.start
                && position - block.position() < range.start + range.length)
                return range.format.foreground().color();
        }
        return QColor();
    };
    // "{title: A}\n" is 11 characters, so 12 is the "A" of "[Am]" and is expected in the accent
    // colour; 0 is inside the directive, which is expected to be muted.
    EXPECT_EQ(colourAt(12), MirlPalette::light().accent);
    EXPECT_EQ(colourAt(0), MirlPalette::light().muted);
    // No text changes here, so only the palette change can update the layout formats.
    h.controller.setPalette(MirlPalette::dark());
    EXPECT_EQ(colourAt(12), MirlPalette::dark().accent);
    EXPECT_EQ(colourAt(0), MirlPalette::dark().muted);
}

} // namespace
} // namespace mirl
