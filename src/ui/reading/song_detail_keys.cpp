#include "ui/reading/song_detail_screen.h"

#include "ui/navigation/screen_shortcuts.h"
#include "ui/settings/settings_entry.h"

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
        { K::single(Qt::Key_Up), [this] { scrollBy(-lineStep); } },
        { K::single(Qt::Key_Down), [this] { scrollBy(lineStep); } },
        { K::single(Qt::Key_PageUp), [this] { scrollBy(-pageStep()); } },
        { K::single(Qt::Key_PageDown), [this] { scrollBy(pageStep()); } },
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
