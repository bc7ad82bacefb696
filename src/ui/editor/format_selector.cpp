/*
 * Draws the two-segment format switch and turns clicks and arrow keys into formatRequested
 * requests without changing its own state; only setFormat changes which segment is raised and
 * triggers a repaint. Both segments share one width, the wider label's advance plus padding,
 * placed side by side inside a 3 px inset. The same geometry from segmentRect drives painting and
 * hit-testing, so a click lands on exactly the segment that is drawn there.
 */
#include "ui/editor/format_selector.h"

#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Gap between the outer pill and each segment, on all four sides.
constexpr int inset = 3;
constexpr int segmentPadding = 14;
constexpr int pillHeight = 32;

QString labelOf(EditorFormat format)
{
    return format == EditorFormat::chordpro ? u"ChordPro"_s : u"Plain text"_s;
}

QFont segmentFont()
{
    return textFont(13, 600);
}

int segmentWidth()
{
    const QFontMetrics metrics(segmentFont());
    // Both segments take the wider of the two label widths so the pill does not resize or shift
    // when the chosen format changes.
    return std::max(metrics.horizontalAdvance(labelOf(EditorFormat::chordpro)),
                    metrics.horizontalAdvance(labelOf(EditorFormat::plainText)))
        + 2 * segmentPadding;
}

} // namespace

FormatSelector::FormatSelector(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"formatSelector"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(u"Format"_s);
}

void FormatSelector::setFormat(EditorFormat format)
{
    // Returning early skips a repaint when the format is unchanged.
    if (format == m_format)
        return;
    m_format = format;
    update();
}

QRect FormatSelector::segmentRect(EditorFormat format) const
{
    const int width = segmentWidth();
    const int left = format == EditorFormat::chordpro ? inset : inset + width;
    // Segment height is 32 - 2*3 = 26; the ChordPro segment starts at x 3 and the plain-text
    // segment directly after it at 3 + width.
    return { left, inset, width, pillHeight - 2 * inset };
}

QSize FormatSelector::sizeHint() const
{
    // Two segment widths plus the inset on each side, so the right-hand segment also ends 3 px
    // from the edge.
    return { 2 * segmentWidth() + 2 * inset, pillHeight };
}

void FormatSelector::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.sunken);
    // A radius of half the height (16) makes the ends fully round.
    painter.drawRoundedRect(QRectF(rect()), pillHeight / 2.0, pillHeight / 2.0);

    painter.setFont(segmentFont());
    for (const EditorFormat format : { EditorFormat::chordpro, EditorFormat::plainText }) {
        const QRectF segment = segmentRect(format);
        const qreal radius = segment.height() / 2;
        if (format == m_format) {
            // A faint shadow under the raised segment.
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(palette.ink, 18));
            // The shadow is drawn 1 px lower first, so the surface fill on top leaves only a 1 px
            // sliver visible beneath the segment.
            painter.drawRoundedRect(segment.translated(0, 1), radius, radius);
            painter.setBrush(palette.surface);
            painter.drawRoundedRect(segment, radius, radius);
            if (hasFocus()) {
                painter.setPen(QPen(palette.accent, 1.5));
                painter.setBrush(Qt::NoBrush);
                // Shrinking by half the 1.5 px pen width keeps the whole focus ring inside the
                // segment.
                painter.drawRoundedRect(segment.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
            }
        }
        painter.setPen(format == m_format ? palette.ink : palette.muted);
        painter.drawText(segment, Qt::AlignCenter, labelOf(format));
    }
}

void FormatSelector::mousePressEvent(QMouseEvent *event)
{
    for (const EditorFormat format : { EditorFormat::chordpro, EditorFormat::plainText }) {
        // A press in the inset outside both segments falls through to QWidget.
        if (segmentRect(format).contains(event->position().toPoint())) {
            emit formatRequested(format);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void FormatSelector::keyPressEvent(QKeyEvent *event)
{
    // Left always asks for ChordPro and Right for plain text, whatever is shown now; with any
    // modifier held, the key goes to QWidget.
    if (event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier) {
        emit formatRequested(EditorFormat::chordpro);
        return;
    }
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier) {
        emit formatRequested(EditorFormat::plainText);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mirl
