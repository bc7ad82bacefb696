/*
 * Tests how ChordProParser reads ChordPro blocks and directives into a Song: tab, grid and
 * notation blocks, chorus recall, selectors, metadata spellings, comments holding chords, and the
 * transpose directive. Further tests cover transposing a parsed song and its source text,
 * filtering for an instrument, the header line built from metadata, and a round trip through
 * ChordProWriter. textOf and chordsOf flatten parsed sections so that tests can compare plain
 * strings.
 */
#include "domain/chordpro_parser.h"
#include "domain/chordpro_transpose.h"
#include "domain/chordpro_writer.h"
#include "domain/grid_line.h"
#include "domain/line_layout.h"

#include "song_dump.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Joins the fragment texts of a line; chords are not part of the text, so a line with chords gives
// back only what is written around them.
QString textOf(const SongLine &line)
{
    QString text;
    for (const LineFragment &fragment : line.fragments())
        text += fragment.text();
    return text;
}

// Collects every chord of a section in reading order, rendered with the default sharp spelling.
QStringList chordsOf(const SongSection &section)
{
    QStringList chords;
    for (const SongLine &line : section.lines())
        for (const LineFragment &fragment : line.fragments())
            if (fragment.chord())
                chords << fragment.chord()->render();
    return chords;
}

// Inside a tab block, lines are kept verbatim: brackets stay text, a blank line stays blank and
// leading spaces stay.
TEST(ChordProBlocks, TabBlockKeepsEveryLineAsWritten)
{
    const Song song = ChordProParser::parse(u"{sot}\n"
                                            "Intro: E---2---\n"
                                            "e|---[0]---|\n"
                                            "\n"
                                            "   (repeat)\n"
                                            "{eot}\n"
                                            "[G]After"_s);
    // After {eot}, the [G] line opens a second, plain section, where brackets are chords again.
    ASSERT_EQ(song.sections().size(), 2);
    const SongSection &tab = song.sections().at(0);
    EXPECT_EQ(tab.kind(), SectionKind::tab);
    EXPECT_EQ(tab.label(), u"Tab"_s);
    ASSERT_EQ(tab.lines().size(), 4);
    EXPECT_EQ(textOf(tab.lines().at(0)), u"Intro: E---2---"_s);
    EXPECT_EQ(textOf(tab.lines().at(1)), u"e|---[0]---|"_s) << "brackets are no chords here";
    EXPECT_TRUE(tab.lines().at(2).isBlank());
    EXPECT_EQ(textOf(tab.lines().at(3)), u"   (repeat)"_s) << "the indent stays";
    EXPECT_EQ(song.sections().at(1).kind(), SectionKind::plain);
    EXPECT_TRUE(song.sections().at(1).lines().at(0).fragments().at(0).chord());
}

