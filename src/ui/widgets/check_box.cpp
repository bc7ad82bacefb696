/*
 * Paints a themed check box by hand. The free function draws the square and its mark and is shared
 * with list delegates; the widget adds the focus ring and label, taking colours from its window's
 * palette at each paint.
 */
#include "ui/widgets/check_box.h"

#include "ui/theme/mirl_palette.h"

#include <QPainter>
#include <QPainterPath>

namespace mirl {

namespace {

constexpr int textGap = 8;
constexpr int padding = 3;

} // namespace

void paintCheckBox(QPainter &painter, const QRectF &outer, Qt::CheckState state,
                   const MirlPalette &palette, bool enabled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Insets by half the 1.5 pen width so the stroke stays inside `outer`.
    const QRectF box = outer.adjusted(0.75, 0.75, -0.75, -0.75);
    // PartiallyChecked counts as checked for the border and fill; only the mark differs.
    const bool checked = state != Qt::Unchecked;
    const QColor border
        = enabled ? (checked ? palette.accent : palette.ruleStrong) : withAlpha(palette.muted, 120);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(checked ? QBrush(enabled ? palette.accent : withAlpha(palette.muted, 120))
                             : QBrush(Qt::transparent));
    painter.drawRoundedRect(box, 3, 3);

    if (checked) {
        QPen mark(palette.onAccent, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        // The partial state gets a horizontal dash across the middle half of the box. The full
        // state gets a tick through three points, each given as a fraction of the box.
        if (state == Qt::PartiallyChecked) {
            path.moveTo(box.left() + box.width() * 0.25, box.center().y());
            path.lineTo(box.right() - box.width() * 0.25, box.center().y());
        } else {
            path.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            path.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        }
        painter.drawPath(path);
    }
    // Restores the caller's pen, brush and render hints, since delegates go on painting the rest
    // of the row with the same painter.
    painter.restore();
}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize CheckBox::sizeHint() const
{
    // The box is 18 + 2 × 3 = 24. With text, the width adds the 8 gap and the text's advance, and
    // the height is the larger of 24 and the font height.
    const int box = boxSize + 2 * padding;
    if (text().isEmpty())
        return { box, box };
    const QFontMetrics metrics(font());
    return { box + textGap + metrics.horizontalAdvance(text()), qMax(box, metrics.height()) };
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // A click anywhere in the widget toggles it, including on the gap and the label.
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: in a 24-high widget the box's top is at 3.
    const QRectF box(padding, (height() - boxSize) / 2.0, boxSize, boxSize);
    paintCheckBox(painter, box, checkState(), palette, isEnabled());
    const QRectF inner = box.adjusted(0.75, 0.75, -0.75, -0.75);
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner.adjusted(-2.5, -2.5, 2.5, 2.5), 4, 4);
    }

    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? palette.ink : palette.muted);
        painter.setFont(font());
        const int left = boxSize + 2 * padding + textGap;
        painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
}

} // namespace mirl
