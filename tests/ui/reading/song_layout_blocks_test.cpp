/*
 * Checks what SongLayout::compute emits for ChordPro blocks: tab blocks, chord grids, chorus
 * recall, chorus side bars, hyphens inside widened words, header and inline directives, column
 * breaks, and ABC notation. Every test parses a sheet or takes a Song, lays it out at a fixed
 * width through layoutOf, and then inspects the element kinds and the positioned text runs.
 * runsWith and texts are the helpers that search those runs.
 */
#include "domain/chordpro_parser.h"
#include "ui/reading/song_layout.h"
#include "ui/theme/text_roles.h"

#include <gtest/gtest.h>

#include <QFont>

#include <algorithm>

using namespace Qt::StringLiterals;
using Kind = mirl::SongLayout::ElementKind;
using TextRun = mirl::SongLayout::TextRun;

namespace mirl {
namespace {

// The width argument always overwrites options.width, so callers set the width here rather than in
// the options; it defaults to 700.
SongLayout layoutOf(const Song &song, qreal width = 700, SongLayoutOptions options = {})
{
    options.width = width;
    return SongLayout::compute(song, options);
}

SongLayout layoutOf(const QString &chordpro, qreal width = 700, SongLayoutOptions options = {})
{
    return layoutOf(ChordProParser::parse(chordpro), width, options);
}

// Matches whole run text exactly, with no trimming, and keeps layout order; an empty result means
// no run has that text.
QList<TextRun> runsWith(const SongLayout &layout, const QString &text)
{
    QList<TextRun> found;
    for (const TextRun &run : layout.textRuns()) {
        if (run.text == text)
            found.append(run);
    }
    return found;
}

QStringList texts(const SongLayout &layout)
{
    QStringList result;
    for (const TextRun &run : layout.textRuns())
        result.append(run.text);
    return result;
}

TEST(SongLayoutBlocks, TabBlockIsOneMonospacedBlockWithItsSpaces)
{
    const SongLayout layout = layoutOf(u"{sot}\n"
                                       "Intro: E---2---\n"
                                       "e|---0---|\n"
                                       "   (repeat)\n"
                                       "{eot}"_s);
    EXPECT_EQ(layout.elements(), (QList<Kind> { Kind::sectionLabel, Kind::tabBlock }));
    const QList<TextRun> runs = layout.textRuns();
    // Run 0 is outside the loop below and runs 1 to 3 are compared with each other, so exactly
    // three runs are expected to hold the tab's lines.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs.at(1).text.trimmed(), u"Intro: E---2---"_s);
    EXPECT_TRUE(runs.at(3).text.startsWith(u"   (repeat)"_s)) << runs.at(3).text.toStdString();
    for (int i = 1; i < 4; ++i) {
        const QFont &font = runs.at(i).font;
        // Family names are joined with family() so the check passes whichever of the two carries
        // the monospace family name.
        EXPECT_TRUE(QString(font.families().join(u',') + font.family()).contains(u"Mono"_s)) << i;
        EXPECT_DOUBLE_EQ(runs.at(i).bounds.left(), runs.at(1).bounds.left());
        // The lines start out with different lengths, so equal lengths mean shorter lines were
        // padded with spaces.
        EXPECT_EQ(runs.at(i).text.size(), runs.at(1).text.size()) << "filled up to one width";
    }
}

TEST(SongLayoutBlocks, GridChordsMoveWithTheSongAndItsCellsLineUp)
{
    // Transposing up two turns Am, C, Dm7 and E into the Bm, D, Em7 and F# looked up below.
    const Song song = ChordProParser::parse(u"{start_of_grid: 4x2}\n"
                                            "| Am . . . | C . . . |\n"
                                            "| Dm7 . . . | E . . . | x2\n"
                                            "{end_of_grid}"_s)
                          .transpose(2);
    const SongLayout layout = layoutOf(song);
    EXPECT_EQ(layout.elements(), (QList<Kind> { Kind::sectionLabel, Kind::grid }));
    EXPECT_FALSE(texts(layout).contains(u"GRID 4X2"_s));
    const QList<TextRun> bm = runsWith(layout, u"Bm"_s);
    const QList<TextRun> em7 = runsWith(layout, u"Em7"_s);
    const QList<TextRun> d = runsWith(layout, u"D"_s);
    const QList<TextRun> fSharp = runsWith(layout, u"F#"_s);
    ASSERT_EQ(bm.size(), 1);
    ASSERT_EQ(em7.size(), 1);
    ASSERT_EQ(d.size(), 1);
    ASSERT_EQ(fSharp.size(), 1);
    EXPECT_EQ(bm.first().role, MirlPalette::Role::accent);
    EXPECT_EQ(bm.first().chord, u"Bm"_s) << "a grid chord shows its diagram like any chord";
    EXPECT_DOUBLE_EQ(bm.first().bounds.left(), em7.first().bounds.left());
    EXPECT_DOUBLE_EQ(d.first().bounds.left(), fSharp.first().bounds.left())
        << "the second bar starts at one place in both rows";
    const QList<TextRun> bars = runsWith(layout, u"|"_s);
    // Each row has three bar runs, so indices 1 and 4 are the middle bar of rows one and two, and
    // their left edges must match.
    ASSERT_EQ(bars.size(), 6);
    EXPECT_DOUBLE_EQ(bars.at(1).bounds.left(), bars.at(4).bounds.left());
    EXPECT_EQ(runsWith(layout, u"x2"_s).size(), 1);

    // As numbers the beats read as degrees too.
    SongLayoutOptions numbers;
    numbers.notation = ChordNotation::numbers;
    // With tonic 11, Bm is expected to read as degree 1m, and exactly one such run should appear.
    numbers.tonic = PitchClass(11);
    EXPECT_EQ(runsWith(layoutOf(song, 700, numbers), u"1m"_s).size(), 1);
}

TEST(SongLayoutBlocks, ChorusRecallShowsTheLastChorusAgainOrACue)
{
    const QString sheet = u"{soc}\nRow [C]on, row on\n{eoc}\n"
                          "[Verse 2]\nThe tide is low\n"
                          "{chorus}\n"_s;
    const SongLayout full = layoutOf(sheet);
    // In full recall the chorus lyric, its chord and its label each appear once in the chorus and
    // once again at {chorus}.
    EXPECT_EQ(runsWith(full, u"Row "_s).size(), 2);
    EXPECT_EQ(runsWith(full, u"C"_s).size(), 2);
    EXPECT_EQ(runsWith(full, u"CHORUS"_s).size(), 2);

    SongLayoutOptions cue;
    cue.chorusRecall = ChorusRecall::cue;
    const SongLayout shortened = layoutOf(sheet, 700, cue);
    EXPECT_EQ(runsWith(shortened, u"Row "_s).size(), 1);
    // The cue replaces the repeated chorus, so the lyric appears only once.
    EXPECT_EQ(runsWith(shortened, u"Chorus"_s).size(), 1);

    // Recalled before any chorus: the cue, never nothing.
    EXPECT_EQ(runsWith(layoutOf(u"la\n{chorus}"_s), u"Chorus"_s).size(), 1);
}

TEST(SongLayoutBlocks, AChorusHasABarBesideIt)
{
    const SongLayout plain = layoutOf(u"[Verse]\nThe tide is low"_s);
    const SongLayout chorus = layoutOf(u"{soc}\nThe tide is low\n{eoc}"_s);
    const auto left = [](const SongLayout &layout) {
        return runsWith(layout, u"The tide is low"_s).value(0).bounds.left();
    };
    // The 4-unit margin shows the chorus text is indented past its bar and not merely shifted by
    // rounding.
    EXPECT_GT(left(chorus), left(plain) + 4) << "the chorus stands in from its bar";
    EXPECT_GT(chorus.sideBars().size(), 0);
    EXPECT_TRUE(plain.sideBars().isEmpty());
}

TEST(SongLayoutBlocks, AWordWidenedForItsChordsStaysOneWord)
{
    // "l[G]ong" under two wide chords: the gap inside the word is bridged by a hyphen.
    const SongLayout layout = layoutOf(u"are [Dsus4]l[Gmaj7]ong asleep"_s);
    // The lyric splits at the chord into a run "l" and a run "ong", and a single hyphen fills the
    // gap the wider chords opened.
    const QList<TextRun> l = runsWith(layout, u"l"_s);
    const QList<TextRun> hyphens = runsWith(layout, u"-"_s);
    ASSERT_EQ(l.size(), 1);
    ASSERT_EQ(hyphens.size(), 1);
    // The hyphen must start at or after the right edge of "l", so it sits in the gap and does not
    // overlap the letter.
    EXPECT_GE(hyphens.first().bounds.left(), l.first().bounds.right());
    // A chord over a whole word gets no hyphen.
    EXPECT_TRUE(runsWith(layoutOf(u"[Dsus4]a [Gmaj7]long"_s), u"-"_s).isEmpty());
}

TEST(SongLayoutBlocks, HeaderEchoRepeatAndChordCommentsShowWhatTheyMean)
{
    const SongLayout layout = layoutOf(u"{title: Morning Ferry}\n{subtitle: The Harbour Band}\n"
                                       "{tempo: 96}\n"
                                       "{guitar_comment: Intro: [Am F]}\n"
                                       "The nets are drying {echo: drying}\n"
                                       "The [D]tide is low {repeat: 2}\n"_s);
    EXPECT_EQ(layout.elements().first(), Kind::header);
    // Subtitle and tempo share one run, joined by a middle dot, with the tempo given as bpm.
    EXPECT_EQ(runsWith(layout, u"The Harbour Band \u00B7 96 bpm"_s).size(), 1);
    EXPECT_EQ(runsWith(layout, u"Intro: Am F"_s).size(), 1);
    const QList<TextRun> echo = runsWith(layout, u"(drying)"_s);
    ASSERT_EQ(echo.size(), 1);
    EXPECT_TRUE(echo.first().font.italic());
    const QStringList all = texts(layout);
    // {repeat: 2} is shown as a multiplication sign before the count, and no directive braces
    // remain in any run.
    EXPECT_TRUE(all.join(QString()).contains(u"\u00D72"_s)) << all.join(u'|').toStdString();
    EXPECT_FALSE(all.join(QString()).contains(u'{'));
}

TEST(SongLayoutBlocks, ColumnBreaksAndNotationShowAsTheSheetAsks)
{
    SongLayoutOptions two;
    two.columns = 2;
    const SongLayout layout = layoutOf(u"a\nb\nc\n{column_break}\nd\n\ne"_s, 700, two);
    ASSERT_EQ(layout.columns().size(), 2);
    // Lines a, b and c take elements 0 to 2, so the second column must start at index 3, where
    // {column_break} falls.
    EXPECT_EQ(layout.columns().at(1).first, 3) << "the column starts where the sheet breaks it";

    const SongLayout abc = layoutOf(u"{start_of_abc}\nX:1\nK:G\n|GAB|\n{end_of_abc}"_s);
    EXPECT_EQ(runsWith(abc, u"Music notation (ABC) is not shown"_s).size(), 1);
    // The ABC body is replaced by the notice, so none of its lines, such as K:G, appears as text.
    EXPECT_TRUE(runsWith(abc, u"K:G"_s).isEmpty());
}

} // namespace
} // namespace mirl
