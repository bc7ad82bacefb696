/*
 * Gives a list view touch-like gestures over any model whose rows carry an id in rowIdRole, and
 * reports them as signals carrying ids rather than row numbers. A left press on a row starts a
 * gesture tracked in m_gesture. A press on the handle with reordering on becomes a drag that moves
 * rows through the model as the pointer passes them. A body press stays pending until release
 * gives a click, the timer gives a long press, or enough movement turns it into a leftward swipe
 * or a dropped gesture. Keys mirror these actions; resets and row removals drop gesture state, and
 * a reset keeps the current row in place.
 */
#include "ui/lists/gesture_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace mirl {

namespace {

// Moves `from` to `to` through the model; the destination of moveRows counts before removal.
bool moveModelRow(QAbstractItemModel *model, int from, int to)
{
    // moveRow takes the destination as counted before the source row is removed, so moving down
    // adds one: 2 to 5 passes 6, while 5 to 2 passes 2.
    if (!model || from == to)
        return false;
    return model->moveRow(QModelIndex(), from, QModelIndex(), to > from ? to + 1 : to);
}

} // namespace

GestureListView::GestureListView(QWidget *parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_longPressTimer.setSingleShot(true);
    m_longPressTimer.setInterval(defaultLongPress);
    connect(&m_longPressTimer, &QTimer::timeout, this, &GestureListView::onLongPress);
}

void GestureListView::setModel(QAbstractItemModel *model)
{
    // Connections to a previous model are dropped first so its resets no longer move this view.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QListView::setModel(model);
    if (!model)
        return;
    m_modelConnections = {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                &GestureListView::rememberPlace),
        connect(model, &QAbstractItemModel::modelReset, this, &GestureListView::restorePlace),
    };
}

void GestureListView::setReorderEnabled(bool enabled)
{
    if (m_reorderEnabled == enabled)
        return;
    m_reorderEnabled = enabled;
    // Turning reordering off mid-drag puts the dragged row back where it started.
    if (!enabled && isDragging())
        endDrag(false);
    viewport()->update();
}

void GestureListView::setSwipeEnabled(bool enabled)
{
    m_swipeEnabled = enabled;
    if (!enabled)
        closeSwipe();
}

void GestureListView::setLongPressDuration(std::chrono::milliseconds duration)
{
    m_longPressTimer.setInterval(duration);
}

int GestureListView::swipeThreshold() const
{
    // Two fifths of the width, clamped to 48..160 px: 300 px gives 120, 100 px gives 48, 500 px
    // gives 160.
    return qMin(160, qMax(48, viewport()->width() * 2 / 5));
}

void GestureListView::closeSwipe()
{
    if (m_swipeRow < 0)
        return;
    m_swipeRow = -1;
    m_swipeOffset = 0;
    viewport()->update();
}

const GestureListView *GestureListView::of(const QWidget *widget)
{
    return qobject_cast<const GestureListView *>(widget);
}

int GestureListView::rowOf(std::int64_t id) const
{
    if (m_rowOfId)
        return m_rowOfId(id);
    const QAbstractItemModel *rows = model();
    if (!rows)
        return -1;
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (idAt(row) == id)
            return row;
    }
    return -1;
}

std::int64_t GestureListView::idAt(int row) const
{
    // Without a model, or where the role holds no id, this is 0, the value rememberPlace uses for
    // no current row.
    return model() ? model()->index(row, 0).data(rowIdRole).value<std::int64_t>() : 0;
}

void GestureListView::rememberPlace()
{
    const QModelIndex current = currentIndex();
    m_currentId = current.isValid() ? idAt(current.row()) : 0;
    m_currentOffset = current.isValid() ? visualRect(current).top() : -1;
    m_scrollValue = verticalScrollBar()->value();
}

