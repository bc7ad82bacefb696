#pragma once

#include "ui/lists/gesture_list_view.h"

#include <QStyledItemDelegate>

namespace mirl {

// Paints the rows of the playlist screen: playlist songs with their handle, title, subtitle
// and two-digit number; library songs with a plus button; section headings in small
// capitals; and, under a swiped row, the "Remove from playlist" badge on the accent tint.
class PlaylistSongDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int songHeight = 64;
    // A row that also shows the set list's key, capo or note.
    static constexpr int stagedSongHeight = 80;
    static constexpr int headingHeight = 36;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Handles are drawn faint and do not drag while a search is shown.
    void setHandlesEnabled(bool enabled) { m_handlesEnabled = enabled; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The plus button's tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    RowPart partAt(const QRect &rowRect, const QModelIndex &index, const QPoint &position) const;
    static QRect handleRect(const QRect &rowRect);
    static QRect trailingRect(const QRect &rowRect);

private:
    bool m_handlesEnabled = true;
};

} // namespace mirl
