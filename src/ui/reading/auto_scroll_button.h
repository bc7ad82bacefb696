#pragma once

#include "ui/widgets/floating_button.h"

#include <QTimer>
#include <QWidget>

#include <optional>

namespace mirl {

class SongDetailScreen;

// The meter of the reading pace shown above the play button while it is held: a fill from the
// bottom for the pace fraction, and the duration in the middle.
class PaceMeter : public QWidget
{
public:
    static constexpr int meterWidth = 46;
    static constexpr int meterHeight = 170;

    explicit PaceMeter(QWidget *parent);
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

// The play button: a tap starts or stops automatic scrolling; a long press shows the pace
// meter, dragging up or down changes the pace (170 pixels from slowest to fastest) and
// releasing keeps it.
class AutoScrollButton : public FloatingButton
{
    Q_OBJECT

public:
    explicit AutoScrollButton(SongDetailScreen &screen);

    void sync();
    PaceMeter *meter() const { return m_meter; }
    // How long a press must last to open the meter; tests shorten it.
    void setLongPressMs(int ms) { m_longPress.setInterval(ms); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMeter();
    void placeMeter();

    SongDetailScreen &m_screen;
    PaceMeter *m_meter;
    QTimer m_longPress;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_fraction = 0;
    qreal m_lastY = 0;
};

} // namespace mirl