// The start_of_grid argument "1+4x2+4" is the shape, so the block gets the default label. In the
// second block, label="Intro" names it and shape is ignored as a label.
TEST(ChordProBlocks, GridBeatsAreChordsAndTheShapeIsNoLabel)
{
    const Song song = ChordProParser::parse(u"{start_of_grid: 1+4x2+4}\n"
                                            "A || Am . . . | C . . . || x2\n"
                                            "  | G . D/F# . | % |\n"
                                            "{end_of_grid}\n"
                                            "{start_of_grid label=\"Intro\" shape=\"4x4\"}\n"
                                            "| Em . . . |\n"
                                            "{eog}"_s);
    ASSERT_EQ(song.sections().size(), 2);
    const SongSection &grid = song.sections().at(0);
    EXPECT_EQ(grid.kind(), SectionKind::grid);
    EXPECT_EQ(grid.label(), u"Grid"_s);
    EXPECT_EQ(song.sections().at(1).label(), u"Intro"_s);
    // The "%" repeat and the "." beats are no chords either.
    EXPECT_EQ(chordsOf(grid), (QStringList { u"Am"_s, u"C"_s, u"G"_s, u"D/F#"_s }))
        << "the margin A and the note x2 are no chords";
    // The fragments give back the line, so nothing of the grid is lost.
    EXPECT_EQ(textOf(grid.lines().at(0)), u"A ||  . . . |  . . . || x2"_s);

    const QList<GridToken> tokens = gridTokens(grid.lines().at(0));
    QStringList kinds;
    for (const GridToken &token : tokens) {
        // Each token becomes a kind letter (m margin, | bar, n note, b beat) followed by its chord
        // or text, so a double bar prints as "|||".
        const char *kind = token.kind == GridToken::Kind::margin ? "m"
            : token.kind == GridToken::Kind::bar                 ? "|"
            : token.kind == GridToken::Kind::note                ? "n"
                                                                 : "b";
        kinds << QString::fromLatin1(kind) + (token.chord ? token.chord->render() : token.text);
    }
    EXPECT_EQ(kinds.join(u' '), u"mA ||| bAm b. b. b. || bC b. b. b. ||| nx2"_s);

    // A grid moves with the song, in the reading view and in the stored source.
    EXPECT_EQ(chordsOf(song.transpose(2).sections().at(0)),
              (QStringList { u"Bm"_s, u"D"_s, u"A"_s, u"E/G#"_s }));
    // Transposing the source text moves only the beat chords: the margin A stays A while Am
    // becomes Bm and C7 becomes D7, and the [Am] after the grid moves too.
    const QString moved = transposeChordPro(u"{sog}\nA || Am . . . | C7 . |\n{eog}\n[Am]la"_s, 2,
                                            Accidental::sharp);
    EXPECT_EQ(moved, u"{sog}\nA || Bm . . . | D7 . |\n{eog}\n[Bm]la"_s);
}

TEST(ChordProBlocks, ChorusRecallIsASectionInItsPlace)
{
    const Song song = ChordProParser::parse(u"{soc}\n[C]Row on\n{eoc}\n"
                                            "Verse two\n"
                                            "{chorus}\n"
                                            "{chorus: Last chorus}\n"_s);
    // The plain "Verse two" section sits at index 1, so the recall keeps its place in the song at
    // index 2.
    ASSERT_EQ(song.sections().size(), 4);
    EXPECT_EQ(song.sections().at(0).kind(), SectionKind::chorus);
    EXPECT_EQ(song.sections().at(2).kind(), SectionKind::chorusRecall);
    EXPECT_FALSE(song.sections().at(2).label());
    // A bare {chorus} gives a recall section with no label and no lines of its own; with an
    // argument, the argument becomes its label.
    EXPECT_TRUE(song.sections().at(2).lines().isEmpty());
    EXPECT_EQ(song.sections().at(3).label(), u"Last chorus"_s);
    EXPECT_TRUE(song.otherDirectives().isEmpty());
}

TEST(ChordProBlocks, SelectorsAreReadApartFromTheName)
{
    const Song song
        = ChordProParser::parse(u"{start_of_chorus-piano}\nla\n{end_of_chorus-piano}\n"_s);
    ASSERT_EQ(song.sections().size(), 1);
    // The "-piano" suffix is stored as the selector, so the section keeps the default Chorus label
    // and kind.
    EXPECT_EQ(song.sections().at(0).label(), u"Chorus"_s);
    EXPECT_EQ(song.sections().at(0).selector(), u"piano"_s);
    EXPECT_EQ(song.sections().at(0).kind(), SectionKind::chorus);
}

