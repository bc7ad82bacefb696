/*
 * Tests the layout that turns a parsed ChordPro song and its options (font size, flat spelling,
 * column count, width) into elements, positioned text runs, column spans and natural line widths,
 * and the SongView widget that computes and keeps such a layout. Most tests parse a sheet with
 * layoutOf, then find runs by their exact text with findRun, or take the chord runs in reading
 * order with chordRuns, and compare their bounds, origins, fonts and palette roles. Column tests
 * compare half-open spans of element indices. Geometry checks lean on an 8-unit gap between
 * columns and an 8-unit comment indent, as the expected values show.
 */
#include "domain/chordpro_parser.h"
#include "ui/reading/song_layout.h"
#include "ui/reading/song_view.h"
#include "ui/theme/mirl_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;
using Kind = mirl::SongLayout::ElementKind;
using Span = mirl::SongLayout::ColumnSpan;

namespace mirl {
namespace {

// Defaults are one 600-wide column at font size 19 with sharps. The brace list of
// SongLayoutOptions is ordered font size, flat preference, column count, width, and the direct
// compute calls below use the same order.
SongLayout layoutOf(const QString &chordpro, int columns = 1, qreal width = 600,
                    qreal fontSize = 19, bool preferFlats = false)
{
    return SongLayout::compute(ChordProParser::parse(chordpro),
                               SongLayoutOptions { fontSize, preferFlats, columns, width });
}

// Keeps the layout's run order, so first() is the topmost run, for example a section label.
QStringList texts(const SongLayout &layout)
{
    QStringList result;
    for (const SongLayout::TextRun &run : layout.textRuns())
        result.append(run.text);
    return result;
}

// Returns the first run whose text matches exactly, or null. The pointer points into the given
// list, so callers hold textRuns() in a local before searching rather than passing a temporary.
const SongLayout::TextRun *findRun(const QList<SongLayout::TextRun> &runs, const QString &text)
{
    for (const SongLayout::TextRun &run : runs) {
        if (run.text == text)
            return &run;
    }
    return nullptr;
}

// Each expected size is close to 0.85 of the font size: 19 gives 16.15 and is expected as 16, 14
// gives 11.9 and is expected as 12, and 64 gives 54.4 and is expected as 54.
TEST(SongLayout, ChordSizeIsRoundedFromTheFontSize)
{
    EXPECT_EQ(SongLayout::chordSizeFor(19), 16);
    EXPECT_EQ(SongLayout::chordSizeFor(14), 12);
    EXPECT_EQ(SongLayout::chordSizeFor(64), 54);
}

TEST(SongLayout, BuildsOneElementPerLineAndTabBlock)
{
    // The two tab lines become one tabBlock element, while the blank line counts as an ordinary
    // line element, so seven elements come from nine source lines.
    const SongLayout layout = layoutOf(u"[Verse]\n"
                                       "[G]Hello [C]world\n"
                                       "plain words\n"
                                       "\n"
                                       "{c: Slowly}\n"
                                       "[G] | [C] | (x2)\n"
                                       "e|---0---2---|\n"
                                       "B|---1---3---|"_s);
    const QList<Kind> expected { Kind::sectionLabel, Kind::line,         Kind::line,    Kind::line,
                                 Kind::comment,      Kind::instrumental, Kind::tabBlock };
    EXPECT_EQ(layout.elements(), expected);
    // Every line-level element has a natural width; labels and tab blocks have none. The blank
    // line is 0 wide.
    ASSERT_EQ(layout.naturalLineWidths().size(), 5);
    EXPECT_GT(layout.naturalLineWidths().at(0), 0);
    EXPECT_EQ(layout.naturalLineWidths().at(2), 0);
    // The section name "Verse" is drawn in capitals.
    EXPECT_EQ(texts(layout).first(), u"VERSE"_s);
}

TEST(SongLayout, SongWithoutSectionsIsAnEmptyColumn)
{
    // Even when three columns are asked for, an empty song gives one empty span rather than none.
    const SongLayout layout = SongLayout::compute(Song(), SongLayoutOptions { 19, false, 3, 900 });
    EXPECT_TRUE(layout.elements().isEmpty());
    EXPECT_EQ(layout.columns(), (QList<Span> { Span { 0, 0 } }));
    EXPECT_EQ(layout.height(), 0);
}

// A Span lists element indices as [first, end). For example, {0,2} then {3,5} leaves out index 2,
// the blank line where the cut was made.
struct ColumnCase
{
    const char *name;
    QString chordpro;
    int columns;
    QList<Span> expected;
};

TEST(SongLayout, ChoosesColumnCutsAtSectionsAndBlankLines)
{
    // In "tab weight" the six tab lines form element 0, followed by blank 1, a 2, blank 3, b 4,
    // blank 5, c 6, blank 7 and d 8. The cut at blank 3 gives {0,3} and {4,9}. In "sections" the
    // Outro label at index 3 starts the second span and no element is left out.
    const QList<ColumnCase> cases {
        // No break beyond the first and last child: one column whatever is asked.
        { "no break", u"a\nb\nc\nd"_s, 3, { Span { 0, 4 } } },
        // One candidate: at most two columns.
        { "one blank", u"a\nb\n\nc\nd"_s, 3, { Span { 0, 2 }, Span { 3, 5 } } },
        // The blank line that is cut belongs to neither column.
        { "blank cut", u"a\nb\nc\n\nd\ne\nf"_s, 2, { Span { 0, 3 }, Span { 4, 7 } } },
        // After the first blank is picked the second (starting at the first's end) cannot be.
        { "two blanks", u"a\n\n\nb"_s, 3, { Span { 0, 1 }, Span { 2, 4 } } },
        // A section start is a cut that drops nothing.
        { "sections", u"[Intro]\na\nb\n[Outro]\nc\nd"_s, 2, { Span { 0, 3 }, Span { 3, 6 } } },
        { "one column asked", u"[Intro]\na\nb\n[Outro]\nc\nd"_s, 1, { Span { 0, 6 } } },
        // A 6-line tab block weighs 2 positions: the cut moves up to balance it.
        { "tab weight",
          u"e|---0---|\ne|---0---|\ne|---0---|\ne|---0---|\ne|---0---|\ne|---0---|\n"
          "\na\n\nb\n\nc\n\nd"_s,
          2,
          { Span { 0, 3 }, Span { 4, 9 } } },
    };
    for (const ColumnCase &c : cases) {
        // Labels any failure with the case name, because all cases share one loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layoutOf(c.chordpro, c.columns).columns(), c.expected);
    }
}

TEST(SongLayout, ColumnsShareTheWidthAndTheLabelLosesItsSpaceAtAColumnTop)
{
    // At width 608 with two columns, each column is (608 − 8) / 2 = 300 wide, so the second column
    // starts at 308.
    const SongLayout one = layoutOf(u"[Intro]\na\n[Outro]\nb"_s, 1, 608);
    const SongLayout two = layoutOf(u"[Intro]\na\n[Outro]\nb"_s, 2, 608);
    const QList<SongLayout::TextRun> runs = two.textRuns();
    const auto *b = findRun(runs, u"OUTRO"_s);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->bounds.left(), 300 + 8);
    // The Outro label starts the second column, so it sits at 0 with no space above it.
    EXPECT_DOUBLE_EQ(b->bounds.top(), 0);
    const QList<SongLayout::TextRun> oneRuns = one.textRuns();
    const auto *oneB = findRun(oneRuns, u"OUTRO"_s);
    const auto *oneA = findRun(oneRuns, u"a"_s);
    ASSERT_TRUE(oneA && oneB);
    // In one column the same label follows "a", so the space above it must be at least 18.
    EXPECT_GT(oneB->bounds.top(), oneA->bounds.bottom() + 17) << "18 above a later label";
}

TEST(SongLayout, ChordInsideAWordWrapsWithItsWordStart)
{
    // At this width "Sunshine " cannot follow "Hello ", but the chord stays over "shine".
    const SongLayout layout = layoutOf(u"[Am]Hello [C]Sun[G]shine [D]day"_s, 1, 130);
    const QList<SongLayout::TextRun> runs = layout.textRuns();
    const auto *sun = findRun(runs, u"Sun"_s);
    const auto *shine = findRun(runs, u"shine "_s);
    const auto *g = findRun(runs, u"G"_s);
    ASSERT_TRUE(sun && shine && g);
    EXPECT_EQ(sun->bounds.left(), 0) << "the word starts a row";
    EXPECT_DOUBLE_EQ(shine->bounds.top(), sun->bounds.top());
    EXPECT_DOUBLE_EQ(g->bounds.left(), shine->bounds.left());
    // The 0.01 allows for rounding where the chord's bottom meets the syllable's top.
    EXPECT_LT(g->bounds.bottom(), shine->bounds.top() + 0.01) << "chord above its syllable";
    EXPECT_GT(sun->bounds.top(), findRun(runs, u"Hello "_s)->bounds.top());
}

TEST(SongLayout, SpellsChordsByPreferenceWithoutChangingTheSong)
{
    // Moved chords take the preference; chords where the sheet wrote them keep their names.
    const Song song = ChordProParser::parse(u"[A]la [Fm]la"_s).transpose(1);
    const QStringList flats
        = texts(SongLayout::compute(song, SongLayoutOptions { 19, true, 1, 600 }));
    const QStringList sharps
        = texts(SongLayout::compute(song, SongLayoutOptions { 19, false, 1, 600 }));
    EXPECT_TRUE(flats.contains(u"Bb"_s));
    EXPECT_TRUE(flats.contains(u"Gbm"_s));
    EXPECT_TRUE(sharps.contains(u"A#"_s));
    // The song's own chord keeps its sharp spelling, so the preference touches only the drawn
    // text.
    EXPECT_EQ(song.sections().at(0).lines().at(0).fragments().at(0).chord()->render(), u"A#"_s);
    // These chords were not transposed, so they keep their written spelling even when flats are
    // preferred.
    const Song written = ChordProParser::parse(u"[A#]la [Gbm]la"_s);
    const QStringList asWritten
        = texts(SongLayout::compute(written, SongLayoutOptions { 19, true, 1, 600 }));
    EXPECT_TRUE(asWritten.contains(u"A#"_s));
    EXPECT_TRUE(asWritten.contains(u"Gbm"_s));
}

TEST(SongLayout, WhitespaceLyricLineIsABlankGap)
{
    // A line of spaces must draw nothing and take exactly the height of an empty line.
    const SongLayout spaces = layoutOf(u"a\n   \nb"_s);
    const SongLayout blank = layoutOf(u"a\n\nb"_s);
    EXPECT_FALSE(texts(spaces).contains(u"   "_s));
    EXPECT_DOUBLE_EQ(spaces.height(), blank.height());
}

TEST(SongLayout, TabLinesArePaddedToTheWidestAndScaledDownTogether)
{
    const QString chordpro = u"e|---0---|\n\nx\n\ne|---0---0---0---0---0---|"_s;
    // At 2000 wide nothing is scaled. The short tab line is padded to the length of the long one,
    // and both start at the same x.
    const SongLayout wide = layoutOf(chordpro, 1, 2000);
    const QList<SongLayout::TextRun> runs = wide.textRuns();
    ASSERT_GE(runs.size(), 2);
    EXPECT_EQ(runs.first().text.size(), runs.last().text.size());
    EXPECT_DOUBLE_EQ(runs.first().bounds.left(), runs.last().bounds.left());

    // At 60 wide the tab text shrinks to fit within the width (0.001 tolerance). Its lines shrink
    // together, so their widths stay equal and their height falls below the unscaled height.
    const SongLayout narrow = layoutOf(chordpro, 1, 60);
    const QList<SongLayout::TextRun> scaled = narrow.textRuns();
    EXPECT_LE(scaled.first().bounds.right(), 60.001);
    EXPECT_LT(scaled.first().bounds.height(), runs.first().bounds.height());
    EXPECT_DOUBLE_EQ(scaled.first().bounds.width(), scaled.last().bounds.width());
}

TEST(SongLayout, InstrumentalRowDrawsChordsMarksAndTextInline)
{
    // A row of bracketed chords with bars and a repeat mark, and no lyric, is an instrumental row.
    const SongLayout layout = layoutOf(u"[G] | [C] | (x2)"_s);
    const QList<SongLayout::TextRun> runs = layout.textRuns();
    const auto *g = findRun(runs, u"G"_s);
    const auto *bar = findRun(runs, u"|"_s);
    const auto *repeat = findRun(runs, u"(x2)"_s);
    ASSERT_TRUE(g && bar && repeat);
    EXPECT_EQ(g->role, MirlPalette::Role::accent);
    EXPECT_EQ(bar->role, MirlPalette::Role::muted);
    EXPECT_EQ(repeat->role, MirlPalette::Role::muted);
    // The chord and the repeat text share one exact baseline y.
    EXPECT_DOUBLE_EQ(g->origin.y(), repeat->origin.y()) << "one baseline";
}

TEST(SongLayout, CommentStylesAndLongTextWrap)
{
    const SongLayout layout = layoutOf(u"{c: plain}\n{ci: italic}\n{cb: boxed}"_s);
    const QList<SongLayout::TextRun> runs = layout.textRuns();
    EXPECT_TRUE(findRun(runs, u"italic"_s)->font.italic());
    EXPECT_FALSE(findRun(runs, u"plain"_s)->font.italic());
    // A plain {c:} comment is indented 8, while the italic {ci:} comment starts at 0.
    EXPECT_DOUBLE_EQ(findRun(runs, u"plain"_s)->bounds.left(), 8);
    EXPECT_DOUBLE_EQ(findRun(runs, u"italic"_s)->bounds.left(), 0);

    // At 90 wide the comment wraps into several runs. Each run must end by 82, which is 8 short of
    // the width, with half a unit to spare.
    const SongLayout wrapped = layoutOf(u"{c: one two three four five six seven}"_s, 1, 90);
    EXPECT_GT(wrapped.textRuns().size(), 1);
    for (const SongLayout::TextRun &run : wrapped.textRuns())
        EXPECT_LE(run.bounds.right(), 90 - 8 + 0.5) << run.text.toStdString();
}

// The chord runs of a layout, in reading order (top to bottom, left to right).
QList<SongLayout::TextRun> chordRuns(const SongLayout &layout)
{
    // The accent role is what marks a chord run here. Runs are copied, so the result does not
    // depend on the layout's list.
    QList<SongLayout::TextRun> result;
    for (const SongLayout::TextRun &run : layout.textRuns()) {
        if (run.role == MirlPalette::Role::accent)
            result.append(run);
    }
    // Rows are told apart by exact y equality, which relies on the chords of one row sharing a
    // baseline.
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
        return a.origin.y() != b.origin.y() ? a.origin.y() < b.origin.y()
                                            : a.origin.x() < b.origin.x();
    });
    return result;
}

