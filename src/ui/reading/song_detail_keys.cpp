#include "ui/reading/song_detail_screen.h"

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
    using K = KeyActivator;
    const auto bump = [this](qreal delta) { return [this, delta] { bumpFontSize(delta); }; };
    const auto enterTurns = [this] {
        const QWidget *focus = QApplication::focusWidget();
        return !focus || focus == this || !qobject_cast<const QAbstractButton *>(focus);
    };
    QList<ShortcutBinding> bindings {
        { K::single(Qt::Key_Space), [this] { toggleAutoScroll(); } },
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
        // Pedals send these. Up and Down move a line, but at the end of the song they turn
        // to the next one as the page keys do.
        { K::single(Qt::Key_Up),
          [this] { atEdge(false) ? turnAtEdge(false) : scrollBy(-lineStep); } },
        { K::single(Qt::Key_Down),
          [this] { atEdge(true) ? turnAtEdge(true) : scrollBy(lineStep); } },
        { K::single(Qt::Key_PageUp), [this] { pageBack(); } },
        { K::single(Qt::Key_PageDown), [this] { pageForward(); } },
        // Enter turns the page unless a control has the focus: there it presses the control.
        { K::single(Qt::Key_Return), [this] { pageForward(); }, enterTurns },
        { K::single(Qt::Key_Enter), [this] { pageForward(); }, enterTurns },
        { K::single(Qt::Key_Home), [this] { scrollToTop(); } },
        { K::single(Qt::Key_End), [this] { scrollToBottom(); } },
        { K::single(Qt::Key_Left), [this] { goToPrevious(); } },
        { K::single(Qt::Key_Right), [this] { goToNext(); } },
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
    };
    m_shortcuts = new ScreenShortcuts(this, std::move(bindings));
}

} // namespace mirl
