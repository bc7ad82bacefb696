#include "../ui_test_helpers.h"
#include "domain/chordpro_parser.h"
#include "ui/reading/auto_fit.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/song_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// A song whose height is proportional to the font size, divided among the columns, with
// `lines` lines of the given widths per unit of font size.
FitMeasure proportional(QList<qreal> heightPerFont, QList<qreal> widthsPerFont = { 10 })
{
    return [heightPerFont, widthsPerFont](qreal font, int columns) {
        QList<qreal> widths;
        for (const qreal w : widthsPerFont)
            widths.append(w * font);
        return FitProbe { heightPerFont.at(columns - 1) * font, widths };
    };
}

TEST(AutoFit, ColumnsTheWidthAllows)
{
    const QList<std::pair<qreal, int>> cases {
        { 599, 1 },          { 600, 2 }, { 899, 2 }, { 900, 3 },
        { 5000, 3 },         { 0, 1 },   { -5, 1 },  { std::numeric_limits<qreal>::infinity(), 1 },
        { std::nan(""), 1 },
    };
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(AutoFit::maxColumnsFor(width), columns) << width;
}

TEST(AutoFit, TooLongSongStaysAtTheSmallestSizeWithoutFitting)
{
    AutoFit fit;
    const auto result = fit.run(599, 500, proportional({ 1000 }));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (FitResult { 1, 12 }));
    EXPECT_FALSE(fit.results().value(1).fits);
    EXPECT_EQ(fit.results().keys(), QList<int> { 1 }) << "599 wide tries one column only";
}

TEST(AutoFit, ShortSongGrowsToTheLargestSize)
{
    AutoFit fit;
    EXPECT_EQ(fit.run(500, 1000, proportional({ 2 }, { 5 })), (FitResult { 1, 64 }));
    // A line 10 per unit of size fills the 500 wide column at 50: the size stops there.
    AutoFit wide;
    EXPECT_EQ(wide.run(500, 1000, proportional({ 2 }, { 10 })), (FitResult { 1, 50 }));
    EXPECT_TRUE(fit.results().value(1).fits);
}

TEST(AutoFit, ConvergesAndRefitsFromTheLastResult)
{
    AutoFit fit;
    const auto first = fit.run(500, 1000, proportional({ 40 }));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->fontSize, 25, AutoFit::precision);
    EXPECT_LE(first->fontSize * 40, 1000 + AutoFit::fitTolerance);
    EXPECT_LE(fit.measurements(), 6);
    fit.run(500, 1000, proportional({ 40 }));
    EXPECT_LE(fit.measurements(), 3) << "a new run starts from the last result";
}

// Heights per unit of font for one, two and three columns; lines of `lineWidth` per unit of
// font wrap (and double the height) when wider than a column.
FitMeasure withWrapping(QList<qreal> heightPerFont, qreal lineWidth, qreal width)
{
    return [=](qreal font, int columns) {
        const qreal column = (width - (columns - 1) * AutoFit::columnGap) / columns;
        const bool wraps = lineWidth * font > column + 1e-9;
        return FitProbe { heightPerFont.at(columns - 1) * font * (wraps ? 2 : 1),
                          { lineWidth * font },
                          wraps };
    };
}