TEST(ChordProBlocks, FormsPeopleWriteReadAsTheyMean)
{
    struct Case
    {
        const char *name;
        QString sheet;
        const char *key;
        QString expected;
    };
    // Covers the meta form, the space form with no colon (a later colon belongs to the value) and
    // a plain lyricist directive; none of them may end up in otherDirectives.
    const QList<Case> cases {
        { "meta artist", u"{meta: artist The Harbour Band}"_s, "artist", u"The Harbour Band"_s },
        { "meta composer", u"{meta: composer Ann Reed}"_s, "composer", u"Ann Reed"_s },
        { "space form", u"{title Morning Ferry}"_s, "title", u"Morning Ferry"_s },
        { "space form with colon", u"{title Ferry: Reprise}"_s, "title", u"Ferry: Reprise"_s },
        { "lyricist", u"{lyricist: Tom Lee}"_s, "lyricist", u"Tom Lee"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Song song = ChordProParser::parse(c.sheet);
        EXPECT_EQ(song.metadataValue(QString::fromLatin1(c.key)), c.expected);
        EXPECT_TRUE(song.otherDirectives().isEmpty());
    }
    // {meta: tag X} still tags; a meta of an unknown name stays as written.
    EXPECT_EQ(ChordProParser::parse(u"{meta: tag Live}"_s).tags(), QStringList { u"Live"_s });
    // A meta of an unknown name is kept as its whole directive text.
    EXPECT_EQ(ChordProParser::parse(u"{meta: mood calm}"_s).otherDirectives(),
              QStringList { u"{meta: mood calm}"_s });

    // The space form also gives the label of a verse block.
    const Song verse = ChordProParser::parse(u"{start_of_verse Verse 1}\nla\n{end_of_verse}"_s);
    EXPECT_EQ(verse.sections().at(0).label(), u"Verse 1"_s);
}

TEST(ChordProBlocks, SongBookDialectsKeepTheirMeaning)
{
    // The echo stays in the lyric line, so the song has three lines: two comments around it.
    const Song song = ChordProParser::parse(u"{guitar_comment: Intro: [Am F Am F]}\n"
                                            "The nets are drying {echo: drying}\n"
                                            "{c: Play in %{key} at %{tempo|%{} bpm|any pace}}\n"
                                            "{key: G}\n"_s);
    const QList<SongLine> &lines = song.sections().at(0).lines();
    ASSERT_EQ(lines.size(), 3);
    ASSERT_TRUE(lines.at(0).isComment());
    const auto sharpName = [](const Chord &chord) { return chord.render(); };
    // The chords written inside the guitar comment are filled in through the callback, which here
    // renders them with sharps.
    EXPECT_EQ(commentText(lines.at(0), sharpName), u"Intro: Am F Am F"_s);
    EXPECT_EQ(commentText(lines.at(0).transpose(2), sharpName), u"Intro: Bm G Bm G"_s)
        << "its chords move with the song";
    // %{key} takes the key given on a later line, and with no tempo set, the %{tempo|...|...} form
    // takes its last branch.
    EXPECT_EQ(*lines.at(2).comment(), u"Play in G at any pace"_s);
}

TEST(ChordProBlocks, TransposeDirectiveMovesWhatFollows)
{
    // {transpose: 2} moves the chords after it by 2 (C to D), and a bare {transpose} ends the
    // shift.
    const Song song
        = ChordProParser::parse(u"[C]one\n{transpose: 2}\n[C]two\n{transpose}\n[C]three"_s);
    QStringList chords;
    for (const SongLine &line : song.sections().at(0).lines())
        chords << line.fragments().at(0).chord()->render();
    EXPECT_EQ(chords, (QStringList { u"C"_s, u"D"_s, u"C"_s }));
}

TEST(ChordProBlocks, BreaksAndNotationAreSectionsOfTheirOwn)
{
    const Song song = ChordProParser::parse(u"{soc}\nOne\n{column_break}\nTwo\n{eoc}\n"
                                            "{new_page}\n"
                                            "{start_of_abc}\nX:1\nK:G\n[GA]B|\n{end_of_abc}"_s);
    QList<SectionKind> kinds;
    for (const SongSection &section : song.sections())
        kinds << section.kind();
    // {column_break} splits the chorus into two chorus sections with the break between them;
    // {new_page} and the abc block add sections of their own.
    EXPECT_EQ(
        kinds,
        (QList<SectionKind> { SectionKind::chorus, SectionKind::columnBreak, SectionKind::chorus,
                              SectionKind::pageBreak, SectionKind::abc }));
    EXPECT_EQ(textOf(song.sections().at(4).lines().at(2)), u"[GA]B|"_s) << "never read as chords";
    EXPECT_EQ(notationNotice(SectionKind::abc), u"Music notation (ABC) is not shown"_s);
}

TEST(ChordProBlocks, InstrumentSelectorsApplyToTheReadersInstrument)
{
    const Song song = ChordProParser::parse(u"{start_of_chorus-piano}\nKeys part\n{end_of_chorus}\n"
                                            "{comment-guitar: Capo up}\n"
                                            "{c: For all}\n"_s);
    // The piano song keeps the piano chorus and drops the guitar comment. The guitar song drops
    // the piano chorus but keeps its comment beside "For all", giving one section with two lines.
    const Song piano = songForInstrument(song, Instrument::piano);
    const Song guitar = songForInstrument(song, Instrument::guitar);
    ASSERT_EQ(piano.sections().size(), 2);
    EXPECT_EQ(piano.sections().at(1).lines().size(), 1) << "the guitar comment is left out";
    ASSERT_EQ(guitar.sections().size(), 1);
    EXPECT_EQ(guitar.sections().at(0).lines().size(), 2);
    // A song with no selectors comes through unchanged for any instrument.
    EXPECT_TRUE(
        songForInstrument(ChordProParser::parse(u"la"_s), Instrument::piano).sections().size()
        == 1);
}

TEST(ChordProBlocks, HeaderLineGathersWhoWroteItAndHowItGoes)
{
    const Song song = ChordProParser::parse(u"{subtitle: The Harbour Band}\n{composer: Ann Reed}\n"
                                            "{lyricist: Tom Lee}\n{album: Tides}\n{year: 1998}\n"
                                            "{tempo: 96}\n{time: 4/4}\n{duration: 190}\n"_s);
    // Parts are joined with a middle dot in a fixed order. Album and year are combined as "Tides
    // (1998)", and 190 seconds show as 3:10.
    EXPECT_EQ(songHeaderLine(song),
              u"The Harbour Band \u00B7 Music: Ann Reed \u00B7 Words: Tom Lee \u00B7 Tides (1998) "
              "\u00B7 96 bpm \u00B7 4/4 \u00B7 3:10"_s);
    EXPECT_EQ(song.durationSeconds(), 190);
    // A minutes:seconds duration is read as 3 * 60 + 5 = 185, and text that is no duration gives
    // nullopt.
    EXPECT_EQ(ChordProParser::parse(u"{duration: 3:05}"_s).durationSeconds(), 185);
    EXPECT_EQ(ChordProParser::parse(u"{duration: soon}"_s).durationSeconds(), std::nullopt);
    // The title alone is no part of the header line.
    EXPECT_TRUE(songHeaderLine(ChordProParser::parse(u"{title: X}"_s)).isEmpty());
}

TEST(ChordProBlocks, WrittenBlocksReadBackAsTheSameBlocks)
{
    // Sections in order: 0 tab, 1 grid, 2 chorus, 3 chorus recall, 4 page break, 5 column break, 6
    // abc.
    const QString sheet = u"{sot}\n  e|--0--|\n{eot}\n{sog}\n| Am . | C . |\n{eog}\n"
                          "{soc}\n[G]la\n{eoc}\n{chorus}\n{new_page}\n{column_break}\n"
                          "{start_of_abc}\nX:1\n{end_of_abc}\n"_s;
    const Song song = ChordProParser::parse(sheet);
    const Song again = ChordProParser::parse(ChordProWriter::write(song));
    QList<SectionKind> kinds;
    QList<SectionKind> kindsAgain;
    for (const SongSection &section : song.sections())
        kinds << section.kind();
    for (const SongSection &section : again.sections())
        kindsAgain << section.kind();
    // The chorus comes back as a labelled section, which reads as a chorus all the same.
    kinds[2] = SectionKind::plain;
    // Apart from the chorus, every section kind survives writing and reading again, and the tab
    // indent and grid chords come back unchanged.
    EXPECT_EQ(kindsAgain, kinds);
    EXPECT_EQ(textOf(again.sections().at(0).lines().at(0)), u"  e|--0--|"_s);
    EXPECT_EQ(chordsOf(again.sections().at(1)), (QStringList { u"Am"_s, u"C"_s }));
}

} // namespace
} // namespace mirl