TEST(SongLayout, TwoChordsOnALineAreAlwaysASpaceApart)
{
    // Each sheet puts chords side by side with little or no lyric between them, where they could
    // touch.
    const QStringList sheets {
        u"[G Am F Am F]"_s, // a row of chords in one bracket: an instrumental row
        u"[G Am F]Sing it"_s, // the row over a lyric
        u"Je suis cou[B7]ci [B]"_s, u"[Cmaj7]a[G]b[D7sus4]c[Em]"_s, u"[G][C][D]la la"_s,
    };
    for (const QString &sheet : sheets) {
        for (const qreal size : { 12.0, 19.0, 40.0, 64.0 }) {
            SCOPED_TRACE(sheet.toStdString() + " at " + std::to_string(size));
            // A width of 2000 keeps every chord on one row at every font size tried.
            const SongLayout layout = layoutOf(sheet, 1, 2000, size);
            const QList<SongLayout::TextRun> chords = chordRuns(layout);
            ASSERT_GE(chords.size(), 2);
            // The space is measured with the first chord's font, on the assumption that all chords
            // in the row share it.
            const QFontMetricsF metrics(chords.first().font);
            for (qsizetype i = 1; i < chords.size(); ++i) {
                const SongLayout::TextRun &left = chords.at(i - 1);
                const SongLayout::TextRun &right = chords.at(i);
                ASSERT_EQ(left.origin.y(), right.origin.y()) << "one row";
                // The next chord must start no earlier than the previous chord's start plus its
                // advance plus one space advance, with 1e-6 for rounding.
                EXPECT_GE(right.origin.x() + 1e-6,
                          left.origin.x() + metrics.horizontalAdvance(left.text)
                              + metrics.horizontalAdvance(u" "_s))
                    << left.text.toStdString() << " then " << right.text.toStdString();
            }
        }
    }
}

