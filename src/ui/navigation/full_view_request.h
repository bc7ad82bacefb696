#pragma once

#include <QEvent>

class QWidget;

namespace mirl {

// A screen that shows only its own content, as full-screen reading does, asks the shell it sits
// in to hide the shell's own bars (the home screen's tab bar). The request travels up the
// parents to the first shell that takes it. The shell shows its bars again when the screen lets
// go, or when the screen is gone.
class FullViewRequest : public QEvent
{
public:
    FullViewRequest(QWidget *screen, bool on);

    static QEvent::Type eventType();

    QWidget *screen() const { return m_screen; }
    bool isOn() const { return m_on; }

private:
    QWidget *m_screen;
    bool m_on;
};

// Sends the request of `screen` up its parents; returns whether a shell took it.
bool requestFullView(QWidget *screen, bool on);

} // namespace mirl
