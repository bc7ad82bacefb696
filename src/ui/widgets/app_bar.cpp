/*
 * Lays out a fixed-height bar as one row: an optional leading widget, a stretching title, then a
 * nested actions row. The bar later deletes the leading and action widgets when they are replaced
 * or cleared.
 */
#include "ui/widgets/app_bar.h"

#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace mirl {

AppBar::AppBar(const QString &title, QWidget *parent)
    : QFrame(parent),
      m_layout(new QHBoxLayout(this)),
      m_actions(new QHBoxLayout()),
      m_title(new QLabel(title, this))
{
    setObjectName(QStringLiteral("appBar"));
    setProperty(roles::property, QString::fromLatin1(roles::appBar));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(57); // 56 of bar and the 1-wide hairline under it
    // The bottom margin of 1 keeps children off the hairline. The left margin of 16 is the title's
    // inset when there is no leading control.
    m_layout->setContentsMargins(16, 0, 8, 1);
    m_layout->setSpacing(4);

    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setProperty(roles::property, QString::fromLatin1(roles::appBarTitle));
    QFont titleFont = textFont(17, 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    m_title->setFont(titleFont);

    m_actions->setSpacing(0);
    m_layout->addWidget(m_title, 1);
    m_layout->addLayout(m_actions);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setLeading(QWidget *widget)
{
    if (m_leading) {
        m_leading->hide();
        // Hidden at once but deleted only after control returns to the event loop, so the old
        // widget is not destroyed inside its own handler.
        m_leading->deleteLater();
    }
    m_leading = widget;
    if (widget) {
        m_layout->insertWidget(0, widget);
        m_layout->setContentsMargins(4, 0, 8, 1);
    } else {
        m_layout->setContentsMargins(16, 0, 8, 1);
    }
}

void AppBar::addActionWidget(QWidget *widget)
{
    m_actions->addWidget(widget);
}

void AppBar::clearActions()
{
    // takeAt(0) returns null once the row is empty, which ends the loop. Each layout item is
    // freed, and its widget is hidden and then deleted later.
    while (QLayoutItem *item = m_actions->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace mirl
