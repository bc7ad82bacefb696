#pragma once

#include <QList>
#include <QMap>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace mirl {

// What fitting learns from laying the song out once at a trial size and column count.
struct FitProbe
{
    qreal height = 0;
    // The unwrapped widths of the lines that must not wrap (lyrics, chord lines, instrumental
    // rows; comments may wrap and are left out).
    QList<qreal> naturalLineWidths;
    // Whether such a line had to wrap at this size and column width.
    bool wraps = false;
};

// Lays the song out at (font size, columns) for the current width and measures it.
using FitMeasure = std::function<FitProbe(qreal fontSize, int columns)>;

struct FitResult
{
    int columns = 1;
    qreal fontSize = 18;
    friend bool operator==(const FitResult &, const FitResult &) = default;
};

// The search for the font size and column count that best fill a height.
//
// Among the layouts that fit the height, it prefers, in this order:
//   1. no wrapped lines: a chord line cut in two loses the link between chords and syllables,
//      which costs a reader more than a slightly smaller size;
//   2. the largest size: what can be read from the stand;
//   3. fewer columns, when the sizes are within a pixel: the eye travels less.
// When nothing fits even at the smallest size, the sheet is shown at that size (and scrolls),
// without wrapped lines where it can be, in the column count that is shortest.
//
// For each column count the largest fitting size is bracketed between a size that fits and one
// that does not, narrowed by interpolating the measured heights (height grows nearly linearly
// with the size); the widest line gives the size above which lines would wrap. Each run starts
// from the previous result, so refits after small changes take few layouts.
class AutoFit
{
public:
    static constexpr qreal minFont = 12;
    static constexpr qreal maxFont = 64;
    static constexpr qreal columnGap = 8;
    static constexpr qreal columnUnit = 300;
    // A bracket this narrow (in font size) ends the search of one column count.
    static constexpr qreal precision = 0.25;
    static constexpr int maxTrialsPerSearch = 8;
    static constexpr qreal fitTolerance = 1;
    static constexpr qreal fontNearness = 1;

    struct Trial
    {
        bool fits = false;
        qreal font = 0;
        qreal height = 0;
        bool wraps = false;
    };

    // One column below 600, up to two from 600, three from 900.
    static int maxColumnsFor(qreal width);

    // Runs the whole search for a sheet `width` wide that should fit `availableHeight`.
    // Returns the result, or none when the song has no height to measure (the run then waits
    // for the next change).
    std::optional<FitResult> run(qreal width, qreal availableHeight, const FitMeasure &measure);

    // The result shown; before the first resolved run, one column at 18.
    FitResult chosen() const { return m_chosen; }
    bool shown() const { return m_shown; }
    int maxColumns() const { return m_maxColumns; }
    // The best trial of the last run for each column count it measured, and how many layouts
    // it measured.
    const QMap<int, Trial> &results() const { return m_results; }
    int measurements() const { return m_measurements; }

private:
    struct Search;
    FitResult resolve(int columns, qreal font);

    FitResult m_chosen;
    bool m_shown = false;
    int m_maxColumns = 1;
    QMap<int, Trial> m_results;
    int m_measurements = 0;
};

} // namespace mirl
