#pragma once

#include <QListView>
#include <QTimer>

#include <chrono>
#include <functional>

namespace mirl {

// Where a press landed in a row. The delegate that paints the row answers it with the same
// rectangles it paints with.
enum class RowPart { body, handle, checkBox, trailing };

// The list of the playlist screens with the gestures of their rows, turned into signals:
//
// - a press on a row's handle drags the row: the model moves it live (moveRows) as the pointer
//   passes other rows, and the release reports where it went (`reorderRequested`), so the
//   owner stores the final order once. Escape during the drag puts the row back. Alt+Up and
//   Alt+Down move the current row from the keyboard the same way.
// - a horizontal drag of a row to the left is a swipe: the row slides open to show what lies
//   under it (the delegate draws it from `swipeOffset`), and past the threshold the row stays
//   open and `swipeCommitted` asks the owner, which calls `closeSwipe` on refusal.
// - a long press (`rowLongPressed`), a click (`rowClicked` with the part), the Delete key on
//   the current row (`deleteRequested`), Enter on it (`rowClicked` with the body) and the
//   context menu (`contextMenuRequested`).
class GestureListView : public QListView
{
    Q_OBJECT

public:
    using PartAt = std::function<RowPart(const QRect &rowRect, const QModelIndex &index,
                                         const QPoint &position)>;

    static constexpr std::chrono::milliseconds defaultLongPress { 500 };

    explicit GestureListView(QWidget *parent = nullptr);

    void setPartAt(PartAt partAt) { m_partAt = std::move(partAt); }
    void setReorderEnabled(bool enabled);
    bool isReorderEnabled() const { return m_reorderEnabled; }
    void setSwipeEnabled(bool enabled);
    void setLongPressEnabled(bool enabled) { m_longPressEnabled = enabled; }
    // Tests shorten it.
    void setLongPressDuration(std::chrono::milliseconds duration);

    // The row being dragged by its handle, or -1.
    int dragRow() const { return m_dragRow; }
    bool isDragging() const { return m_dragRow >= 0; }
    // The row slid open by a swipe, or -1, and how far (zero or negative, in pixels).
    int swipeRow() const { return m_swipeRow; }
    int swipeOffset() const { return m_swipeOffset; }
    // How far a row must slide for the swipe to count.
    int swipeThreshold() const;
    // Slides an open row back.
    void closeSwipe();

    // The view that painted `widget`'s row, for delegates.
    static const GestureListView *of(const QWidget *widget);

signals:
    void rowClicked(int row, RowPart part);
    void rowLongPressed(int row);
    void reorderRequested(int from, int to);
    // A handle drag ended, moved or not: owners that held back updates show them now.
    void dragFinished();
    void swipeCommitted(int row);
    void deleteRequested(int row);
    void contextMenuRequested(int row, const QPoint &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    enum class Gesture { none, pending, drag, swipe, done };

    RowPart partAt(const QModelIndex &index, const QPoint &position) const;
    void dragTo(const QPoint &position);
    void endDrag(bool keep);
    void cancelGestures();
    void onLongPress();

    PartAt m_partAt;
    bool m_reorderEnabled = false;
    bool m_swipeEnabled = false;
    bool m_longPressEnabled = false;
    QTimer m_longPressTimer;

    Gesture m_gesture = Gesture::none;
    QPoint m_pressPosition;
    int m_pressRow = -1;
    RowPart m_pressPart = RowPart::body;
    int m_dragFrom = -1;
    int m_dragRow = -1;
    int m_swipeRow = -1;
    int m_swipeOffset = 0;
};

} // namespace mirl
