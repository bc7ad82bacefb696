#include "ui/reading/song_detail_screen.h"

#include "state/app_state.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/settings/settings_entry.h"

#include <QAbstractButton>
#include <QApplication>

using namespace Qt::StringLiterals;

// The key bindings of the song screen; every one also fires on key repeat.

namespace mirl {

namespace {

constexpr int minTranspose = -11;
constexpr int maxTranspose = 11;

} // namespace

void SongDetailScreen::installShortcuts()
{
    m_shortcuts = new ScreenShortcuts(this, keyBindings());
    // Keys taught to the app while the song is open work at once.
    m_stageSettingsWatch
        = m_state.stageSettingsProvider.watch([this] { m_shortcuts->setBindings(keyBindings()); });
}

QList<ShortcutBinding> SongDetailScreen::keyBindings()
{
    // The taught keys come first: a pedal that sends an arrow turns pages with it.
    QList<ShortcutBinding> bindings = pedalBindings();
    if (isPerforming()) {
        // Only what turns pages and songs; Escape is the guard's (held, it leaves). Enter
        // always turns: no control a stray press could reach takes the focus while performing.
        bindings.append(turningBindings({}));
        return bindings;
    }

    using K = KeyActivator;
    const auto bump = [this](qreal delta) { return [this, delta] { bumpFontSize(delta); }; };
    // Enter turns the page unless a control has the focus: there it presses the control.
    bindings.append(turningBindings([this] {
        const QWidget *focus = QApplication::focusWidget();
        return !focus || focus == this || !qobject_cast<const QAbstractButton *>(focus);
    }));
    bindings.append({
        { K::single(Qt::Key_Up, Qt::ControlModifier),
          [this] {
              if (transpose() < maxTranspose)
                  setTranspose(transpose() + 1);
          } },
        { K::single(Qt::Key_Down, Qt::ControlModifier),
          [this] {
              if (transpose() > minTranspose)
                  setTranspose(transpose() - 1);
          } },
        { K::single(Qt::Key_Equal), bump(1) },
        { K::single(Qt::Key_Equal, Qt::ShiftModifier), bump(1) },
        { K::single(Qt::Key_Plus, Qt::ShiftModifier), bump(1) },
        { K::single(Qt::Key_Equal, Qt::ControlModifier), bump(1) },
        { K::single(Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier), bump(1) },
        { K::single(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), bump(1) },
        { K::single(Qt::Key_Plus, Qt::ControlModifier), bump(1) },
        { K::single(Qt::Key_Minus), bump(-1) },
        { K::single(Qt::Key_Minus, Qt::ControlModifier), bump(-1) },
        { K::single(Qt::Key_0, Qt::ControlModifier), [this] { fitToScreen(); } },
        { K::single(Qt::Key_F11), [this] { toggleFullscreen(); } },
        { K::single(Qt::Key_F), [this] { toggleFullscreen(); } },
        { K::single(Qt::Key_S), [this] { toggleStar(); } },
        { K::single(Qt::Key_Escape), [this] { goBack(); } },
        { K::character(u"?"_s), [this] { showShortcutsHelp(this); } },
    });
    return bindings;
}

QList<ShortcutBinding> SongDetailScreen::pedalBindings()
{
    const StageSettingsNotifier &stage = m_state.stageSettingsProvider;
    QList<ShortcutBinding> bindings;
    const auto bind = [&bindings](std::optional<QKeyCombination> key, std::function<void()> turn) {
        if (key) {
            bindings.append(
                { KeyActivator::single(key->key(), key->keyboardModifiers()), std::move(turn) });
        }
    };
    bind(stage.pedalNext(), [this] { pageForward(); });
    bind(stage.pedalPrevious(), [this] { pageBack(); });
    return bindings;
}

QList<ShortcutBinding> SongDetailScreen::turningBindings(const std::function<bool()> &enterTurns)
{
    // Pedals send these. Up and Down move a line, but at the end of the song they turn to the
    // next one as the page keys do.
    using K = KeyActivator;
    return {
        { K::single(Qt::Key_Space), [this] { toggleAutoScroll(); } },
        { K::single(Qt::Key_Up),
          [this] { atEdge(false) ? turnAtEdge(false) : scrollBy(-lineStep); } },
        { K::single(Qt::Key_Down),
          [this] { atEdge(true) ? turnAtEdge(true) : scrollBy(lineStep); } },
        { K::single(Qt::Key_PageUp), [this] { pageBack(); } },
        { K::single(Qt::Key_PageDown), [this] { pageForward(); } },
        { K::single(Qt::Key_Return), [this] { pageForward(); }, enterTurns },
        { K::single(Qt::Key_Enter), [this] { pageForward(); }, enterTurns },
        { K::single(Qt::Key_Home), [this] { scrollToTop(); } },
        { K::single(Qt::Key_End), [this] { scrollToBottom(); } },
        { K::single(Qt::Key_Left), [this] { goToPrevious(); } },
        { K::single(Qt::Key_Right), [this] { goToNext(); } },
    };
}

} // namespace mirl