TEST(AutoFit, PrefersWholeLinesThenTheLargestSizeThenFewerColumns)
{
    struct Case
    {
        const char *name;
        QList<qreal> heightPerFont; // one, two, three columns
        qreal lineWidth; // per unit of font
        FitResult expected;
    };
    // Width 1000: a column is 1000, 496 or 328 wide.
    const QList<Case> cases {
        // Short lines, short song: one column at the largest size.
        { "short song", { 10, 10, 10 }, 5, FitResult { 1, 64 } },
        // A tall song: more columns give a clearly larger size.
        { "larger size wins", { 100, 50, 34 }, 5, FitResult { 3, 1000.0 / 34 } },
        // Within a pixel of each other: one column stays.
        { "near sizes, fewer columns", { 50, 49.5, 49 }, 5, FitResult { 1, 20 } },
        // Whole lines up to 40 in one column; wrapped, the height would allow 64: the size
        // stops where lines would wrap.
        { "no wrap before size", { 10, 10, 10 }, 25, FitResult { 1, 40 } },
        // Two columns would wrap from 19.8; one column fits whole at 20 and wins over a
        // larger wrapped size.
        { "whole lines in fewer columns", { 50, 20, 20 }, 25, FitResult { 1, 20 } },
        // Nothing fits whole at 12 or above: the largest wrapped size that fits.
        { "only wrapped fits", { 10, 10, 10 }, 100, FitResult { 1, 50 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AutoFit fit;
        const auto result = fit.run(1000, 1000, withWrapping(c.heightPerFont, c.lineWidth, 1000));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->columns, c.expected.columns);
        EXPECT_NEAR(result->fontSize, c.expected.fontSize, AutoFit::precision + 0.01);
        // Never past a wrap limit; the height allows a pixel of tolerance.
        EXPECT_LE(result->fontSize, c.expected.fontSize + 0.1);
    }
}

TEST(AutoFit, NothingFitsGivesTheShortestSheetAtTheSmallestSize)
{
    AutoFit fit;
    const auto result = fit.run(1000, 500, withWrapping({ 200, 150, 160 }, 5, 1000));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (FitResult { 2, 12 }));
    EXPECT_FALSE(fit.results().value(2).fits);
}

TEST(AutoFit, ATrialJustTooTallIsCorrectedDownToFit)
{
    // Height is not quite proportional to size (labels and gaps stay the same).
    const FitMeasure measure = [](qreal font, int) { return FitProbe { 30 * font + 100, { 10 } }; };
    AutoFit fit;
    const auto result = fit.run(500, 600, measure);
    ASSERT_TRUE(result);
    const AutoFit::Trial trial = fit.results().value(1);
    EXPECT_TRUE(trial.fits);
    EXPECT_LE(trial.height, 601);
    EXPECT_NEAR(result->fontSize, 50.0 / 3, AutoFit::precision);
}

TEST(AutoFit, WrapLimitFollowsTheWidestLineSeenAtAnySize)
{
    // As with chord sizes rounded to whole pixels, the line is a little wider per unit of size
    // from 20 on: 20 below, 21 from there. Two columns at width 968 are 480 wide, so the line
    // stays whole up to 24 by the first trial and only up to 22.86 in fact.
    const FitMeasure measure = [](qreal font, int columns) {
        const qreal lineWidth = font * (font < 20 ? 20 : 21);
        const bool folds = lineWidth > (968 - (columns - 1) * 8) / qreal(columns) + 1e-9;
        const qreal perFont = columns == 2 ? 20 : 40;
        return FitProbe { perFont * font * (folds ? 2 : 1), { lineWidth }, folds };
    };
    AutoFit fit;
    const auto result = fit.run(968, 602, measure);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->columns, 2);
    EXPECT_NEAR(result->fontSize, 480.0 / 21, 0.5) << "the largest size that keeps the line whole";
    EXPECT_LE(result->fontSize, 480.0 / 21);
}

TEST(AutoFit, UnmeasurableHeightsResolveOrWait)
{
    AutoFit infinite;
    EXPECT_EQ(infinite.run(800, std::numeric_limits<qreal>::infinity(), proportional({ 5 })),
              (FitResult { 1, 18 }));
    EXPECT_EQ(infinite.measurements(), 0);
    EXPECT_TRUE(infinite.shown());

    AutoFit empty;
    EXPECT_FALSE(empty.run(800, 600, proportional({ 0, 0 })));
    EXPECT_FALSE(empty.shown()) << "nothing is drawn until a run resolves";
}

QString shortLinesSong(int verses)
{
    QString text = u"{title: Short}\n"_s;
    for (int v = 0; v < verses; ++v) {
        text += u"[Verse]\n"_s;
        for (int l = 0; l < 4; ++l)
            text += u"[G]la la [C]la\n"_s;
    }
    return text;
}

TEST(AutoFitSongView, WidthDecidesHowManyColumnsATallSongTakes)
{
    const QList<std::pair<int, int>> cases { { 599, 1 }, { 600, 2 }, { 900, 3 } };
    for (const auto &[width, columns] : cases) {
        AutoFitSongView view;
        view.setSong(ChordProParser::parse(shortLinesSong(6)));
        view.setAvailableHeight(1000);
        QSignalSpy fitted(&view, &AutoFitSongView::fitted);
        view.fitTo(width);
        ASSERT_TRUE(fitted.wait(5000)) << width;
        EXPECT_FALSE(view.isMeasuring());
        EXPECT_EQ(view.chosen().columns, columns) << width;
        EXPECT_EQ(view.songView()->columns(), columns);
        EXPECT_EQ(view.heightForWidth(width), view.songView()->heightForWidth(width));
    }
}

