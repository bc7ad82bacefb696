/*
 * Provides `withShortcut` for tooltips and IconButton. IconButton is a flat tool button whose icon
 * is regenerated from the palette of the window it is in. The icon is rebuilt at construction, by
 * each setter, and on style or palette changes, polish and parent changes, so it follows whichever
 * theme reaches it.
 */
#include "ui/widgets/icon_button.h"

#include "ui/theme/app_theme.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace mirl {

QString withShortcut(const QString &label, const QString &key)
{
    // For example, "Select all" with "Ctrl+A" gives "Select all (Ctrl+A)".
    return label + u" ("_s + key + u')';
}

IconButton::IconButton(const QString &iconName, QWidget *parent)
    : QToolButton(parent), m_iconName(iconName)
{
    setProperty(roles::property, QString::fromLatin1(roles::iconButton));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    refreshIcon();
}

void IconButton::setIconName(const QString &name, icons::IconStyle style)
{
    m_iconName = name;
    m_style = style;
    refreshIcon();
}

void IconButton::setColorRole(MirlPalette::Role role)
{
    m_role = role;
    refreshIcon();
}

void IconButton::setIconPixelSize(int size)
{
    m_size = size;
    refreshIcon();
}

void IconButton::refreshIcon()
{
    const MirlPalette palette = MirlPalette::of(this);
    // The fourth argument is the disabled colour: muted at alpha 120.
    setIcon(icons::icon(m_iconName, palette.color(m_role), m_size, withAlpha(palette.muted, 120),
                        m_style));
    // The icon size is kept equal to the pixmap size, so the tool button does not scale the icon.
    setIconSize(QSize(m_size, m_size));
}

void IconButton::changeEvent(QEvent *event)
{
    // The event is passed on after refreshing, so the base class still handles the change.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refreshIcon();
    QToolButton::changeEvent(event);
}

bool IconButton::event(QEvent *event)
{
    // Polish comes before the first show and after a move to another window, when the palette
    // the button finds may have changed.
    if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange)
        refreshIcon();
    return QToolButton::event(event);
}

} // namespace mirl
