#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

namespace mirl {

// What a key press must be for a binding to fire: one key with exactly these modifiers
// (`single`), or a typed character whatever keys produced it (`character`, never with Ctrl or
// Meta held).
class KeyActivator
{
public:
    static KeyActivator single(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static KeyActivator character(const QString &character);

    bool accepts(const QKeyEvent &event) const;
    // While a text field has the focus only a single key with Ctrl or Alt, or Escape, fires:
    // everything else is typing.
    bool firesWhileTyping() const;
    // "Ctrl+F", "Esc", "?": the key as shown in tooltips and the shortcut help.
    QString displayName() const;

private:
    Qt::Key m_key = Qt::Key_unknown;
    Qt::KeyboardModifiers m_modifiers;
    QString m_character;
};

struct ShortcutBinding
{
    KeyActivator activator;
    std::function<void()> action;
    // Fires only while this holds (always when empty), so a screen binds its keys once for
    // all its modes; a key whose binding does not hold goes on as if unbound.
    std::function<bool()> when = {};
};

// The keyboard bindings of one screen. While the screen exists, an application event filter
// offers every key press to its bindings, in order; the first that accepts the key runs and
// the key goes no further. Nothing fires unless the screen is the top-most route of its tab
// (no screen, dialog, sheet or menu above it) and its tab is the visible one. The bindings
// live as long as the screen (the object is its child).
class ScreenShortcuts : public QObject
{
    Q_OBJECT

public:
    ScreenShortcuts(QWidget *screen, QList<ShortcutBinding> bindings);

    void setBindings(QList<ShortcutBinding> bindings) { m_bindings = std::move(bindings); }
    const QList<ShortcutBinding> &bindings() const { return m_bindings; }

    // Whether keys reach the bindings now.
    bool isActive() const;
    // Whether a text field (an editable text widget) has the keyboard focus.
    static bool textFieldHasFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handle(QWidget *target, const QKeyEvent &event);

    QPointer<QWidget> m_screen;
    QList<ShortcutBinding> m_bindings;
};

} // namespace mirl