TEST(SongLayout, SectionsAfterAnEndOfSectionStayApart)
{
    // The blank line after {eoc} opens an unlabelled section; it keeps a blank line's space.
    const qreal size = 19;
    const SongLayout layout = layoutOf(u"{soc}\n[C]Oh carry me [G]home\n{eoc}\n\n"
                                       "Verse two starts here\n"_s,
                                       1, 600, size);
    const auto runs = layout.textRuns();
    const SongLayout::TextRun *chorus = findRun(runs, u"home"_s);
    const SongLayout::TextRun *verse = findRun(runs, u"Verse two starts here"_s);
    ASSERT_TRUE(chorus && verse);
    // 19 × 1.2 = 22.8 is the least gap allowed between the chorus and the next verse.
    EXPECT_GE(verse->bounds.top() - chorus->bounds.bottom(), size * 1.2);

    // In the second column of two, the space is not drawn at the column's top.
    const SongLayout two = layoutOf(u"{soc}\nOh carry me home\n{eoc}\nVerse two\n"_s, 2, 600);
    ASSERT_EQ(two.columns().size(), 2);
    const auto twoRuns = two.textRuns();
    const SongLayout::TextRun *top = findRun(twoRuns, u"Verse two"_s);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->bounds.top(), 0);
}

TEST(SongLayout, IndentedLinesOfAChorusShareOneLeftEdge)
{
    // The lines are indented with two spaces, a tab and four spaces. [*Softly] becomes the text
    // run "Softly" rather than a chord.
    const SongLayout layout = layoutOf(u"{soc}\n"
                                       "  [C]Oh carry me [G]home\n"
                                       "  Carry me over the water\n"
                                       "\t[Am]Home a[F]gain\n"
                                       "    [*Softly] now\n"
                                       "{eoc}"_s);
    const auto runs = layout.textRuns();
    QList<qreal> lefts;
    // Each of these is the first run of its line. "Oh " ends where the G chord starts.
    for (const QString &first : { u"Oh "_s, u"Carry me over the water"_s, u"Home "_s }) {
        const SongLayout::TextRun *run = findRun(runs, first);
        ASSERT_TRUE(run) << first.toStdString();
        lefts.append(run->origin.x());
    }
    const SongLayout::TextRun *annotation = findRun(runs, u"Softly"_s);
    ASSERT_TRUE(annotation);
    lefts.append(annotation->origin.x());
    // One left edge for every line, stood in from the chorus's bar.
    for (const qreal left : lefts)
        EXPECT_EQ(left, lefts.first());
    EXPECT_GT(lefts.first(), 0);
}

