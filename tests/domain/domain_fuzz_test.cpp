// Hostile and randomly mutated inputs for the ChordPro parser, writer and transposer, the
// plain-text converter and the line layout rules: none of them may throw or crash, and the
// invariants between them must hold on every input.

#include "domain/chordpro_parser.h"
#include "domain/chordpro_syntax.h"
#include "domain/chordpro_transpose.h"
#include "domain/chordpro_writer.h"
#include "domain/line_layout.h"
#include "domain/plain_text_chord_sheet.h"

#include "song_corpus.h"
#include "song_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

using namespace mirl;
using mirl::testing::dump;
using mirl::testing::dumpLine;

namespace {

// Everything but the "key" metadata (the transposer rewrites its value, the parsed song's
// transpose does not).
std::string dumpWithoutKey(const Song &song)
{
    SongMetadata metadata;
    for (const auto &entry : song.metadata()) {
        if (entry.first != u"key")
            metadata.append(entry);
    }
    return dump(Song(metadata, song.sections(), song.otherDirectives(), song.tags()));
}

// Labels and non-blank lines in order: what a reader sees, whatever the section boundaries
// (writing joins an unlabelled section to the one before it, with a blank line between).
std::string flatten(const Song &song)
{
    QStringList out;
    for (const auto &[name, value] : song.metadata())
        out << u"meta " + name + u'=' + value;
    for (const QString &tag : song.tags())
        out << u"tag " + tag;
    for (const QString &directive : song.otherDirectives())
        out << u"other " + directive;
    for (const SongSection &section : song.sections()) {
        if (section.label())
            out << u"label " + *section.label();
        for (const SongLine &line : section.lines()) {
            if (!line.isBlank())
                out << dumpLine(line);
        }
    }
    return out.join(u'\n').toStdString();
}

QString writtenLine(const SongLine &line)
{
    Song one({}, { SongSection(std::nullopt, { line }) }, {}, {});
    QString text = ChordProWriter::write(one);
    text.chop(1);
    return text;
}

// A "[" of a lyric text with a "]" after it in the written line reads back as a bracket (a
// plain-text lyric may hold any brackets; a ChordPro one keeps only a "[" with no "]" after).
bool textBracketReadsBack(const SongLine &line)
{
    bool open = false;
    for (const LineFragment &fragment : line.fragments()) {
        const QString piece = writtenLine(SongLine::lyricLine({ fragment }));
        if (open && piece.contains(u']'))
            return true;
        const QStringView text = QStringView(piece).sliced(piece.size() - fragment.text().size());
        const qsizetype bracket = text.indexOf(u'[');
        if (bracket >= 0) {
            if (text.indexOf(u']', bracket + 1) >= 0)
                return true;
            open = true;
        }
    }
    return false;
}

// The documented lossy cases (and a few of the same kind) where writing then reading a song
// cannot give the same song: labels that read back as something else, lyric lines whose
// written form reads as a directive, a label or a blank line, qualities whose canonical form
// is not canonical again (C-in is Cmin, read back as Cm), and empty tags.
bool losesOnRoundTrip(const Song &song)
{
    for (const QString &tag : song.tags()) {
        if (tag.isEmpty())
            return true;
    }
    for (const SongSection &section : song.sections()) {
        if (section.label()) {
            const QString written = u'[' + *section.label() + u']';
            if (chordpro::sectionLabelOfLine(written) != QStringView(*section.label()))
                return true;
        }
        for (const SongLine &line : section.lines()) {
            if (line.isComment() || line.isBlank())
                continue;
            for (const LineFragment &fragment : line.fragments()) {
                if (fragment.chord()
                    && Chord::tryParse(fragment.chord()->render()) != fragment.chord())
                    return true;
            }
            const QString written = writtenLine(line);
            if (written.trimmed().isEmpty() || chordpro::matchDirective(written.trimmed())
                || chordpro::sectionLabelOfLine(written) || textBracketReadsBack(line))
                return true;
        }
    }
    return false;
}

// The layout rules on every line of a song: cutting and grouping keep the text and the chords
// in order, and no rule fails on any line.
void checkLayout(const Song &song)
{
    for (const SongSection &section : song.sections()) {
        for (const SongLine &line : section.lines()) {
            QString text;
            QStringList chords;
            for (const LineFragment &fragment : line.fragments()) {
                text += fragment.text();
                if (fragment.chord())
                    chords << fragment.chord()->render();
            }
            QString groupedText;
            QStringList groupedChords;
            for (const WrapGroup &group : groupFragmentsForWrap(line.fragments())) {
                ASSERT_FALSE(group.isEmpty());
                for (const LineFragment &fragment : group) {
                    groupedText += fragment.text();
                    if (fragment.chord())
                        groupedChords << fragment.chord()->render();
                }
            }
            ASSERT_EQ(groupedText, text);
            ASSERT_EQ(groupedChords, chords);
            isTabLine(line);
            looksInstrumental(line);
            repeatMarkers(text);
        }
    }
}

// Converting a plain-text sheet, writing it as ChordPro (as the importer does) and reading
// that back keeps chords and lyric text, apart from the known lossy constructs. Gives
// whether the sheet was free of them.
bool checkPlainText(const QString &text)
{
    PlainTextChordSheet sheet;
    EXPECT_NO_THROW(sheet = PlainTextChordSheetParser::parse(text));
    EXPECT_FALSE(sheet.song.sections().isEmpty());
    checkLayout(sheet.song);
    const QString written = ChordProWriter::write(sheet.song);
    if (losesOnRoundTrip(sheet.song))
        return false;
    EXPECT_EQ(flatten(ChordProParser::parse(written)), flatten(sheet.song))
        << text.toStdString() << "\n---\n"
        << written.toStdString();
    return true;
}

// Parsing, writing, re-reading and transposing one text, with the invariants that hold for
// every text. Gives whether the text was free of round-trip losses (and so fully checked).
bool checkText(const QString &text, int semitones, Accidental accidental)
{
    Song song;
    EXPECT_NO_THROW(song = ChordProParser::parse(text));

    // Transposing by a multiple of 12 gives the source back.
    EXPECT_EQ(transposeChordPro(text, 12, accidental), text);
    EXPECT_EQ(transposeChordPro(text, -24, accidental), text);

    // Transposing the source then reading it equals reading it then transposing the song
    // (apart from the key, which only the source transposer moves).
    const QString moved = transposeChordPro(text, semitones, accidental);
    EXPECT_EQ(dumpWithoutKey(ChordProParser::parse(moved)),
              dumpWithoutKey(song.transpose(semitones)))
        << text.toStdString();
    EXPECT_EQ(dump(song.transpose(12)), dump(song));
    checkLayout(song);

    // Writing then reading loses nothing when the song has none of the known lossy
    // constructs (and then a second round changes nothing either).
    const QString written = ChordProWriter::write(song);
    const Song again = ChordProParser::parse(written);
    if (!losesOnRoundTrip(again)) {
        const Song third = ChordProParser::parse(ChordProWriter::write(again));
        EXPECT_EQ(dump(third), dump(again)) << text.toStdString();
    }
    if (losesOnRoundTrip(song))
        return false;
    EXPECT_EQ(flatten(again), flatten(song)) << text.toStdString() << "\n---\n"
                                             << written.toStdString();
    return true;
}

const QStringList &nastyTokens()
{
    static const QStringList tokens = {
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("{"),
        QStringLiteral("}"),
        QStringLiteral(":"),
        QStringLiteral("\n"),
        QStringLiteral("\r"),
        QStringLiteral("\r\n"),
        QString(QChar(0)),
        QString(QChar(0xD800)),
        QString(QChar(0xDFFF)),
        QString(QChar(0xDC00)) + QChar(0xD800),
        QStringLiteral("\x01"),
        QStringLiteral("\x7f"),
        QString(QChar(0xFEFF)),
        QString(QChar(0x266F)),
        QString(QChar(0x266D)),
        QString(QChar(0x00A0)),
        QStringLiteral("\t"),
        QStringLiteral("  "),
        QStringLiteral("[Am]"),
        QStringLiteral("[Chorus]"),
        QStringLiteral("{soc}"),
        QStringLiteral("{eoc}"),
        QStringLiteral("{c: x}"),
        QStringLiteral("{title: Y}"),
        QStringLiteral("{key: Bb}"),
        QStringLiteral("{KEY : c#m }"),
        QStringLiteral("{meta: tag Z}"),
        QStringLiteral("{x_y: 1}"),
        QStringLiteral("[*Rit]"),
        QStringLiteral("[(x2)]"),
        QStringLiteral("[ G ]"),
        QStringLiteral("[C7sus4]"),
        QStringLiteral("[C-in]"),
        QStringLiteral("{start_of_x: a]b}"),
        QStringLiteral("{start_of_}"),
        QStringLiteral("[foo bar]"),
        QStringLiteral("{highlight: on}"),
        QStringLiteral("{"),
        QStringLiteral("[D\u266Dmaj7/F\u266F]"),
        QStringLiteral("\u00F8"),
    };
    return tokens;
}

QString mutate(QString text, std::mt19937 &random)
{
    std::uniform_int_distribution<int> mutations(1, 6);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<qsizetype> token(0, nastyTokens().size() - 1);
    std::uniform_int_distribution<int> codeUnit(0, 0xFFFF);
    for (int m = mutations(random); m > 0; --m) {
        std::uniform_int_distribution<qsizetype> position(0, text.size());
        const qsizetype at = position(random);
        switch (kind(random)) {
        case 0:
        case 1:
            text.insert(at, nastyTokens()[token(random)]);
            break;
        case 2: { // delete a range
            std::uniform_int_distribution<qsizetype> length(1, 20);
            text.remove(at, length(random));
            break;
        }
        case 3: { // duplicate a range
            std::uniform_int_distribution<qsizetype> length(1, 80);
            text.insert(at, text.mid(at, length(random)));
            break;
        }
        case 4: { // swap two lines
            QStringList lines = text.split(u'\n');
            std::uniform_int_distribution<qsizetype> line(0, lines.size() - 1);
            lines.swapItemsAt(line(random), line(random));
            text = lines.join(u'\n');
            break;
        }
        default: // any code unit at all
            if (at < text.size())
                text[at] = QChar(static_cast<char16_t>(codeUnit(random)));
            break;
        }
    }
    return text;
}

QString repeated(const QString &piece, qsizetype times)
{
    return piece.repeated(times);
}

} // namespace

