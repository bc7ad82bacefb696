#include "ui/reading/auto_fit.h"

#include <algorithm>
#include <cmath>

namespace mirl {

int AutoFit::maxColumnsFor(qreal width)
{
    if (!std::isfinite(width) || width <= 0)
        return 1;
    const qreal n = std::floor(width / columnUnit);
    return n >= 1 ? int(std::min(n, 3.0)) : 1;
}

namespace {

qreal widest(const QList<qreal> &widths)
{
    qreal result = 0;
    for (const qreal width : widths)
        result = std::max(result, width);
    return result;
}

} // namespace

// The measurements of one run: every layout measured once, and the searches over them.
struct AutoFit::Search
{
    struct Point
    {
        qreal font = 0;
        qreal height = 0;
        bool wraps = false;
        qreal widestLine = 0;
        bool fits = false;
    };

    const FitMeasure &measure;
    qreal width;
    qreal available;
    int &measurements;
    std::map<std::pair<int, qreal>, Point> measured;
    bool failed = false; // a layout had no height: the run waits

    qreal columnWidth(int columns) const { return (width - (columns - 1) * columnGap) / columns; }

    std::optional<Point> at(int columns, qreal font)
    {
        const auto key = std::make_pair(columns, font);
        if (const auto found = measured.find(key); found != measured.end())
            return found->second;
        const FitProbe probe = measure(font, columns);
        ++measurements;
        if (!(probe.height > 0)) {
            failed = true;
            return std::nullopt;
        }
        const Point point { font, probe.height, probe.wraps, widest(probe.naturalLineWidths),
                            probe.height <= available + fitTolerance };
        measured.emplace(key, point);
        return point;
    }

    // The size at which the widest line of `point` would just fill a column, or none when
    // lines have no width.
    std::optional<qreal> wrapLimit(const Point &point, int columns) const
    {
        if (point.widestLine <= 0)
            return std::nullopt;
        return point.font * columnWidth(columns) / point.widestLine;
    }

