#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace mirl {

// The pieces every centred dialog is built from, so they all look alike.

// Gives `panel` the dialog look and the name `panelName`, and returns its column with the
// dialogs' margins and spacing.
QVBoxLayout *dialogColumn(QWidget *panel, const QString &panelName);

// Adds the dialog's title (named "dialogTitle") to `column`. A long title wraps rather than
// widening the dialog past a narrow window.
QLabel *addDialogTitle(QVBoxLayout *column, const QString &text, QWidget *panel);

// A button of a dialog's action row; `role` is roles::textButton or roles::filledButton.
QPushButton *dialogButton(const QString &text, const QString &objectName, const char *role,
                          QWidget *parent);

struct DialogActions
{
    QPushButton *cancel = nullptr;
    QPushButton *confirm = nullptr;
};

// Adds the action row to `column`: "Cancel" (named "cancelButton") and the filled confirming
// button, at the right.
DialogActions addDialogActions(QVBoxLayout *column, const QString &confirmText,
                               const QString &confirmName, QWidget *parent);

} // namespace mirl
