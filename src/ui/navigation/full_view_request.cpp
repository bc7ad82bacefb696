/*
 * Registers the request's event type once per process and reuses it for every request.
 */
#include "ui/navigation/full_view_request.h"

#include <QCoreApplication>
#include <QWidget>

namespace mirl {

FullViewRequest::FullViewRequest(QWidget *screen, bool on)
    : QEvent(eventType()), m_screen(screen), m_on(on)
{
    // Unanswered until a shell accepts it.
    ignore();
}

QEvent::Type FullViewRequest::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool requestFullView(QWidget *screen, bool on)
{
    // Each ancestor gets a new request, which starts out ignored. The walk stops at the first
    // shell that accepts it. A null screen, or one with no shell that answers, returns false.
    for (QWidget *shell = screen ? screen->parentWidget() : nullptr; shell;
         shell = shell->parentWidget()) {
        FullViewRequest request(screen, on);
        QCoreApplication::sendEvent(shell, &request);
        if (request.isAccepted())
            return true;
    }
    return false;
}

} // namespace mirl
