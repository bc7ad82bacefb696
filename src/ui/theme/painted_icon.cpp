/*
 * A fixed-size widget that paints one font icon and looks up its palette colour on every paint, so
 * a theme switch only needs a repaint.
 */
#include "ui/theme/painted_icon.h"

#include "ui/theme/mirl_icons.h"

#include <QPainter>

namespace mirl {

PaintedIcon::PaintedIcon(const QString &iconName, MirlPalette::Role role, int pixelSize,
                         QWidget *parent)
    : QWidget(parent), m_iconName(iconName), m_role(role), m_size(pixelSize)
{
    setFixedSize(pixelSize, pixelSize);
    // Lets clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PaintedIcon::setIconName(const QString &iconName)
{
    if (iconName == m_iconName)
        return;
    m_iconName = iconName;
    update();
}

void PaintedIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(),
                       icons::pixmap(m_iconName, MirlPalette::of(this).color(m_role), m_size,
                                     icons::IconStyle::filled, devicePixelRatioF()));
}

} // namespace mirl