TEST(SongLayout, LyricMarkupDrawsBoldAndItalicWithoutTags)
{
    const SongLayout layout
        = layoutOf(u"[G]Sing <b>loud</b> and <i>soft</i>\n"
                   "<span weight=\"bold\">Spanned</span> <u>under</u> <font color=red>red</font>\n"
                   "{c: <b>Gently</b>}"_s);
    for (const SongLayout::TextRun &run : layout.textRuns()) {
        // No run may keep an angle bracket, so every tag is removed from the drawn text.
        EXPECT_FALSE(run.text.contains(u'<') || run.text.contains(u'>')) << run.text.toStdString();
    }
    const auto runs = layout.textRuns();
    const struct
    {
        QString text;
        bool bold;
        bool italic;
    } expected[] = { { u"loud"_s, true, false },    { u"soft"_s, false, true },
                     { u"Spanned"_s, true, false }, { u"under "_s, false, false },
                     { u"red"_s, false, false },    { u"Gently"_s, false, false } };
    for (const auto &e : expected) {
        const SongLayout::TextRun *run = findRun(runs, e.text);
        ASSERT_TRUE(run) << e.text.toStdString();
        // Any weight at or above QFont::Bold counts as bold.
        EXPECT_EQ(run->font.weight() >= QFont::Bold, e.bold) << e.text.toStdString();
        EXPECT_EQ(run->font.italic(), e.italic) << e.text.toStdString();
    }
    // The chord still stands over its syllable.
    const SongLayout::TextRun *chord = findRun(runs, u"G"_s);
    const SongLayout::TextRun *sing = findRun(runs, u"Sing "_s);
    ASSERT_TRUE(chord && sing);
    // Removing the tags must not shift the chord off the start of "Sing ".
    EXPECT_EQ(chord->origin.x(), sing->origin.x());
}

