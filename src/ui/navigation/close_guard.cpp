#include "ui/navigation/close_guard.h"

#include <QPointer>
#include <QWidget>

namespace mirl {

bool closeGuardsAllow(QWidget *window)
{
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        auto *guard = dynamic_cast<CloseGuard *>(widget);
        // Closed again from the next turn of the event loop: the answer may come while this
        // close is still being refused.
        if (guard && !guard->readyToClose([target = QPointer(window)] {
                QMetaObject::invokeMethod(
                    target, [target] { target->close(); }, Qt::QueuedConnection);
            }))
            return false;
    }
    return true;
}

} // namespace mirl
