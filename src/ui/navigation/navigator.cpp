/*
 * Holds a tab's routes as the pages of a stacked widget: the root sits at index 0 and the top at
 * the last index. push, pop and replace change the page shown and report the new top through
 * topChanged. maybePop first lets a top route that is a BackHandler use up the request. The static
 * helpers walk up a widget's parents to find its navigator or its route.
 */
#include "ui/navigation/navigator.h"

#include "ui/widgets/enclosing_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace mirl {

bool isBackRequest(const QKeyEvent &event)
{
    // The keypad flag is masked off, so Alt with the keypad's left arrow also counts.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_Back
        || (event.key() == Qt::Key_Left && modifiers == Qt::AltModifier);
}

bool isBackRequest(const QMouseEvent &event)
{
    return event.button() == Qt::BackButton;
}

Navigator::Navigator(QWidget *root, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    addWidget(root);
}

void Navigator::push(QWidget *route)
{
    setCurrentIndex(addWidget(route));
    route->setFocus();
    emit topChanged(route);
}

bool Navigator::pop()
{
    if (count() <= 1)
        return false;
    QWidget *old = top();
    removeWidget(old);
    // The removed route is hidden at once. deleteLater frees it only when control returns to the
    // event loop, after topChanged has gone out.
    old->hide();
    old->deleteLater();
    setCurrentIndex(count() - 1);
    emit topChanged(top());
    return true;
}

void Navigator::replace(QWidget *route)
{
    QWidget *old = top();
    // The new route is added and shown before the old one is removed, so removing the current page
    // never makes the stack switch to another page first. This holds even when the old route is
    // the root.
    const int index = addWidget(route);
    setCurrentIndex(index);
    removeWidget(old);
    old->hide();
    old->deleteLater();
    emit topChanged(route);
}

bool Navigator::maybePop()
{
    if (auto *handler = dynamic_cast<BackHandler *>(top()); handler && handler->handleBack())
        return false;
    return pop();
}

QWidget *Navigator::top() const
{
    return widget(count() - 1);
}

QWidget *Navigator::root() const
{
    return widget(0);
}

bool Navigator::isTopMost(const QWidget *route) const
{
    return route && route == top();
}

Navigator *Navigator::of(const QWidget *widget)
{
    // The search starts at the parent, so a navigator passed in is never its own result.
    return widget ? enclosingWidget<Navigator>(widget->parentWidget()) : nullptr;
}

QWidget *Navigator::routeOf(const QWidget *widget)
{
    // The pages of a stacked widget are its direct children, so the route is the ancestor
    // whose parent is the navigator.
    const QWidget *child = widget;
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w;
         child = w, w = w->parentWidget()) {
        if (qobject_cast<const Navigator *>(w))
            return const_cast<QWidget *>(child);
    }
    return nullptr;
}

} // namespace mirl
