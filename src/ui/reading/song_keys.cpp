#include "ui/reading/song_keys.h"

#include "state/app_state.h"
#include "ui/reading/page_scroll.h"
#include "ui/reading/page_turner.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/settings/settings_entry.h"

#include <QAbstractButton>
#include <QApplication>

#include <functional>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int minTranspose = -11;
constexpr int maxTranspose = 11;

QList<ShortcutBinding> pedalKeys(SongDetailScreen &screen)
{
    const StageSettingsNotifier &stage = screen.appState().stageSettingsProvider;
    PageTurner *turner = &screen.turner();
    QList<ShortcutBinding> bindings;
    const auto bind = [&bindings](std::optional<QKeyCombination> key, std::function<void()> turn) {
        if (key) {
            bindings.append(
                { KeyActivator::single(key->key(), key->keyboardModifiers()), std::move(turn) });
        }
    };
    bind(stage.pedalNext(), [turner] { turner->pageForward(); });
    bind(stage.pedalPrevious(), [turner] { turner->pageBack(); });
    return bindings;
}

// The keys that turn pages and songs; Enter and Return only while `enterTurns` holds (always
// when empty). Pedals send these too. Up and Down move a line, but at the end of the song they
// turn to the next one as the page keys do.
QList<ShortcutBinding> turningKeys(SongDetailScreen &screen,
                                   const std::function<bool()> &enterTurns)
{
    using K = KeyActivator;
    SongDetailScreen *song = &screen;
    PageTurner *turner = &screen.turner();
    PageScroll *scroll = &screen.scroll();
    const qreal line = SongDetailScreen::lineStep;
    return {
        { K::single(Qt::Key_Space), [scroll] { scroll->toggle(); } },
        { K::single(Qt::Key_Up), [turner, line] { turner->lineBack(line); } },
        { K::single(Qt::Key_Down), [turner, line] { turner->lineForward(line); } },
        { K::single(Qt::Key_PageUp), [turner] { turner->pageBack(); } },
        { K::single(Qt::Key_PageDown), [turner] { turner->pageForward(); } },
        { K::single(Qt::Key_Return), [turner] { turner->pageForward(); }, enterTurns },
        { K::single(Qt::Key_Enter), [turner] { turner->pageForward(); }, enterTurns },
        { K::single(Qt::Key_Home), [scroll] { scroll->scrollToTop(); } },
        { K::single(Qt::Key_End), [scroll] { scroll->scrollToBottom(); } },
        { K::single(Qt::Key_Left), [song] { song->goToPrevious(); } },
        { K::single(Qt::Key_Right), [song] { song->goToNext(); } },
    };
}

} // namespace

QList<ShortcutBinding> songScreenKeys(SongDetailScreen &screen)
{
    // The taught keys come first: a pedal that sends an arrow turns pages with it.
    QList<ShortcutBinding> bindings = pedalKeys(screen);
    if (screen.isPerforming()) {
        // Only what turns pages and songs; Escape is the guard's (held, it leaves). Enter
        // always turns: no control a stray press could reach takes the focus while performing.
        bindings.append(turningKeys(screen, {}));
        return bindings;
    }

    using K = KeyActivator;
    SongDetailScreen *song = &screen;
    const auto bump = [song](qreal delta) { return [song, delta] { song->bumpFontSize(delta); }; };
    // Enter turns the page unless a control has the focus: there it presses the control.
    bindings.append(turningKeys(screen, [song] {
        const QWidget *focus = QApplication::focusWidget();
        return !focus || focus == song || !qobject_cast<const QAbstractButton *>(focus);
    }));
    bindings.append({
        { K::single(Qt::Key_Up, Qt::ControlModifier),
          [song] {
              if (song->transpose() < maxTranspose)
                  song->setTranspose(song->transpose() + 1);
          } },
        { K::single(Qt::Key_Down, Qt::ControlModifier),
          [song] {
              if (song->transpose() > minTranspose)
                  song->setTranspose(song->transpose() - 1);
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
        { K::single(Qt::Key_0, Qt::ControlModifier), [song] { song->fitToScreen(); } },
        { K::single(Qt::Key_F11), [song] { song->toggleFullscreen(); } },
        { K::single(Qt::Key_F), [song] { song->toggleFullscreen(); } },
        { K::single(Qt::Key_S), [song] { song->toggleStar(); } },
        { K::single(Qt::Key_Escape), [song] { song->goBack(); } },
        { K::character(u"?"_s), [song] { showShortcutsHelp(song); } },
    });
    return bindings;
}

} // namespace mirl
