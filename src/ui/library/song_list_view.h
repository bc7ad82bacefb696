#pragma once

#include <QListView>
#include <QTimer>

#include <chrono>
#include <cstdint>

namespace mirl {

class SongListModel;

// The library list: a list view over the song model with the row gestures. A click is a tap,
// holding the button down is a long press; Enter taps the current row and Space long-presses
// it (selects it), so the keyboard reaches everything the mouse does. The view turns the
// gestures into row signals; the screen decides what they mean in its mode. Ctrl+click and
// Shift+click ask to add a row to the selection or to select a range, as in every desktop list.
class SongListView : public QListView
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultLongPress { 500 };

    explicit SongListView(QWidget *parent = nullptr);

    void setSongModel(SongListModel *model);
    SongListModel *songModel() const { return m_model; }
    // Tests shorten the hold.
    void setLongPressInterval(std::chrono::milliseconds interval);

signals:
    void rowTapped(int row);
    void rowLongPressed(int row);
    void starClicked(int row);
    void checkClicked(int row);
    void rowToggleRequested(int row);
    void rangeRequested(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rememberPlace();
    void restorePlace();

    SongListModel *m_model = nullptr;
    QTimer m_longPress;
    int m_pressedRow = -1;
    QPoint m_pressPosition;
    bool m_longPressFired = false;
    // Kept across a reset of the model.
    std::int64_t m_currentId = 0;
    int m_currentOffset = -1;
    int m_scrollValue = 0;
};

} // namespace mirl
