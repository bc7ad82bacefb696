/*
 * Provides the selection mode app bar. It has a cancel button in the leading slot and a select-all
 * toggle among the actions, and both are forwarded as signals. `showCounts` rewrites the title,
 * the toggle's icon, its tooltip and its enabled state each time the selection or the shown items
 * change.
 */
#include "ui/widgets/selection_bar.h"

#include "ui/widgets/icon_button.h"

using namespace Qt::StringLiterals;

namespace mirl {

SelectionBar::SelectionBar(QWidget *parent)
    : AppBar(QString(), parent), m_selectAll(new IconButton(u"select_all"_s, this))
{
    setObjectName(u"selectionBar"_s);
    auto *cancel = new IconButton(u"close"_s, this);
    cancel->setObjectName(u"cancelSelectionButton"_s);
    cancel->setToolTip(withShortcut(u"Cancel selection"_s, u"Esc"_s));
    cancel->setAccessibleName(u"Cancel selection"_s);
    setLeading(cancel);
    m_selectAll->setObjectName(u"selectAllButton"_s);
    addActionWidget(m_selectAll);
    connect(cancel, &IconButton::clicked, this, &SelectionBar::cancelRequested);
    connect(m_selectAll, &IconButton::clicked, this, &SelectionBar::selectAllToggled);
}

void SelectionBar::showCounts(qsizetype selected, bool allShownSelected, bool anyShown)
{
    setTitle(u"%1 selected"_s.arg(selected));
    // With nothing shown, the toggle never becomes "deselect", even though `allShownSelected` may
    // be true. In that case it is simply disabled.
    const bool deselects = anyShown && allShownSelected;
    m_selectAll->setEnabled(anyShown);
    m_selectAll->setIconName(deselects ? u"deselect"_s : u"select_all"_s);
    // Only the select direction has a shortcut in its tooltip.
    m_selectAll->setToolTip(deselects ? u"Deselect all"_s
                                      : withShortcut(u"Select all"_s, u"Ctrl+A"_s));
}

} // namespace mirl
