/*
 * Filters events application-wide during a performance and decides for each key, mouse, wheel and
 * touch event in the song screen's window whether it may go on. ours confines this to that window
 * while the screen is visible, topmost in its navigator and not under a modal, popup or overlay.
 * Page keys and taught pedal keys pass, other keys are swallowed. Pointer events pass only over
 * the performance clickables, with plain wheel scrolling over the song also let through; a short
 * press on the song becomes a page turn. A press of Escape starts a single-shot timer whose
 * timeout stops performing. After finish the guard stays until Escape comes up, then deletes
 * itself.
 */
#include "ui/reading/performance_guard.h"

#include "state/app_state.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/navigation/navigator.h"
#include "ui/reading/page_turner.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/widgets/transient_message.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The farthest a press may move, in pixels, and still count as a tap: a 10 px move turns the page,
// a 20 px one does not.
constexpr qreal tapSlop = 16;

bool isPageKey(const QKeyEvent &event)
{
    // The keypad modifier is left out of the mask, so keypad Enter and arrows still count as page
    // keys.
    const Qt::KeyboardModifiers held = event.modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Any held modifier, e.g. Shift+Space, makes it no page key.
    if (held != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool isTaughtKey(const StageSettingsNotifier &stage, const QKeyEvent &event)
{
    // The keypad flag is dropped from the pressed keys, so a keypad key matches a pedal key taught
    // without it.
    const QKeyCombination pressed = event.keyCombination();
    const auto matches = [&](const std::optional<QKeyCombination> &taught) {
        return taught && taught->key() == pressed.key()
            && taught->keyboardModifiers() == (pressed.keyboardModifiers() & ~Qt::KeypadModifier);
    };
    return matches(stage.pedalNext()) || matches(stage.pedalPrevious());
}

} // namespace

PerformanceGuard::PerformanceGuard(SongDetailScreen &screen) : QObject(&screen), m_screen(screen)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(defaultHoldMs);
    connect(&m_hold, &QTimer::timeout, &screen, [this] { m_screen.stopPerforming(); });
    // An application filter sees events for every window, hence the ours check.
    qApp->installEventFilter(this);
}

void PerformanceGuard::finish()
{
    m_hold.stop();
    // While Escape is down, deletion waits for its release in onEscape, so the key's repeats keep
    // being swallowed.
    if (!m_escapeDown) {
        deleteLater();
        qApp->removeEventFilter(this);
        return;
    }
    m_finished = true;
}

bool PerformanceGuard::ours(QObject *watched) const
{
    const QWidget *window = m_screen.window();
    // Widgets are matched by their top-level window; other receivers only when they are that
    // window's QWindow.
    if (watched->isWidgetType()) {
        if (static_cast<QWidget *>(watched)->window() != window)
            return false;
    } else if (watched != window->windowHandle()) {
        return false;
    }
    // A dialog the player did not open (an incoming file, a failure) keeps its own keys.
    if (!m_screen.isVisible() || QApplication::activeModalWidget()
        || QApplication::activePopupWidget() || ModalOverlay::isOpenAbove(&m_screen))
        return false;
    const Navigator *navigator = Navigator::of(&m_screen);
    // Without a navigator the screen counts as topmost.
    return !navigator || navigator->isTopMost(Navigator::routeOf(&m_screen));
}

bool PerformanceGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // ShortcutOverride is included so window shortcuts are reached through it too.
        return ours(watched) && onKey(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // After finish pointer events pass freely; only events sent to widgets are judged.
        if (m_finished || !watched->isWidgetType() || !ours(watched))
            return false;
        return onPointer(static_cast<QWidget *>(watched), event);
    default:
        return false;
    }
}

bool PerformanceGuard::onKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape)
        return onEscape(key);
    if (m_finished)
        return false;
    if (isPageKey(*key) || isTaughtKey(m_screen.appState().stageSettingsProvider, *key))
        return false; // the screen's bindings turn the page
    // Only presses and overrides are swallowed; releases go on.
    if (event->type() == QEvent::KeyRelease)
        return false;
    // Accepting the override keeps window shortcuts (help, quit) from taking the key; the
    // key press that follows goes nowhere.
    event->accept();
    return true;
}

