#pragma once

#include <functional>

class QWidget;

namespace mirl {

// A screen that holds work closing the window would lose (an editor with text not yet stored).
// Before the window closes, every guard in it is asked. A guard that is not ready keeps the
// window open and takes over: it asks the user or finishes its work, and calls `closeAgain`
// once the window may close after all. It never calls it when the user chose to stay or the
// work failed.
class CloseGuard
{
public:
    virtual ~CloseGuard() = default;
    virtual bool readyToClose(std::function<void()> closeAgain) = 0;
};

// Asks every guard inside `window`; true when all are ready. A guard that is not ready closes
// the window again itself once it may. For a window's closeEvent.
bool closeGuardsAllow(QWidget *window);

} // namespace mirl
