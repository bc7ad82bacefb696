/*
 * Places a round, shadowed tool button in the bottom-right corner of its screen widget and keeps
 * it there by watching the screen's resizes.
 */
#include "ui/common/floating_button.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

namespace mirl {

namespace {

// Sizes in pixels; the margin is the gap to the screen's right and bottom edges.
constexpr int diameter = 56;
constexpr int fabIconSize = 24;
constexpr int margin = 16;

} // namespace

FloatingButton::FloatingButton(const QString &iconName, QWidget *screen)
    : QToolButton(screen), m_iconName(iconName)
{
    setProperty(roles::property, QString::fromLatin1(roles::floatingButton));
    setFixedSize(diameter, diameter);
    setIconSize(QSize(fabIconSize, fabIconSize));
    setCursor(Qt::PointingHandCursor);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 80));
    setGraphicsEffect(shadow);
    refreshIcon();
    // The button filters its parent's events, so each Resize moves it back into the corner.
    screen->installEventFilter(this);
    place();
    raise();
}

void FloatingButton::setIconName(const QString &name)
{
    m_iconName = name;
    refreshIcon();
}

void FloatingButton::refreshIcon()
{
    // The foreground on the accent is white in every variant.
    setIcon(icons::icon(m_iconName, QColor(0xFF, 0xFF, 0xFF), fabIconSize));
}

void FloatingButton::place()
{
    const QWidget *screen = parentWidget();
    // A 400×600 screen puts the button's top-left at (400−56−16, 600−56−16) = (328, 528).
    move(screen->width() - diameter - margin, screen->height() - diameter - margin);
}

bool FloatingButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QToolButton::eventFilter(watched, event);
}

} // namespace mirl
