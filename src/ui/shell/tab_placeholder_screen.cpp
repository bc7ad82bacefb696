#include "ui/shell/tab_placeholder_screen.h"

#include "ui/common/app_bar.h"
#include "ui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

TabPlaceholderScreen::TabPlaceholderScreen(const QString &title, const QString &emptyText,
                                           QWidget *parent)
    : QWidget(parent), m_appBar(new AppBar(title, this))
{
    setProperty(roles::property, QString::fromLatin1(roles::page));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);

    auto *empty = new QLabel(emptyText, this);
    empty->setObjectName(u"emptyStateText"_s);
    empty->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    empty->setFont(textFont(14));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    layout->addWidget(empty, 1);
}

} // namespace mirl
