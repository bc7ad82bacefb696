#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <optional>

class QKeyEvent;
class QWidget;

namespace mirl {

class SongDetailScreen;

// What keeps a performance safe from stray presses. While a set is performed, every key and
// click in the window reaches the song screen only when it turns a page or a song: the page
// and arrow keys, Enter, Space and the taught pedal keys pass on to the screen's bindings; a
// click or tap on the song turns a page (the lower half forwards, the upper half back); the
// Exit pill and the set list's note stay clickable. Everything else (editing, menus, dialogs,
// help, zoom) goes nowhere. Escape held for `holdMs` leaves; a short press shows how.
class PerformanceGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultHoldMs = 1000;

    explicit PerformanceGuard(SongDetailScreen &screen);

    void setHoldMs(int ms) { m_hold.setInterval(ms); }
    // The performance has ended. While Escape is still held its repeats must not close the song
    // too: the guard then lets everything else through and goes once Escape is released.
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ours(QObject *watched) const;
    bool passesThrough(const QWidget *target) const;
    bool onKey(QEvent *event);
    bool onEscape(QKeyEvent *event);
    bool onPointer(QWidget *target, QEvent *event);
    void tapAt(QPointF globalPosition);

    SongDetailScreen &m_screen;
    QTimer m_hold;
    bool m_finished = false;
    bool m_escapeDown = false;
    std::optional<QPointF> m_pressedAt;
};

} // namespace mirl