TEST(AutoFitSongView, RefitsWhenWidthHeightKeyOrTextChangeAndDropsOvertakenFits)
{
    AutoFitSongView view;
    view.setSong(ChordProParser::parse(shortLinesSong(2)));
    view.setAvailableHeight(500);
    QSignalSpy fitted(&view, &AutoFitSongView::fitted);
    view.fitTo(500);
    view.fitTo(500);
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    EXPECT_EQ(fitted.size(), 1);
    view.setSong(ChordProParser::parse(shortLinesSong(2))); // parsed again, the same sheet
    view.fitTo(500);
    EXPECT_FALSE(view.isMeasuring());
    view.setSong(ChordProParser::parse(shortLinesSong(3))); // the text was edited: refit
    view.fitTo(500);
    EXPECT_TRUE(view.isMeasuring());
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    EXPECT_EQ(fitted.size(), 2);
    view.setSong(ChordProParser::parse(shortLinesSong(2)));
    view.fitTo(500);
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    view.setFitKey(FitKey { 1, 2, false });
    view.fitTo(500);
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    EXPECT_EQ(fitted.size(), 4);
    const qreal fontAt500 = view.chosen().fontSize;

    // Two changes before the first fit arrives: only the newer one is shown.
    view.setAvailableHeight(900);
    view.fitTo(500);
    view.setAvailableHeight(400);
    view.fitTo(500);
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    EXPECT_EQ(fitted.size(), 5);
    EXPECT_LT(view.chosen().fontSize, fontAt500) << "fitted for the newer, smaller height";
}

TEST(AutoFitSongView, KeepsShowingTheLastSheetUntilTheNextFitArrives)
{
    AutoFitSongView view;
    view.setSong(ChordProParser::parse(shortLinesSong(2)));
    view.setAvailableHeight(500);
    view.fitTo(600);
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    const int shownHeight = view.heightForWidth(600);

    view.fitTo(700);
    ASSERT_TRUE(view.isMeasuring());
    EXPECT_EQ(view.heightForWidth(700), shownHeight);
    EXPECT_EQ(view.songView()->currentLayout().options().width, 600) << "laid out for 600";
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    EXPECT_EQ(view.songView()->layoutForWidth(700).options().width, 700);
}

TEST(AutoFitSongView, TheSearchGivesTheSheetItChoseOrStopsWhenCancelled)
{
    const Song song = ChordProParser::parse(shortLinesSong(6));
    SongLayoutOptions sheet;
    sheet.width = 900;
    sheet.dpi = 96;
    std::atomic_bool cancelled = false;
    const FitOutcome outcome = fitSong(AutoFit(), song, sheet, 700, cancelled);
    ASSERT_TRUE(outcome.result && outcome.layout);
    EXPECT_EQ(outcome.layout->options().fontSize, outcome.result->fontSize);
    EXPECT_EQ(outcome.layout->options().columns, outcome.result->columns);
    EXPECT_EQ(outcome.layout->options().width, 900);
    EXPECT_EQ(outcome.layout->height(), outcome.fit.results().value(outcome.result->columns).height)
        << "the sheet measured for the result";
    EXPECT_EQ(outcome.fit.chosen(), *outcome.result);

    cancelled = true;
    const FitOutcome stopped = fitSong(AutoFit(), song, sheet, 700, cancelled);
    EXPECT_FALSE(stopped.result || stopped.layout);
    EXPECT_FALSE(stopped.fit.shown());
}

TEST(AutoFitSongView, DrawsNothingBeforeAFitResolves)
{
    AutoFitSongView view;
    view.setAvailableHeight(500);
    view.fitTo(400); // a song without sections has no height to measure
    ASSERT_TRUE(test::waitUntil([&view] { return !view.isMeasuring(); }));
    EXPECT_FALSE(view.isShown());
    EXPECT_EQ(view.heightForWidth(400), 0);
    EXPECT_FALSE(view.songView()->isVisibleTo(&view));
}

} // namespace
} // namespace mirl
