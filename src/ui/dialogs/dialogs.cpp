/*
 * Builds the two centred questions, a yes/no confirmation and a one-line name prompt, on a shared
 * frame of title, body and actions shown in a ModalOverlay. Each first asks ModalAnswers for a
 * queued answer to its question and, if one is queued, returns it at once without building
 * anything. Otherwise the buttons finish the overlay with a QVariant, and each function's
 * converter turns that value into the future's type.
 */
#include "ui/dialogs/dialogs.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// What buildDialog hands back: the panel that owns every widget, the body layout the caller fills,
// and the two action buttons.
struct DialogParts
{
    QWidget *panel;
    QVBoxLayout *body;
    QPushButton *cancel;
    QPushButton *confirm;
};

// The common frame of both dialogs: title, a body for the caller, and the two actions,
// "Cancel" then the filled confirm button, at the bottom right.
DialogParts buildDialog(const QString &title, const QString &confirmLabel)
{
    auto *panel = new QWidget();
    QVBoxLayout *layout = dialogColumn(panel, u"dialogPanel"_s);
    addDialogTitle(layout, title, panel);

    // The body is added between the title and the action row, so whatever the caller puts in it
    // lands above the buttons.
    auto *body = new QVBoxLayout();
    body->setSpacing(8);
    layout->addLayout(body);

    const DialogActions actions = addDialogActions(layout, confirmLabel, u"confirmButton"_s, panel);
    return { panel, body, actions.cancel, actions.confirm };
}

} // namespace

QFuture<bool> confirmAction(QWidget *context, const QString &title, const QString &message,
                            const QString &confirmLabel, Consequence consequence)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::confirmation))
        return answeredAtOnce(answer->toBool());

    const DialogParts parts = buildDialog(title, confirmLabel);
    auto *messageLabel = new QLabel(message, parts.panel);
    messageLabel->setObjectName(u"dialogMessage"_s);
    messageLabel->setFont(textFont(14));
    messageLabel->setWordWrap(true);
    messageLabel->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    parts.body->addWidget(messageLabel);
    const bool destructive = consequence == Consequence::destructive;
    // A destructive question makes Cancel the default, an ordinary one makes confirm the default.
    QPushButton *safeChoice = destructive ? parts.cancel : parts.confirm;
    safeChoice->setDefault(true);
    // addDialogActions turned autoDefault off; turning it back on lets Enter press whichever
    // button has focus.
    parts.confirm->setAutoDefault(true);
    parts.cancel->setAutoDefault(true);

    auto *overlay = new ModalOverlay(context, parts.panel, ModalOverlay::Placement::centre, false);
    overlay->setObjectName(u"confirmDialog"_s);
    // Focus starts on the same button as the default, so an immediate Enter picks the safe choice.
    overlay->setInitialFocus(safeChoice);
    QObject::connect(parts.cancel, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(false); });
    QObject::connect(parts.confirm, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(true); });
    return overlay->openForAnswer<bool>([](const QVariant &result) { return result.toBool(); });
}

QFuture<std::optional<QString>> promptForName(QWidget *context, const QString &title,
                                              const QString &confirmLabel, const QString &hint,
                                              const QString &initial)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::name)) {
        // The same rule as the live dialog: an invalid QVariant means no answer, anything else is
        // trimmed, so "  Set 1 " becomes "Set 1".
        return answeredAtOnce(answer->isValid() ? std::optional(answer->toString().trimmed())
                                                : std::optional<QString>());
    }

    const DialogParts parts = buildDialog(title, confirmLabel);
    auto *field = new QLineEdit(parts.panel);
    field->setObjectName(u"nameField"_s);
    field->setFont(textFont(16));
    field->setPlaceholderText(hint);
    field->setText(initial);
    // With the initial text selected, typing replaces it whole.
    field->selectAll();
    parts.body->addWidget(field);

    auto *overlay = new ModalOverlay(context, parts.panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"promptDialog"_s);
    overlay->setInitialFocus(field);
    // Shared by the confirm button and Enter in the field, so both answer the same trimmed text,
    // which may be empty.
    const auto confirm = [overlay, field] { overlay->finish(field->text().trimmed()); };
    QObject::connect(parts.cancel, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(QVariant()); });
    QObject::connect(parts.confirm, &QPushButton::clicked, overlay, confirm);
    QObject::connect(field, &QLineEdit::returnPressed, overlay, confirm);
    return overlay->openForAnswer<std::optional<QString>>([](const QVariant &result) {
        return result.isValid() ? std::optional(result.toString()) : std::optional<QString>();
    });
}

} // namespace mirl