TEST(DomainFuzzTest, CorpusSongsSurviveEveryRoundTrip)
{
    for (int i = 0; i < 20; ++i) {
        const QString text = mirl::bench::chordProSong(i);
        EXPECT_TRUE(checkText(text, 1 + i % 11, i % 2 ? Accidental::flat : Accidental::sharp));
        const Song song = ChordProParser::parse(text);
        EXPECT_GE(song.sections().size(), 8);
        EXPECT_TRUE(song.title());
        // Writing then reading keeps the whole song here (no unlabelled sections to join).
        EXPECT_EQ(dump(ChordProParser::parse(ChordProWriter::write(song))), dump(song));
    }
}

namespace {

// Checks `rounds` seeded mutations of the corpus texts with `check`, which gives whether a
// text was free of the lossy constructs and so fully checked.
void checkMutations(const QList<QString> &corpus, std::uint32_t seed, int rounds,
                    const std::function<bool(const QString &, int, std::mt19937 &)> &check)
{
    std::mt19937 random(seed);
    int fullyChecked = 0;
    for (int i = 0; i < rounds; ++i) {
        const QString text = mutate(corpus[i % corpus.size()], random);
        if (check(text, i, random))
            ++fullyChecked;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "round " << i;
            return;
        }
    }
    // The lossy constructs must stay the exception, or the round-trip check says little.
    EXPECT_GT(fullyChecked, rounds / 3);
    std::printf("fully checked %d of %d\n", fullyChecked, rounds);
}

} // namespace

