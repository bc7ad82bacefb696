/*
 * Supplies the compact, self-painted widgets of the reading controls. PaintedText draws one line
 * in a palette role, and ControlButton draws its own background and face. pressOnReturn lets
 * Return and Enter click any other button. ControlDivider draws a hairline. Every widget reads its
 * colours from `MirlPalette::of(this)` at each paint, so a repaint after a theme change picks up
 * the new colours. The text face is measured in `sizeHint` with the same font `textFaceFont` gives
 * to `paintEvent`, so the measured width fits the drawn text.
 */
#include "ui/widgets/control_widgets.h"

#include "ui/theme/mirl_icons.h"
#include "ui/theme/text_roles.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mirl {

namespace {

// A glyph or two ("A+", "♯") large; a label of words smaller, so it does not crowd the bar.
QFont textFaceFont(const QString &content)
{
    // `size()` counts UTF-16 units: "A+" (2) gets 14 px at weight 700, while "Clear" (5) gets 12
    // px at weight 600.
    return content.size() > 3 ? monoFont(12, 600) : monoFont(14, 700);
}

} // namespace

PaintedText::PaintedText(const QFont &font, MirlPalette::Role role, QWidget *parent)
    : QWidget(parent), m_font(font), m_role(role)
{
    // The height is fixed at the font's line height, and only the width follows the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PaintedText::setText(const QString &text)
{
    // Setting the same text again skips the geometry update and the repaint.
    if (text == m_text)
        return;
    m_text = text;
    // The width of `sizeHint` depends on the text, so the layout must query it again.
    updateGeometry();
    update();
}

void PaintedText::setRole(MirlPalette::Role role)
{
    m_role = role;
    update();
}

void PaintedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize PaintedText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // The advance is rounded up and one pixel is added: an advance of 40.2 gives a width of 42.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1,
                 int(std::ceil(metrics.height())));
}

QSize PaintedText::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the widget below its text, and `paintEvent` then
    // elides the text.
    return QSize(0, sizeHint().height());
}

void PaintedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(MirlPalette::of(this).color(m_role));
    // The text is elided to the current width at each paint, so a narrower widget shows a shorter
    // text ending in an ellipsis.
    const QString shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment), shown);
}

ControlButton::ControlButton(Face face, const QString &content, QWidget *parent)
    : QAbstractButton(parent), m_face(face), m_content(content)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: clicking the button does not take the focus from the widget that has it.
    setFocusPolicy(Qt::TabFocus);
}

ControlButton *ControlButton::columnsButton(int count, QWidget *parent)
{
    auto *button = new ControlButton(Face::columns, QString(), parent);
    // The column count is set after construction, and the content stays empty because the columns
    // face draws no text.
    button->m_columns = count;
    return button;
}

void ControlButton::setContent(const QString &content)
{
    m_content = content;
    update();
}

void ControlButton::setRole(MirlPalette::Role role)
{
    m_role = role;
    update();
}

void ControlButton::setIconOutlined(bool outlined)
{
    m_outlined = outlined;
    update();
}

void ControlButton::setFixedSide(int side)
{
    m_side = side;
    // Only the size hint changes; the layout picks up the new side when it queries again.
    updateGeometry();
}

QSize ControlButton::sizeHint() const
{
    // A word or two of text ("For this set list only") widens the button to hold it.
    if (m_face == Face::text) {
        // 16 px of padding around the text: an advance of 100 gives a width of 116, and a short
        // text stays at `m_side`.
        const int text = QFontMetrics(textFaceFont(m_content)).horizontalAdvance(m_content) + 16;
        return QSize(std::max(m_side, text), m_side);
    }
    return QSize(m_side, m_side);
}

void ControlButton::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Backgrounds are inset 2 px on every side inside the widget's rectangle.
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Checked takes precedence over pressed and hover. Pressed uses alpha 30 and hover uses alpha
    // 15, and a button in none of these states gets no background.
    if (isChecked()) {
        painter.setPen(QPen(palette.rule, 1));
        painter.setBrush(palette.surface);
        // The rectangle is inset by half a pixel so the antialiased 1 px outline falls on whole
        // pixels.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    } else if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(palette.ink, isDown() ? 30 : 15));
        painter.drawRoundedRect(area, 8, 8);
    }
    // A checked button uses `ink` whatever its role, and a disabled button overrides both with
    // faded `muted`.
    QColor colour = isChecked() ? palette.ink : palette.color(m_role);
    if (!isEnabled())
        colour = withAlpha(palette.muted, 120);

    switch (m_face) {
    case Face::icon: {
        const int size = 20;
        const QPixmap glyph
            = icons::pixmap(m_content, colour, size,
                            m_outlined ? icons::IconStyle::outlined : icons::IconStyle::filled,
                            devicePixelRatioF());
        // The 20 px icon is centred. Passing the device pixel ratio makes the pixmap sharp on
        // high-density screens.
        painter.drawPixmap(QPointF((width() - size) / 2.0, (height() - size) / 2.0), glyph);
        break;
    }
    case Face::text:
        painter.setFont(textFaceFont(m_content));
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, m_content);
        break;
    case Face::columns: {
        // Columns of lines, as on a page.
        const qreal w = 16, h = 14, gap = 2;
        // The gaps are taken from a 16 px box: 3 columns give (16 − 4) / 3 = 4 px bars, and 2
        // columns give 7 px bars.
        const qreal barWidth = (w - gap * (m_columns - 1)) / m_columns;
        const QPointF origin((width() - w) / 2.0, (height() - h) / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (int c = 0; c < m_columns; ++c) {
            painter.drawRoundedRect(
                QRectF(origin.x() + c * (barWidth + gap), origin.y(), barWidth, h), 1.5, 1.5);
        }
        break;
    }
    }
}

void ControlButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are consumed even when the button is disabled. Other keys go to the default
    // handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

namespace {

// The filter is parented to the button it watches, so it is deleted with that button.
class ReturnPresses : public QObject
{
public:
    explicit ReturnPresses(QAbstractButton *button) : QObject(button) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The cast holds because `pressOnReturn` installs each filter only on its own button.
        auto *button = static_cast<QAbstractButton *>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button->isEnabled()) {
            button->click();
            // Consuming the key keeps it from the button's own handler and its parents. On a
            // disabled button the key is passed on.
            return true;
        }
        return false;
    }
};

} // namespace

void pressOnReturn(QAbstractButton *button)
{
    button->installEventFilter(new ReturnPresses(button));
}

ControlDivider::ControlDivider(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing)
{
    // The width is the 1 px line plus `spacing` on each side: a spacing of 8 gives 17 × 20.
    setFixedSize(1 + 2 * spacing, 20);
}

void ControlDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The line sits at x = `spacing`, which centres it in the widget.
    painter.fillRect(QRect(m_spacing, 0, 1, height()), MirlPalette::of(this).rule);
}

} // namespace mirl
