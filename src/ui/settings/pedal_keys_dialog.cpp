/*
 * Collects the two keys a pedal sends and stores them in the stage settings. The panel catches key
 * events itself: its first accepted key becomes "next", and a different second key emits taught.
 * teachPedalKeys puts the panel in a modal overlay. It connects the taught, reset and cancel
 * signals to the stage settings and to the overlay's finish, so each of them closes the dialog.
 */
#include "ui/settings/pedal_keys_dialog.h"

#include "state/stage_settings_notifier.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/transient_message.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int contentWidth = 320;

// Keys that can only be part of a combination. They are left to the default handling, so the panel
// waits for the key pressed with them.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

QString currentText(std::optional<QKeyCombination> next, std::optional<QKeyCombination> previous)
{
    // The taught keys are shown only when both are set; if either is missing, the usual keys are
    // described.
    if (!next || !previous)
        return u"Now the usual keys turn pages: Page Down, Page Up, Enter and the arrows."_s;
    return u"Taught: next "_s + StageSettingsNotifier::keyText(*next) + u", previous "_s
        + StageSettingsNotifier::keyText(*previous) + u"."_s;
}

} // namespace

PedalKeysPanel::PedalKeysPanel(std::optional<QKeyCombination> next,
                               std::optional<QKeyCombination> previous, QWidget *parent)
    : QWidget(parent), m_prompt(new QLabel(this)), m_current(new QLabel(this))
{
    // Strong focus lets the panel receive key events; teachPedalKeys makes it the overlay's
    // initial focus.
    setFocusPolicy(Qt::StrongFocus);
    QVBoxLayout *layout = dialogColumn(this, u"dialogPanel"_s);
    addDialogTitle(layout, u"Pedal keys"_s, this);
    m_prompt->setObjectName(u"pedalPrompt"_s);
    m_prompt->setFont(textFont(16, 600));
    m_prompt->setFixedWidth(contentWidth);
    m_prompt->setWordWrap(true);
    m_prompt->setText(u"Press your pedal's next key…"_s);
    layout->addWidget(m_prompt);
    m_current->setObjectName(u"pedalCurrent"_s);
    m_current->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    m_current->setFont(textFont(12));
    m_current->setFixedWidth(contentWidth);
    m_current->setWordWrap(true);
    m_current->setText(currentText(next, previous));
    layout->addWidget(m_current);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    auto *reset = dialogButton(u"Reset"_s, u"resetButton"_s, roles::textButton, this);
    auto *cancel = dialogButton(u"Cancel"_s, u"cancelButton"_s, roles::textButton, this);
    // The keys are the pedal's: no button takes them from the panel.
    for (QPushButton *button : { reset, cancel }) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    actions->addWidget(reset);
    actions->addStretch(1);
    actions->addWidget(cancel);
    layout->addLayout(actions);
    connect(reset, &QPushButton::clicked, this, &PedalKeysPanel::resetRequested);
    connect(cancel, &QPushButton::clicked, this, &PedalKeysPanel::cancelRequested);
}

QString PedalKeysPanel::prompt() const
{
    return m_prompt->text();
}

bool PedalKeysPanel::event(QEvent *event)
{
    // ShortcutOverride is accepted too, so a key bound to a shortcut elsewhere still reaches the
    // panel as a KeyPress.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QWidget::event(event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Escape leaves the dialog; a modifier alone is only the start of a key.
    if (key->key() == Qt::Key_Escape || isModifierOnly(key->key()))
        return QWidget::event(event);
    event->accept();
    // Only a real press counts, and auto-repeat is ignored, so holding a pedal down does not also
    // fill the previous key.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        take(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    return true;
}

void PedalKeysPanel::take(QKeyCombination key)
{
    // With no next key yet, this press becomes the next key and the prompt moves on to the
    // previous key.
    if (!m_next) {
        m_next = key;
        m_prompt->setText(u"Press your pedal's previous key…"_s);
        return;
    }
    // Pressing the next key again is refused: m_next stays, and the prompt asks again.
    if (key == *m_next) {
        m_prompt->setText(u"That is the next key. Press your pedal's previous key…"_s);
        return;
    }
    // m_next is not cleared after this; the overlay closes on the signal instead.
    emit taught(*m_next, key);
}

void teachPedalKeys(QWidget *context, StageSettingsNotifier &stage)
{
    auto *panel = new PedalKeysPanel(stage.pedalNext(), stage.pedalPrevious());
    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"pedalKeysDialog"_s);
    overlay->setInitialFocus(panel);
    QObject::connect(panel, &PedalKeysPanel::cancelRequested, overlay,
                     [overlay] { overlay->finish({}); });
    // `stage` is captured by reference, so it must outlive the dialog.
    QObject::connect(panel, &PedalKeysPanel::resetRequested, overlay, [overlay, &stage] {
        stage.resetPedalKeys();
        // The message appears on the overlay's parent, since the overlay is finished on the next
        // line.
        TransientMessage::showMessage(overlay->parentWidget(), u"Pedal keys reset"_s);
        overlay->finish({});
    });
    QObject::connect(panel, &PedalKeysPanel::taught, overlay,
                     [overlay, &stage](QKeyCombination next, QKeyCombination previous) {
                         stage.setPedalKeys(next, previous);
                         TransientMessage::showMessage(
                             overlay->parentWidget(),
                             u"Pedal keys: next "_s + StageSettingsNotifier::keyText(next)
                                 + u", previous "_s + StageSettingsNotifier::keyText(previous));
                         overlay->finish({});
                     });
    overlay->open();
}

} // namespace mirl
