/*
 * Routes key presses to one screen's list of keyboard bindings. KeyActivator matches a press
 * either by one key with an exact modifier set or by the text it produced. ScreenShortcuts
 * installs itself as an application event filter and hands each key press delivered to a widget to
 * handle(). handle() drops presses from other windows or while the screen is not active, then
 * tries the bindings in list order. The first binding that accepts the key, may fire while typing
 * and whose `when` holds, runs and consumes the key.
 */
#include "ui/navigation/screen_shortcuts.h"

#include "ui/navigation/active_tab.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Modifiers that tell shortcuts apart; the keypad flag only says where a key sits.
constexpr Qt::KeyboardModifiers relevantModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

KeyActivator KeyActivator::single(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    KeyActivator activator;
    activator.m_key = key;
    // Masking drops the keypad flag, so single(Qt::Key_Plus, Qt::KeypadModifier) is stored the
    // same as single(Qt::Key_Plus).
    activator.m_modifiers = modifiers & relevantModifiers;
    return activator;
}

KeyActivator KeyActivator::character(const QString &character)
{
    KeyActivator activator;
    activator.m_character = character;
    return activator;
}

bool KeyActivator::accepts(const QKeyEvent &event) const
{
    const Qt::KeyboardModifiers held = event.modifiers() & relevantModifiers;
    if (!m_character.isEmpty()) {
        // Shift and Alt are ignored here, so "?" matches however the layout produces it, while a
        // press with Ctrl or Meta held never counts as the character.
        return event.text() == m_character && !(held & (Qt::ControlModifier | Qt::MetaModifier));
    }
    // The modifier sets must be equal, so a Ctrl+F binding does not fire on Ctrl+Shift+F.
    return event.key() == m_key && held == m_modifiers;
}

bool KeyActivator::firesWhileTyping() const
{
    if (!m_character.isEmpty())
        return false;
    // Escape passes whatever modifiers it was bound with; other keys need Ctrl or Alt among
    // theirs. For example, Ctrl+F fires inside a line edit but a bare Delete does not.
    return m_key == Qt::Key_Escape || m_modifiers & (Qt::ControlModifier | Qt::AltModifier);
}

QString KeyActivator::displayName() const
{
    if (!m_character.isEmpty())
        return m_character;
    if (m_key == Qt::Key_Escape && m_modifiers == Qt::NoModifier)
        return u"Esc"_s;
    if (m_key == Qt::Key_Delete && m_modifiers == Qt::NoModifier)
        return u"Delete"_s;
    // Every other key goes through QKeySequence's portable text, so Ctrl with Shift and F reads
    // "Ctrl+Shift+F".
    return QKeySequence(QKeyCombination(m_modifiers, m_key)).toString(QKeySequence::PortableText);
}

ScreenShortcuts::ScreenShortcuts(QWidget *screen, QList<ShortcutBinding> bindings)
    : QObject(screen), m_screen(screen), m_bindings(std::move(bindings))
{
    // The filter sees presses for every window of the application, which is why handle() compares
    // windows. Because the object is the screen's child, it is destroyed with the screen, and Qt
    // then removes it as a filter.
    qApp->installEventFilter(this);
}

bool ScreenShortcuts::textFieldHasFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(focus))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(focus))
        return !spin->isReadOnly();
    // A non-editable combo box takes no typed text, so keys pressed on it still reach every
    // binding.
    if (const auto *combo = qobject_cast<const QComboBox *>(focus))
        return combo->isEditable();
    return false;
}

bool ScreenShortcuts::isActive() const
{
    // m_screen is a QPointer and reads null once the screen has been destroyed.
    const QWidget *screen = m_screen;
    if (!screen || !screen->isVisible())
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (ModalOverlay::isOpenAbove(screen))
        return false;
    // Without a navigator the route check is skipped and only the tab check below decides.
    if (const Navigator *navigator = Navigator::of(screen);
        navigator && !navigator->isTopMost(Navigator::routeOf(screen)))
        return false;
    return ActiveTab::of(screen);
}

bool ScreenShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // Key releases are left alone; a key reaches the filter once for its window and once for
    // each widget it is offered to, and only the widget deliveries count.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Returning true consumes the press, so the focused widget never receives a key that a binding
    // took.
    return handle(static_cast<QWidget *>(watched), *static_cast<QKeyEvent *>(event));
}

bool ScreenShortcuts::handle(QWidget *target, const QKeyEvent &event)
{
    // Presses aimed at widgets in another top-level window are left alone.
    if (!m_screen || target->window() != m_screen->window() || !isActive())
        return false;
    // Computed once per press rather than once per binding.
    const bool typing = textFieldHasFocus();
    for (const ShortcutBinding &binding : std::as_const(m_bindings)) {
        if (!binding.activator.accepts(event))
            continue;
        if (typing && !binding.activator.firesWhileTyping())
            continue;
        // A binding whose `when` fails lets the search go on, so later bindings can take the same
        // key in other modes.
        if (binding.when && !binding.when())
            continue;
        // Copied: the action may replace the bindings or close the screen.
        const auto action = binding.action;
        if (action)
            action();
        // The key is consumed even when the binding has no action.
        return true;
    }
    return false;
}

} // namespace mirl