TEST(DomainFuzzTest, MutatedSheetsKeepTheirInvariants)
{
    checkMutations(mirl::bench::chordProCorpus(30), 0x5EED, 600,
                   [](const QString &text, int round, std::mt19937 &random) {
                       std::uniform_int_distribution<int> shift(-11, 11);
                       int semitones = shift(random);
                       if (semitones == 0)
                           semitones = 5;
                       return checkText(text, semitones,
                                        round % 3 ? Accidental::sharp : Accidental::flat);
                   });
}

TEST(DomainFuzzTest, MutatedPlainTextSheetsKeepTheirInvariants)
{
    checkMutations(mirl::bench::plainTextCorpus(30), 0x7EA7, 400,
                   [](const QString &text, int, std::mt19937 &) { return checkPlainText(text); });
}

namespace {

QString mebibyteSoup()
{
    std::mt19937 random(1);
    const QString soup = QStringLiteral("[]{}: aG#b/\u266F(x*)\t");
    QString text(1 << 20, Qt::Uninitialized);
    std::uniform_int_distribution<qsizetype> pick(0, soup.size() - 1);
    for (QChar &c : text)
        c = soup[pick(random)];
    return text;
}

// Texts at the edges of what the readers may meet: stray surrogates, control characters,
// every code unit, and lines a megabyte long.
QList<QString> hostileTexts()
{
    QString everyCodeUnit;
    for (int u = 0; u <= 0xFFFF; ++u)
        everyCodeUnit += QChar(static_cast<char16_t>(u));
    QString everyCodeUnitBracketed;
    for (int u = 0; u <= 0xFFFF; u += 7)
        everyCodeUnitBracketed += u"[C" + QString(QChar(static_cast<char16_t>(u))) + u"]x";

    return {
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + QChar(0xD800) + u"[" + QChar(0xD800) + u"]",
        u"{title: " + QString(QChar(0xDFFF)) + u"}\n[C" + QChar(0xD83D) + u"]a\n[" + QChar(0xDE00)
            + u"]",
        QString(5, QChar(0)) + u"[\0]{\0:\0}\n[" + QString(QChar(0)) + u"]",
        QStringLiteral("\x01\x02\x03[\x04G]\x05{\x06:\x07}\x08\x0b\x0c\x0e\x1f\x7f"),
        everyCodeUnit,
        everyCodeUnitBracketed,
        QString(1 << 20, u'a'),
        mebibyteSoup(),
        repeated(QStringLiteral("["), 1 << 20),
        repeated(QStringLiteral("]"), 1 << 20),
        repeated(QStringLiteral("{"), 1 << 20),
        repeated(QStringLiteral("["), 5000) + u"G" + repeated(QStringLiteral("]"), 5000),
        repeated(QStringLiteral("[G]"), 100000),
        repeated(QStringLiteral("[Am]\n"), 20000),
        repeated(QStringLiteral("{soc}\n"), 20000),
        repeated(QStringLiteral("\r"), 100000),
        u"{" + repeated(QStringLiteral(":"), 100000) + u"}",
        u"[" + repeated(QStringLiteral(" "), 100000) + u"]",
        u"{key: " + repeated(QStringLiteral("C"), 100000) + u"}",
        // Long plain-text rows (bars after a chord, chords, single letters) and lines for the
        // layout rules (an unclosed parenthesis run, words to cut): a pass that went over the
        // line again for each bar, parenthesis or word would not finish here.
        u"C" + repeated(QStringLiteral("  |"), 350000) + u"\nla la\n",
        repeated(QStringLiteral("Am  "), 50000) + u'\n' + QString(1 << 18, u'a'),
        repeated(QStringLiteral("A "), 100000),
        u"[G]" + repeated(QStringLiteral("("), 1 << 18),
        u"[G]" + repeated(QStringLiteral("x2 (a"), 50000),
        repeated(QStringLiteral("a "), 100000),
    };
}

} // namespace

