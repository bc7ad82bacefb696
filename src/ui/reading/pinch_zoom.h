#pragma once

#include <QPointF>

#include <optional>

namespace mirl {

// A two-finger pinch over the song: the zoom follows the distance between the fingers (shown
// as a scaled picture while the fingers move), and when they lift the song takes the whole font
// size the zoom came to, within the sizes a sheet can have. A plain value, tested without
// touch events.
class PinchZoom
{
public:
    PinchZoom(qreal minFont, qreal maxFont) : m_minFont(minFont), m_maxFont(maxFont) { }

    // Two fingers went down at `a` and `b` over a sheet drawn at `font` px.
    void begin(QPointF a, QPointF b, qreal font);
    bool isActive() const { return m_startSpan.has_value(); }
    // Half-way between the fingers as they went down: the point the picture scales about.
    QPointF focal() const { return m_focal; }
    qreal zoom() const { return m_zoom; }

    // The fingers are at `a` and `b` now; gives the zoom, held where the font would leave its
    // sizes.
    qreal update(QPointF a, QPointF b);
    // The fingers lifted: the font size chosen, or none when the size stays as it was.
    std::optional<qreal> finish();

private:
    qreal m_minFont;
    qreal m_maxFont;
    std::optional<qreal> m_startSpan;
    qreal m_startFont = 0;
    QPointF m_focal;
    qreal m_zoom = 1;
};

} // namespace mirl
