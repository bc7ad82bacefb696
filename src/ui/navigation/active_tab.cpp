/*
 * Puts one tab's content in a layout with no margins and keeps a flag saying whether that tab is
 * the visible one. The static lookups start from any widget and find the tab around it.
 */
#include "ui/navigation/active_tab.h"

#include "ui/widgets/enclosing_widget.h"

#include <QVBoxLayout>

namespace mirl {

ActiveTab::ActiveTab(QWidget *content, bool active, QWidget *parent)
    : QWidget(parent), m_content(content), m_active(active)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void ActiveTab::setActive(bool active)
{
    // Setting the flag to the value it already has emits nothing, so listeners hear only real
    // changes.
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
}

ActiveTab *ActiveTab::find(const QWidget *widget)
{
    return enclosingWidget<ActiveTab>(widget);
}

bool ActiveTab::of(const QWidget *widget)
{
    const ActiveTab *tab = find(widget);
    return !tab || tab->isActive();
}

} // namespace mirl
