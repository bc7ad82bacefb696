/*
 * Provides a round button, a child of a screen, that keeps itself in the screen's bottom-right
 * corner. It watches its parent's Resize events and moves itself again on each one. `keepClearOf`
 * watches a list's scroll range and lengthens it, so the last row can scroll above the button. The
 * icon is drawn in the palette's `onAccent` colour when it is set.
 */
#include "ui/widgets/floating_button.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"
#include "ui/widgets/drop_shadow.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>

namespace mirl {

namespace {

constexpr int diameter = 56;
constexpr int fabIconSize = 24;
constexpr int margin = 16;
// Between the last row scrolled to the end and the top of the button.
constexpr int gapAboveButton = 8;

} // namespace

FloatingButton::FloatingButton(const QString &iconName, QWidget *screen)
    : QToolButton(screen), m_iconName(iconName)
{
    setProperty(roles::property, QString::fromLatin1(roles::floatingButton));
    setFixedSize(diameter, diameter);
    setIconSize(QSize(fabIconSize, fabIconSize));
    setCursor(Qt::PointingHandCursor);
    addDropShadow(this, 12, 3);
    refreshIcon();
    // The filter on the screen delivers its resizes to `eventFilter`, which calls `place` again.
    screen->installEventFilter(this);
    place();
    // Raised above the siblings that already exist, so the button floats over the screen's
    // content.
    raise();
}

void FloatingButton::setIconName(const QString &name)
{
    m_iconName = name;
    refreshIcon();
}

void FloatingButton::refreshIcon()
{
    setIcon(icons::icon(m_iconName, MirlPalette::of(this).onAccent, fabIconSize));
}

void FloatingButton::place()
{
    const QWidget *screen = parentWidget();
    // The position is measured from the parent's size: a 400 × 800 screen puts the button at (328,
    // 728).
    move(screen->width() - diameter - margin, screen->height() - diameter - margin);
}

void FloatingButton::keepClearOf(QAbstractItemView *list)
{
    // The list sets its range whenever its rows or its size change; the room is added after.
    connect(list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, list] { leaveRoomBelowLastRow(list); });
    // Called once at once, so a list that already has rows gets its room without waiting for a
    // range change.
    leaveRoomBelowLastRow(list);
}

void FloatingButton::leaveRoomBelowLastRow(QAbstractItemView *list)
{
    const QAbstractItemModel *model = list->model();
    // With no model or no rows, the scroll range is left as it is.
    const int rows = model ? model->rowCount(list->rootIndex()) : 0;
    if (rows == 0)
        return;
    QScrollBar *bar = list->verticalScrollBar();
    const QRect lastRow = list->visualRect(model->index(rows - 1, 0, list->rootIndex()));
    // `visualRect` is in viewport coordinates, so adding the scroll value gives the row's lower
    // edge in the whole content.
    const int contentBottom = lastRow.bottom() + 1 + bar->value();
    const int room = diameter + margin + gapAboveButton;
    // Example: last row bottom 599 at scroll value 200 gives contentBottom 800. Room is 80 and the
    // viewport is 500 high, so needed is 380.
    const int needed = contentBottom + room - list->viewport()->height();
    // The maximum is only ever raised. Raising it emits `rangeChanged` again, and the repeated
    // call finds no greater need and stops.
    if (needed > bar->maximum())
        bar->setMaximum(needed);
}

bool FloatingButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event is never consumed, so the screen still resizes normally.
    return QToolButton::eventFilter(watched, event);
}

} // namespace mirl