TEST(SongLayout, ColumnsAreCutToEvenHeights)
{
    // Tall chord lines first, short plain lines after, a blank line between every pair: an
    // even cut by count would leave the first column far taller.
    QString sheet;
    // There are 20 chord lines and 20 plain lines, with a blank after each pair, so 60 elements in
    // all.
    for (int i = 0; i < 10; ++i)
        sheet += u"[C]Walk [G]on\n[Am]Walk [F]on\n\n"_s;
    for (int i = 0; i < 10; ++i)
        sheet += u"walk on\nwalk on\n\n"_s;
    for (const int columns : { 2, 3 }) {
        SCOPED_TRACE(columns);
        const SongLayout layout = layoutOf(sheet, columns, 900);
        ASSERT_EQ(layout.columns().size(), columns);
        // With 2 columns: (900 − 8) / 2 = 446. With 3 columns: (900 − 16) / 3 ≈ 294.7.
        const qreal columnWidth = (900 - 8 * (columns - 1)) / qreal(columns);
        QList<qreal> bottoms(columns, 0);
        for (const SongLayout::TextRun &run : layout.textRuns()) {
            // The column index comes from a run's left edge divided by the column width plus the
            // gap. For 2 columns, a run at 454 gives int(454 / 454) = 1.
            const int c = int(run.bounds.left() / (columnWidth + 8));
            bottoms[c] = std::max(bottoms[c], run.bounds.bottom());
        }
        const auto [low, high] = std::minmax_element(bottoms.cbegin(), bottoms.cend());
        // Within one pair of chord lines and the blank after them.
        EXPECT_LT(*high - *low, 2 * (16 * 1.1 + 19 * 1.2 + 4) + 19 * 1.2);
    }
}

