#pragma once

#include <QList>
#include <QMap>

#include <cstdint>
#include <functional>
#include <optional>

namespace mirl {

// What fitting learns from laying the song out once at a trial size and column count.
struct FitProbe
{
    qreal height = 0;
    QList<qreal> naturalLineWidths;
};

// Lays the song out at (font size, columns) for the current width and measures it.
using FitMeasure = std::function<FitProbe(qreal fontSize, int columns)>;

struct FitResult
{
    int columns = 1;
    qreal fontSize = 18;
    friend bool operator==(const FitResult &, const FitResult &) = default;
};

// The search for the font size and column count that best fill a height. For each column
// count the width allows (one first), a trial size is laid out, measured and corrected in
// proportion to the height it missed by, until it converges; then the best count is chosen.
// Each run starts from the previous result, so refits after small changes converge at once.
//
// The whole search runs in one call: on the desktop a layout is measured synchronously, so the
// song appears at its final size in its first frame.
class AutoFit
{
public:
    static constexpr qreal minFont = 12;
    static constexpr qreal maxFont = 64;
    static constexpr qreal columnGap = 8;
    static constexpr qreal columnUnit = 300;
    static constexpr qreal correctionThreshold = 0.5;
    static constexpr int maxCorrections = 6;
    static constexpr qreal fitTolerance = 1;
    static constexpr qreal fontNearness = 1;

    struct Trial
    {
        bool fits = false;
        qreal font = 0;
        qreal height = 0;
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
    // The trials of the last run by column count, and how many layouts it measured.
    const QMap<int, Trial> &results() const { return m_results; }
    int measurements() const { return m_measurements; }

private:
    qreal ceiling(int columns) const;
    bool foldsAtAnySize(int columns) const;
    FitResult choose() const;
    FitResult resolve(int columns, qreal font);

    FitResult m_chosen;
    bool m_shown = false;
    int m_maxColumns = 1;
    qreal m_width = 0;
    std::optional<qreal> m_foldWidth;
    QMap<int, Trial> m_results;
    int m_measurements = 0;
};

// The widest line per unit of font size that decides how many columns a song can take:
// the second widest of more than ten lines, else the widest, so one extreme line in a long
// song does not decide. 0 without lines.
qreal measureFoldWidth(const QList<qreal> &naturalLineWidths, qreal fontSize);

} // namespace mirl
