/*
 * Builds a page column with an app bar carrying the title, above a centred empty-state label.
 */
#include "ui/shell/tab_placeholder_screen.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/page_parts.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

TabPlaceholderScreen::TabPlaceholderScreen(const QString &title, const QString &emptyText,
                                           QWidget *parent)
    : QWidget(parent), m_appBar(new AppBar(title, this))
{
    QVBoxLayout *layout = pageColumn(this);
    layout->addWidget(m_appBar);

    QLabel *empty = centredText(u"emptyStateText"_s, this);
    empty->setText(emptyText);
    // The stretch of 1 gives the label all the height below the bar, so the text sits in that
    // area's middle.
    layout->addWidget(empty, 1);
}

} // namespace mirl