void GestureListView::restorePlace()
{
    const int row = m_currentId != 0 ? rowOf(m_currentId) : -1;
    if (row < 0) {
        verticalScrollBar()->setValue(m_scrollValue);
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // This asks the view where the row landed rather than assuming a row height: remembered at 100
    // px and now at 340 px, the scroll value grows by 240.
    setCurrentIndex(index);
    // The current row stays where it was on screen.
    if (m_currentOffset >= 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(index).top()
                                      - m_currentOffset);
}

RowPart GestureListView::partAt(const QModelIndex &index, const QPoint &position) const
{
    if (!index.isValid() || !m_partAt)
        return RowPart::body;
    return m_partAt(visualRect(index), index, position);
}

void GestureListView::mousePressEvent(QMouseEvent *event)
{
    cancelGestures();
    // Any gesture in progress was already dropped; other buttons are ignored so the event goes on
    // to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Empty space and disabled rows start nothing; m_gesture stays none from cancelGestures, so
    // the release does nothing either.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return;
    setCurrentIndex(index);
    m_pressPosition = position;
    m_pressRow = index.row();
    m_pressPart = partAt(index, position);
    // A handle press with reordering on begins the drag at once, so no long press or swipe can
    // follow.
    if (m_pressPart == RowPart::handle && m_reorderEnabled) {
        m_gesture = Gesture::drag;
        m_dragFrom = m_pressRow;
        m_dragRow = m_pressRow;
        viewport()->update();
        return;
    }
    m_gesture = Gesture::pending;
    // Long presses come only from the body, so presses on other parts can only click.
    if (m_longPressEnabled && m_pressPart == RowPart::body)
        m_longPressTimer.start();
}

void GestureListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    switch (m_gesture) {
    case Gesture::drag:
        dragTo(position);
        return;
    case Gesture::swipe:
        m_swipeOffset = qMin(0, position.x() - m_pressPosition.x());
        viewport()->update();
        return;
    case Gesture::pending: {
        const QPoint moved = position - m_pressPosition;
        if (moved.manhattanLength() < QApplication::startDragDistance())
            return;
        m_longPressTimer.stop();
        // A swipe needs a leftward, mostly horizontal move that began on the body; its offset
        // starts at the full distance moved so the row does not jump.
        if (m_swipeEnabled && m_pressPart == RowPart::body && moved.x() < 0
            && qAbs(moved.x()) > qAbs(moved.y())) {
            m_gesture = Gesture::swipe;
            m_swipeRow = m_pressRow;
            m_swipeOffset = moved.x();
            viewport()->update();
        } else {
            m_gesture = Gesture::done; // a scroll or a slip: no click
        }
        return;
    }
    case Gesture::none:
    case Gesture::done:
        return;
    }
}

void GestureListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPressTimer.stop();
    const Gesture gesture = m_gesture;
    // The state is cleared before any signal goes out, so a handler that starts new interaction
    // finds no gesture left over.
    m_gesture = Gesture::none;
    switch (gesture) {
    case Gesture::drag:
        endDrag(true);
        return;
    case Gesture::swipe:
        m_swipeOffset = qMin(0, event->position().toPoint().x() - m_pressPosition.x());
        // Past the threshold the row slides fully off to the left and stays so until closeSwipe;
        // short of it the row springs back.
        if (-m_swipeOffset >= swipeThreshold()) {
            // Stays open while the owner asks.
            m_swipeOffset = -viewport()->width();
            viewport()->update();
            emit swipeCommitted(idAt(m_swipeRow));
        } else {
            closeSwipe();
        }
        return;
    case Gesture::pending: {
        const QModelIndex index = indexAt(event->position().toPoint());
        // A click counts only when released over the row it was pressed on.
        if (index.isValid() && index.row() == m_pressRow)
            emit rowClicked(idAt(m_pressRow), m_pressPart, event->modifiers());
        return;
    }
    case Gesture::none:
    case Gesture::done:
        return;
    }
}

void GestureListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click counts as a click of its own (toggling twice in selection mode).
    mousePressEvent(event);
}

void GestureListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Escape during a drag puts the row back before any other key is considered.
    if (event->key() == Qt::Key_Escape && isDragging()) {
        endDrag(false);
        m_gesture = Gesture::none;
        return;
    }
    if (row >= 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Delete:
            emit deleteRequested(idAt(row));
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit rowClicked(idAt(row), RowPart::body, Qt::NoModifier);
            return;
        case Qt::Key_Space:
            // Space means long press where long presses are on, and a plain click otherwise.
            if (m_longPressEnabled)
                emit rowLongPressed(idAt(row));
            else
                emit rowClicked(idAt(row), RowPart::body, Qt::NoModifier);
            return;
        default:
            break;
        }
    }
    if (row >= 0 && event->modifiers() == Qt::AltModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // Alt+Up and Alt+Down are consumed even with reordering off, so they never move the
        // current row; moves past either end are refused.
        if (m_reorderEnabled) {
            const int to = event->key() == Qt::Key_Up ? row - 1 : row + 1;
            if (to >= 0 && to < model()->rowCount() && moveModelRow(model(), row, to)) {
                setCurrentIndex(model()->index(to, 0));
                emit reorderRequested(idAt(to));
            }
        }
        return;
    }
    QListView::keyPressEvent(event);
}

void GestureListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index
        = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QPoint global = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : viewport()->mapToGlobal(visualRect(index).center());
    emit contextMenuRequested(idAt(index.row()), global);
}

void GestureListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Stored row numbers would point at the wrong rows after a removal, so every gesture is
    // dropped first.
    cancelGestures();
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void GestureListView::reset()
{
    cancelGestures();
    QListView::reset();
}

void GestureListView::dragTo(const QPoint &position)
{
    if (m_dragRow < 0 || !model())
        return;
    const int rows = model()->rowCount();
    // Hit-tests at the viewport's horizontal centre so the pointer's x does not matter; off the
    // list, above aims at row 0 and anything else at the last row.
    QModelIndex over = indexAt(QPoint(viewport()->width() / 2, position.y()));
    int target = over.isValid() ? over.row() : (position.y() < 0 ? 0 : rows - 1);
    // Only rows that take part in the order (playlist rows, not headings) are targets.
    if (over.isValid() && !(over.flags() & Qt::ItemIsDragEnabled))
        return;
    target = qBound(0, target, rows - 1);
    // The row moves each time the pointer crosses into another row; m_dragRow follows it while
    // m_dragFrom keeps the start.
    if (target != m_dragRow && moveModelRow(model(), m_dragRow, target)) {
        m_dragRow = target;
        setCurrentIndex(model()->index(target, 0));
    }
    viewport()->update();
}

void GestureListView::endDrag(bool keep)
{
    const int from = m_dragFrom;
    const int to = m_dragRow;
    m_dragFrom = -1;
    m_dragRow = -1;
    // Kept, the owner is told the id now at the new place; cancelled, the row is moved back.
    // dragFinished is emitted either way, even when nothing moved.
    if (from >= 0 && to >= 0 && from != to) {
        if (keep)
            emit reorderRequested(idAt(to));
        else
            moveModelRow(model(), to, from);
    }
    viewport()->update();
    emit dragFinished();
}

void GestureListView::cancelGestures()
{
    // Drops all gesture state at once; unlike endDrag it moves no row back and emits nothing.
    m_longPressTimer.stop();
    m_gesture = Gesture::none;
    m_dragFrom = -1;
    m_dragRow = -1;
    m_swipeRow = -1;
    m_swipeOffset = 0;
}

void GestureListView::onLongPress()
{
    // A press that already became a drag, swipe or dropped gesture gets no long press; marking it
    // done keeps the release from also clicking.
    if (m_gesture != Gesture::pending || m_pressRow < 0)
        return;
    m_gesture = Gesture::done;
    emit rowLongPressed(idAt(m_pressRow));
}

} // namespace mirl