TEST(SongLayout, SaysWhenALineWraps)
{
    const QString sheet = u"[G]Here I stand, [C]and here I'll stay for [D]ever more\nshort"_s;
    // At 2000 wide the long chord line fits on one row. At 200 wide it wraps.
    EXPECT_FALSE(layoutOf(sheet, 1, 2000).wrapsLines());
    EXPECT_TRUE(layoutOf(sheet, 1, 200).wrapsLines());
    EXPECT_TRUE(layoutOf(u"a long plain line of lyrics without chords"_s, 1, 100).wrapsLines());
    // A wrapped comment does not count, so only lyric lines set wrapsLines.
    EXPECT_FALSE(layoutOf(u"{c: a long comment wraps without counting}"_s, 1, 100).wrapsLines());
}

TEST(SongView, HeightFollowsWidthAndRepaintsReuseTheLayout)
{
    SongView view;
    view.setSong(ChordProParser::parse(u"[G]one two three four five six seven eight"_s));
    view.setFontSize(24);
    // A narrower width must give a taller height, because the lyric wraps into more rows.
    const int wide = view.heightForWidth(1000);
    const int narrow = view.heightForWidth(120);
    EXPECT_GT(narrow, wide);

    // The view is sized to the height its layout asks for, so rendering uses the layout computed
    // for that width.
    view.resize(300, view.heightForWidth(300));
    const SongLayout before = view.currentLayout();
    QImage image(view.size(), QImage::Format_ARGB32);
    view.render(&image);
    // Painting must reuse the current layout rather than computing a new one.
    EXPECT_TRUE(view.currentLayout().isSameObject(before));

    // Changing the column count must replace the layout. The static naturalLineWidths must then
    // report the new layout's widths.
    view.setColumns(2);
    EXPECT_FALSE(view.currentLayout().isSameObject(before));
    EXPECT_EQ(SongView::naturalLineWidths(view), view.currentLayout().naturalLineWidths());
}

TEST(SongView, PaintsInThePaletteOfItsWindow)
{
    SongView view;
    view.setSong(ChordProParser::parse(u"[G]Hello"_s));
    view.resize(200, view.heightForWidth(200));
    // The dark palette is attached after the song and size are set, and painting must take its
    // colours from it.
    MirlPalette::attachTo(&view, MirlPalette::dark());
    QImage image(view.size(), QImage::Format_ARGB32);
    // A black background keeps any light pixel from being mistaken for the chord.
    image.fill(Qt::black);
    view.render(&image);
    bool accent = false;
    // Scans pixels until one passes the red-heavy threshold used for the accent colour, then
    // stops.
    for (int y = 0; y < image.height() && !accent; ++y) {
        for (int x = 0; x < image.width() && !accent; ++x) {
            const QColor c = image.pixelColor(x, y);
            accent = c.red() > 200 && c.green() < 150 && c.blue() < 130;
        }
    }
    EXPECT_TRUE(accent) << "the chord is drawn in the dark accent";
}

} // namespace
} // namespace mirl