// One case per text, so that each stays well inside the time a test may take.
class HostileTextTest : public ::testing::TestWithParam<int>
{
};

TEST_P(HostileTextTest, YieldsSongs)
{
    const QList<QString> texts = hostileTexts();
    ASSERT_LT(GetParam(), texts.size());
    {
        const QString &text = texts[GetParam()];
        Song song;
        ASSERT_NO_THROW(song = ChordProParser::parse(text));
        QString written;
        ASSERT_NO_THROW(written = ChordProWriter::write(song));
        ASSERT_NO_THROW(ChordProParser::parse(written));
        for (int n : { 1, -5, 12 }) {
            QString moved;
            ASSERT_NO_THROW(moved = transposeChordPro(text, n, Accidental::flat));
            ASSERT_NO_THROW(ChordProParser::parse(moved));
        }
        ASSERT_NO_THROW(song.transpose(7));
        checkLayout(song);
        PlainTextChordSheet sheet;
        ASSERT_NO_THROW(sheet = PlainTextChordSheetParser::parse(text));
        ASSERT_FALSE(sheet.song.sections().isEmpty());
        checkLayout(sheet.song);
        ASSERT_NO_THROW(ChordProParser::parse(ChordProWriter::write(sheet.song)));
    }
}

INSTANTIATE_TEST_SUITE_P(DomainFuzzTest, HostileTextTest,
                         ::testing::Range(0, static_cast<int>(hostileTexts().size())));

TEST(DomainFuzzTest, HostileTextsYieldSongs)
{
    // Brackets at the size of a line: one chord per "[G]", nothing lost or invented.
    const Song many = ChordProParser::parse(repeated(QStringLiteral("[G]"), 100000));
    ASSERT_EQ(many.sections().size(), 1);
    EXPECT_EQ(many.sections()[0].lines()[0].fragments().size(), 100000);
    const Song soupSong = ChordProParser::parse(mebibyteSoup());
    EXPECT_LE(soupSong.sections().size(), 1);
}

TEST(DomainFuzzTest, InvalidSurrogatesAreOrdinaryCharacters)
{
    const QString lone = QString(QChar(0xD800));
    const Song song
        = ChordProParser::parse(u"{title: a" + lone + u"}\n[G]x" + lone + u"\n[" + lone + u"]");
    EXPECT_EQ(song.title(), u"a" + lone);
    ASSERT_EQ(song.sections().size(), 2);
    EXPECT_EQ(song.sections()[1].label(), lone);
    EXPECT_EQ(song.sections()[0].lines()[0].fragments()[0].text(), u"x" + lone);
    EXPECT_EQ(transposeChordPro(u"x [G" + lone + u"]", 2, Accidental::sharp),
              QString(u"x [A" + lone + u"]"));
}
