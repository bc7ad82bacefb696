#pragma once

#include "ui/widgets/app_bar.h"

namespace mirl {

class IconButton;

// The bar a screen shows instead of its own while items are selected: the cancel button
// (Esc), "N selected", the select-all toggle, then the screen's actions (`addActionWidget`).
// Built once with the screen and updated in place.
class SelectionBar : public AppBar
{
    Q_OBJECT

public:
    explicit SelectionBar(QWidget *parent = nullptr);

    // "N selected"; the toggle deselects when every shown item is selected and is off when
    // nothing is shown.
    void showCounts(qsizetype selected, bool allShownSelected, bool anyShown);
    IconButton *selectAllButton() const { return m_selectAll; }

signals:
    void cancelRequested();
    void selectAllToggled();

private:
    IconButton *m_selectAll;
};

} // namespace mirl
