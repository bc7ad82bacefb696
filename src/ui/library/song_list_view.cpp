/*
 * Turns presses, releases and keys on the song list into row signals. A single-shot timer measures
 * the long press; a release stops it, as does a move past the drag distance, and a new press
 * restarts it. A release emits at most one signal, chosen by the modifiers and by which
 * SongRowDelegate rectangle of the row was hit. Around a model reset the view remembers the
 * current song's id and on-screen offset, then puts that song back in the same place, else
 * restores the old scroll value.
 */
#include "ui/library/song_list_view.h"

#include "ui/library/song_list_model.h"
#include "ui/library/song_row_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace mirl {

SongListView::SongListView(QWidget *parent) : QListView(parent)
{
    setObjectName(u"songList"_s);
    setItemDelegate(new SongRowDelegate(this));
    setUniformItemSizes(true);
    // Selection is drawn from the model's roles rather than Qt's selection model, and clicks never
    // start an edit.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(defaultLongPress);
    // Setting m_longPressFired keeps the release that ends this hold from emitting a tap as well.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (m_pressedRow < 0)
            return;
        m_longPressFired = true;
        emit rowLongPressed(m_pressedRow);
    });
}

void SongListView::setSongModel(SongListModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &SongListView::rememberPlace);
    connect(model, &QAbstractItemModel::modelReset, this, &SongListView::restorePlace);
}

void SongListView::setLongPressInterval(std::chrono::milliseconds interval)
{
    m_longPress.setInterval(interval);
}

void SongListView::rememberPlace()
{
    const QModelIndex current = currentIndex();
    // An id of 0 stands for no current row; restorePlace then only restores the scroll value.
    m_currentId = current.isValid() ? current.data(song_roles::id).value<std::int64_t>() : 0;
    m_currentOffset = current.isValid() ? visualRect(current).top() : -1;
    m_scrollValue = verticalScrollBar()->value();
}

void SongListView::restorePlace()
{
    if (m_currentId != 0 && m_model) {
        const int row = m_model->rowOf(m_currentId);
        if (row >= 0) {
            const QModelIndex index = m_model->index(row);
            // Every row is rowHeight tall and scrolling is per pixel, so the scroll value is
            // computed directly: row 10 remembered at offset 128 gives 10 * 64 - 128 = 512.
            setCurrentIndex(index);
            // The current song stays where it was on screen.
            if (m_currentOffset >= 0)
                verticalScrollBar()->setValue(row * SongRowDelegate::rowHeight - m_currentOffset);
            return;
        }
    }
    // The song left the list or none was current: the old scroll value is restored, which the
    // scroll bar clamps to its new range.
    verticalScrollBar()->setValue(m_scrollValue);
}

void SongListView::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first; the flags are then reset so a press off every row, or with
    // another button, leaves nothing pending.
    QListView::mousePressEvent(event);
    m_longPressFired = false;
    m_pressedRow = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    m_pressedRow = index.row();
    m_pressPosition = event->position().toPoint();
    m_longPress.start();
}

void SongListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_longPress.isActive()
        && (event->position().toPoint() - m_pressPosition).manhattanLength()
            > QApplication::startDragDistance())
        m_longPress.stop();
    QListView::mouseMoveEvent(event);
}

void SongListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    QListView::mouseReleaseEvent(event);
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    // No tap after a fired long press, for another button, or when the press began off every row;
    // releasing over a different row also cancels.
    if (event->button() != Qt::LeftButton || m_longPressFired || pressed < 0)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.row() != pressed)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift is tested before Ctrl, so Ctrl+Shift+click asks for a range.
    if (modifiers & Qt::ShiftModifier) {
        emit rangeRequested(pressed);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        emit rowToggleRequested(pressed);
        return;
    }
    const QRect row = visualRect(index);
    const QPoint at = event->position().toPoint();
    const bool selectionMode = m_model && m_model->selectionMode();
    // The check area counts only in selection mode and the star area only outside it, so a click
    // on either in the other mode is a plain tap.
    if (selectionMode && SongRowDelegate::checkRect(row).contains(at))
        emit checkClicked(pressed);
    else if (!selectionMode && SongRowDelegate::starRect(row).contains(at))
        emit starClicked(pressed);
    else
        emit rowTapped(pressed);
}

void SongListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more tap (toggling twice in selection mode, or a star pressed
    // twice), not an edit.
    mousePressEvent(event);
}

void SongListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit rowTapped(current.row());
            event->accept();
            return;
        case Qt::Key_Space:
            // Space selects: it enters selection mode, and then toggles rows.
            if (m_model && m_model->selectionMode())
                emit checkClicked(current.row());
            else
                emit rowLongPressed(current.row());
            event->accept();
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

} // namespace mirl
