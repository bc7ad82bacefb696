/*
 * Turns a two-finger pinch into a zoom ratio of the current finger distance to the starting
 * distance, clamped so that font times zoom stays within the min and max sizes. On release, it
 * rounds that product to a whole font size.
 */
#include "ui/reading/pinch_zoom.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace mirl {

void PinchZoom::begin(QPointF a, QPointF b, qreal font)
{
    m_focal = (a + b) / 2;
    m_zoom = 1;
    m_startSpan = QLineF(a, b).length();
    m_startFont = font;
}

qreal PinchZoom::update(QPointF a, QPointF b)
{
    if (m_startSpan && *m_startSpan > 0 && m_startFont > 0) {
        m_zoom = std::clamp(QLineF(a, b).length() / *m_startSpan, m_minFont / m_startFont,
                            m_maxFont / m_startFont);
    }
    return m_zoom;
}

std::optional<qreal> PinchZoom::finish()
{
    if (!m_startSpan)
        return std::nullopt;
    // For example, a start font of 16 and a zoom of 1.3 give 20.8, which rounds to 21; a result
    // equal to the start font gives no new size.
    const qreal size = std::clamp(std::round(m_startFont * m_zoom), m_minFont, m_maxFont);
    m_startSpan.reset();
    m_zoom = 1;
    if (size == m_startFont)
        return std::nullopt;
    return size;
}

} // namespace mirl