bool PerformanceGuard::onEscape(QKeyEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting the override keeps Escape from firing a shortcut and sends it on as a key
        // press.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // Auto-repeats are swallowed without restarting the timer.
        if (event->isAutoRepeat())
            return true;
        m_escapeDown = true;
        // No timer after finish, and a running one is not restarted.
        if (!m_finished && !m_hold.isActive())
            m_hold.start();
        return true;
    case QEvent::KeyRelease:
        if (event->isAutoRepeat())
            return true;
        m_escapeDown = false;
        // The Escape that outlasted the performance is up, so the guard goes now.
        if (m_finished) {
            deleteLater();
            return true;
        }
        // A timer still running means Escape came up before the hold time: a short press, answered
        // with a hint. After a timeout, performing has already stopped.
        if (m_hold.isActive()) {
            m_hold.stop();
            TransientMessage::showMessage(&m_screen, u"Hold Escape to leave"_s);
        }
        return true;
    default:
        return false;
    }
}

bool PerformanceGuard::passesThrough(const QWidget *target) const
{
    // The Exit pill leaves; the note of the set list can be put away.
    for (const QWidget *open : m_screen.performanceClickables()) {
        // Empty entries in the list are skipped.
        if (open && (target == open || open->isAncestorOf(target)))
            return true;
    }
    return false;
}

bool PerformanceGuard::onPointer(QWidget *target, QEvent *event)
{
    if (passesThrough(target))
        return false;
    const QWidget *song = m_screen.scrollArea();
    const bool onSong = target == song || song->isAncestorOf(target);
    switch (event->type()) {
    case QEvent::Wheel:
        // Scrolling reads on; Ctrl+wheel would change the size.
        return !onSong || (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier);
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The press is swallowed, but a left press on the song remembers where it began.
        if (onSong && mouse->button() == Qt::LeftButton)
            m_pressedAt = mouse->globalPosition();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A left release within tapSlop of the remembered press turns a page; the press is
        // forgotten either way.
        if (onSong && mouse->button() == Qt::LeftButton && m_pressedAt
            && QLineF(*m_pressedAt, mouse->globalPosition()).length() < tapSlop)
            tapAt(mouse->globalPosition());
        m_pressedAt.reset();
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Accepted, so the rest of the touch comes here too instead of turning into clicks.
        event->accept();
        // Two or more fingers, or a cancelled touch, forget the press so no tap follows.
        if (touch->points().size() != 1 || event->type() == QEvent::TouchCancel) {
            m_pressedAt.reset();
            return true;
        }
        const QEventPoint &point = touch->points().first();
        // TouchBegin on the song remembers where it began, and a TouchEnd within tapSlop turns a
        // page; TouchUpdate does nothing but is swallowed.
        if (event->type() == QEvent::TouchBegin && onSong)
            m_pressedAt = point.globalPosition();
        else if (event->type() == QEvent::TouchEnd && m_pressedAt
                 && QLineF(*m_pressedAt, point.globalPosition()).length() < tapSlop) {
            m_pressedAt.reset();
            tapAt(point.globalPosition());
        }
        return true;
    }
    default:
        // Hover (chord popups, tool tips), double clicks and context menus go nowhere.
        return true;
    }
}

void PerformanceGuard::tapAt(QPointF globalPosition)
{
    const QWidget *viewport = m_screen.scrollArea()->viewport();
    const QPointF local = viewport->mapFromGlobal(globalPosition);
    // The upper half turns back: with an 800 px viewport, y 300 goes back and y 500 forwards, and
    // y 400 exactly goes forwards.
    if (local.y() < viewport->height() / 2.0)
        m_screen.turner().pageBack();
    else
        m_screen.turner().pageForward();
}

} // namespace mirl
