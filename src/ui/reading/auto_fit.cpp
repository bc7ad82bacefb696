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

qreal measureFoldWidth(const QList<qreal> &naturalLineWidths, qreal fontSize)
{
    QList<qreal> widths;
    for (const qreal width : naturalLineWidths) {
        if (width > 0)
            widths.append(width);
    }
    if (widths.isEmpty() || fontSize <= 0)
        return 0;
    std::sort(widths.begin(), widths.end(), std::greater<>());
    return (widths.size() > 10 ? widths.at(1) : widths.at(0)) / fontSize;
}

qreal AutoFit::ceiling(int columns) const
{
    if (columns > 1 && m_foldWidth && *m_foldWidth > 0) {
        const qreal columnWidth = (m_width - (columns - 1) * columnGap) / columns;
        return std::clamp(columnWidth / *m_foldWidth, minFont, maxFont);
    }
    // A single column may wrap its lines.
    return maxFont;
}

bool AutoFit::foldsAtAnySize(int columns) const
{
    if (columns > 1 && m_foldWidth && *m_foldWidth > 0) {
        const qreal columnWidth = (m_width - (columns - 1) * columnGap) / columns;
        return columnWidth / *m_foldWidth < minFont;
    }
    return false;
}

FitResult AutoFit::choose() const
{
    int bestColumns = 1;
    Trial best = m_results.value(1);
    for (int n = 2; n <= m_maxColumns; ++n) {
        const auto found = m_results.constFind(n);
        if (found == m_results.cend())
            continue;
        const Trial &trial = *found;
        const bool near = std::abs(trial.font - best.font) <= fontNearness;
        const bool better = trial.font > best.font + fontNearness
            || (near && trial.fits && !best.fits)
            || (near && !trial.fits && !best.fits && trial.height < best.height);
        if (better) {
            best = trial;
            bestColumns = n;
        }
    }
    return FitResult { bestColumns, best.font };
}

FitResult AutoFit::resolve(int columns, qreal font)
{
    m_chosen = FitResult { columns, std::clamp(font, minFont, maxFont) };
    m_shown = true;
    return m_chosen;
}

std::optional<FitResult> AutoFit::run(qreal width, qreal availableHeight, const FitMeasure &measure)
{
    m_width = width;
    m_maxColumns = maxColumnsFor(width);
    m_results.clear();
    m_foldWidth.reset();
    m_measurements = 0;
    int probeColumns = 1;
    qreal probeFont = m_chosen.fontSize;
    int iterations = 0;

    const qreal available = availableHeight;
    if (!std::isfinite(available) || available <= 0)
        return resolve(1, m_chosen.fontSize);

    for (;;) {
        const FitProbe probe = measure(probeFont, probeColumns);
        ++m_measurements;
        const qreal height = probe.height;
        if (!(height > 0))
            return std::nullopt;
        // Chord sizes are rounded to whole pixels, so a line's width per unit of size varies a
        // little with the size. Keeping the widest seen makes the ceiling of a column count
        // come down to a size that really keeps the lines whole; a ceiling from one size alone
        // can sit just past the fold, and the trials then swing between a folded sheet and a
        // small one until the corrections run out.
        m_foldWidth = std::max(m_foldWidth.value_or(0),
                               measureFoldWidth(probe.naturalLineWidths, probeFont));

        const qreal target
            = std::clamp(probeFont * available / height, minFont, ceiling(probeColumns));
        // A trial within the threshold of its target but still too tall is corrected too:
        // a sheet a few pixels taller than the window would scroll for no reason.
        const bool tooTall = height > available + fitTolerance && target < probeFont;
        if ((std::abs(target - probeFont) >= correctionThreshold || tooTall)
            && iterations < maxCorrections) {
            ++iterations;
            probeFont = target;
            continue;
        }
        m_results.insert(probeColumns,
                         Trial { height <= available + fitTolerance, probeFont, height });
        if (probeColumns + 1 <= m_maxColumns && !foldsAtAnySize(probeColumns + 1)) {
            ++probeColumns;
            probeFont = std::clamp(probeFont, minFont, ceiling(probeColumns));
            iterations = 0;
            continue;
        }
        const FitResult best = choose();
        return resolve(best.columns, best.fontSize);
    }
}

} // namespace mirl
