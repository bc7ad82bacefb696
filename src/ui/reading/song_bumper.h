#pragma once

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace mirl {

// The note at the bottom of the song when a page turn reaches its end (or its top): "Next:
// <title> — press again". It stays a few seconds; a second turn in that time steps to the song,
// so a pedal that fires twice never skips one.
class SongBumper : public QWidget
{
    Q_OBJECT

public:
    enum class Direction { previous, next };

    explicit SongBumper(QWidget *parent);

    // Shows the bumper for stepping to `songId`, with the title once it is known.
    void showFor(Direction direction, std::int64_t songId, const QString &title);
    void setTitle(std::int64_t songId, const QString &title);
    void dismiss();
    // Whether the bumper for this direction is up: the next turn that way steps.
    bool isArmed(Direction direction) const;
    QString text() const;
    // How long the bumper stays, 4 seconds unless a test shortens it.
    void setTimeoutMs(int ms) { m_timer.setInterval(ms); }

signals:
    void shownChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QFont m_font;
    QTimer m_timer;
    Direction m_direction = Direction::next;
    std::int64_t m_songId = 0;
    QString m_title;
};

} // namespace mirl
