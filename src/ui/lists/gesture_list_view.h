#pragma once

#include "ui/lists/row_list_model.h"

#include <QListView>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

namespace mirl {

// Where a press landed in a row. The delegate that paints the row answers it with the same
// rectangles it paints with.
enum class RowPart { body, handle, checkBox, trailing };

// The list of every list screen (its model gives each row's id in `rowIdRole`) with the gestures of
// its rows, turned into signals that name the row by its id:
//
// - a click (`rowClicked` with the part hit and the modifiers held, so Ctrl+click and
//   Shift+click can add to a selection as in every desktop list); Enter clicks the current row.
// - a long press (`rowLongPressed`), when enabled; Space long-presses the current row (it
//   selects), or clicks it where long presses are off.
// - a press on a row's handle drags the row: the model moves it live (moveRows) as the pointer
//   passes other rows, and the release reports it (`reorderRequested`), so the owner stores the
//   order the model shows once. Escape during the drag puts the row back. Alt+Up and Alt+Down
//   move the current row from the keyboard the same way.
// - a horizontal drag of a row to the left is a swipe: the row slides open to show what lies
//   under it (the delegate draws it from `swipeOffset`), and past the threshold the row stays
//   open and `swipeCommitted` asks the owner, which calls `closeSwipe` on refusal.
// - the Delete key on the current row (`deleteRequested`) and the context menu
//   (`contextMenuRequested`).
//
// Across a reset of the model the current row stays current, at the same height on screen.
class GestureListView : public QListView
{
    Q_OBJECT

public:
    using PartAt = std::function<RowPart(const QRect &rowRect, const QModelIndex &index,
                                         const QPoint &position)>;
    using RowOfId = std::function<int(std::int64_t id)>;

    static constexpr std::chrono::milliseconds defaultLongPress { 500 };

    explicit GestureListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setPartAt(PartAt partAt) { m_partAt = std::move(partAt); }
    // A faster way than looking through every row to find a row by its id.
    void setRowOfId(RowOfId rowOfId) { m_rowOfId = std::move(rowOfId); }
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

    // The row showing `id`, or -1.
    int rowOf(std::int64_t id) const;

    // The view that painted `widget`'s row, for delegates.
    static const GestureListView *of(const QWidget *widget);

signals:
    void rowClicked(std::int64_t id, mirl::RowPart part, Qt::KeyboardModifiers modifiers);
    void rowLongPressed(std::int64_t id);
    // A row was dropped elsewhere: the model already shows the order to store.
    void reorderRequested(std::int64_t id);
    // A handle drag ended, moved or not: owners that held back updates show them now.
    void dragFinished();
    void swipeCommitted(std::int64_t id);
    void deleteRequested(std::int64_t id);
    void contextMenuRequested(std::int64_t id, const QPoint &globalPosition);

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

    std::int64_t idAt(int row) const;
    RowPart partAt(const QModelIndex &index, const QPoint &position) const;
    void dragTo(const QPoint &position);
    void endDrag(bool keep);
    void cancelGestures();
    void onLongPress();
    void rememberPlace();
    void restorePlace();

    PartAt m_partAt;
    RowOfId m_rowOfId;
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

    // Kept across a reset of the model.
    std::int64_t m_currentId = 0;
    int m_currentOffset = -1;
    int m_scrollValue = 0;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace mirl