    // The largest size in [minFont, highest] at which `columns` columns fit the height (and,
    // with `whole`, wrap no line), starting the search at `start`. None when even the
    // smallest size does not.
    std::optional<Point> largest(int columns, qreal highest, qreal start, bool whole)
    {
        const auto good = [whole](const Point &p) { return p.fits && !(whole && p.wraps); };
        std::optional<Point> below; // the largest good size seen
        std::optional<Point> above; // the smallest bad size seen
        qreal font = std::clamp(start, minFont, highest);
        for (int trial = 0; trial < maxTrialsPerSearch; ++trial) {
            const std::optional<Point> point = at(columns, font);
            if (!point)
                return std::nullopt;
            if (good(*point)) {
                if (!below || point->font > below->font)
                    below = point;
            } else if (!above || point->font < above->font) {
                above = point;
            }

            if (!above) {
                // Everything measured fits: grow towards the height, up to the highest size.
                if (below->font >= highest)
                    break;
                qreal next = below->font * available / below->height;
                if (whole) {
                    if (const auto limit = wrapLimit(*below, columns))
                        next = std::min(next, *limit);
                }
                next = std::min(next, highest);
                if (next <= below->font + precision) {
                    // Close under the limit: one step past it settles the bracket.
                    next = std::min(highest, below->font + precision * 2);
                    if (next <= below->font)
                        break;
                }
                font = next;
                continue;
            }
            if (!below) {
                // Nothing fits yet: shrink in proportion to what was missed.
                if (above->font <= minFont)
                    return std::nullopt;
                qreal next = above->font;
                if (!above->fits)
                    next = std::min(next, above->font * available / above->height);
                if (whole && above->wraps) {
                    if (const auto limit = wrapLimit(*above, columns))
                        next = std::min(next, *limit);
                }
                next = std::min(next * 0.995, above->font - precision);
                font = std::max(next, minFont);
                continue;
            }
            const qreal gap = above->font - below->font;
            if (gap <= precision)
                break;
            // Between the two: where the height line crosses the available height, and no
            // further than the widest line allows.
            qreal next = below->font + gap / 2;
            if (!above->fits && above->height > below->height) {
                next = below->font
                    + (available - below->height) * gap / (above->height - below->height);
            }
            if (whole && above->wraps) {
                if (const auto limit = wrapLimit(*above, columns))
                    next = std::min(next, *limit);
            }
            font = std::clamp(next * 0.999, below->font + gap * 0.1, above->font - gap * 0.1);
        }
        return below;
    }
};

FitResult AutoFit::resolve(int columns, qreal font)
{
    m_chosen = FitResult { columns, std::clamp(font, minFont, maxFont) };
    m_shown = true;
    return m_chosen;
}

std::optional<FitResult> AutoFit::run(qreal width, qreal availableHeight, const FitMeasure &measure)
{
    m_maxColumns = maxColumnsFor(width);
    m_results.clear();
    m_measurements = 0;

    const qreal available = availableHeight;
    if (!std::isfinite(available) || available <= 0)
        return resolve(1, m_chosen.fontSize);

    Search search { measure, width, available, m_measurements, {}, false };
    const qreal start = std::clamp(m_chosen.fontSize, minFont, maxFont);
    // The widths of the lines scale with the size: one layout tells the size at which they fill
    // a column of any count.
    const std::optional<Search::Point> first = search.at(1, start);
    if (!first)
        return std::nullopt;
    const auto record = [this](int columns, const Search::Point &p) {
        m_results.insert(columns, Trial { p.fits, p.font, p.height, p.wraps });
    };
    // Picks the largest size; sizes within a pixel of each other go to fewer columns.
    const auto pick = [](const std::map<int, Search::Point> &found) {
        std::optional<std::pair<int, Search::Point>> best;
        for (const auto &[columns, point] : found) {
            if (!best || point.font > best->second.font + fontNearness)
                best = std::make_pair(columns, point);
        }
        return best;
    };

    std::map<int, Search::Point> whole;
    for (int columns = 1; columns <= m_maxColumns; ++columns) {
        qreal highest = maxFont;
        if (const auto limit = search.wrapLimit(*first, columns))
            highest = std::min(highest, *limit);
        if (highest < minFont) {
            // Estimated to wrap even at the smallest size; look there once to be sure.
            const auto smallest = search.at(columns, minFont);
            if (search.failed)
                return std::nullopt;
            if (!smallest || smallest->wraps)
                continue;
            highest = minFont;
        }
        const qreal from = columns == 1 ? start : highest;
        if (const auto found = search.largest(columns, highest, from, true))
            whole.emplace(columns, *found);
        if (search.failed)
            return std::nullopt;
    }
    if (const auto best = pick(whole)) {
        for (const auto &[columns, point] : whole)
            record(columns, point);
        return resolve(best->first, best->second.font);
    }

    std::map<int, Search::Point> wrapped;
    for (int columns = 1; columns <= m_maxColumns; ++columns) {
        if (const auto found = search.largest(columns, maxFont, minFont, false))
            wrapped.emplace(columns, *found);
        if (search.failed)
            return std::nullopt;
    }
    if (const auto best = pick(wrapped)) {
        for (const auto &[columns, point] : wrapped)
            record(columns, point);
        return resolve(best->first, best->second.font);
    }

    // Nothing fits: the smallest size, whole lines where possible, the shortest sheet.
    std::optional<std::pair<int, Search::Point>> best;
    for (int columns = 1; columns <= m_maxColumns; ++columns) {
        const auto point = search.at(columns, minFont);
        if (!point)
            return std::nullopt;
        record(columns, *point);
        const bool better = !best || (best->second.wraps && !point->wraps)
            || (best->second.wraps == point->wraps && point->height < best->second.height - 0.5);
        if (better)
            best = std::make_pair(columns, *point);
    }
    return resolve(best->first, minFont);
}

} // namespace mirl
