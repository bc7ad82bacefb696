#include "fill_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace mirl {

void showFillingScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const auto fill = [&window](const QRect &geometry) { window.setGeometry(geometry); };
    if (screen) {
        fill(screen->geometry());
        // A viewer that resizes the remote desktop resizes the screen, and the window with it.
        QObject::connect(screen, &QScreen::geometryChanged, &window, fill);
    }
    window.show();
}

} // namespace mirl
