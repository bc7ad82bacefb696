/*
 * Builds the shared pieces of the centred dialogs: the styled panel and its column, a wrapping
 * title, and a right-aligned Cancel and confirm row whose buttons share one font and cursor.
 */
#include "ui/dialogs/dialog_parts.h"

#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirl {

QVBoxLayout *dialogColumn(QWidget *panel, const QString &panelName)
{
    panel->setObjectName(panelName);
    panel->setProperty(roles::property, QString::fromLatin1(roles::dialog));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    return column;
}

QLabel *addDialogTitle(QVBoxLayout *column, const QString &text, QWidget *panel)
{
    auto *title = new QLabel(text, panel);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setFont(textFont(18, 700));
    title->setWordWrap(true);
    column->addWidget(title);
    return title;
}

QPushButton *dialogButton(const QString &text, const QString &objectName, const char *role,
                          QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // The role arrives as a Latin-1 C string and is stored on the button as a QString property.
    button->setProperty(roles::property, QString::fromLatin1(role));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(textFont(14, 600));
    return button;
}

DialogActions addDialogActions(QVBoxLayout *column, const QString &confirmText,
                               const QString &confirmName, QWidget *parent)
{
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    // The stretch before the buttons pushes both to the right edge, Cancel first, then confirm.
    row->addStretch(1);
    const DialogActions actions {
        dialogButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), roles::textButton,
                     parent),
        dialogButton(confirmText, confirmName, roles::filledButton, parent),
    };
    for (QPushButton *button : { actions.cancel, actions.confirm }) {
        // Neither button becomes the default just by taking focus; a dialog that wants Enter to
        // press a button turns this back on itself, as confirmAction does.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    column->addLayout(row);
    return actions;
}

} // namespace mirl
