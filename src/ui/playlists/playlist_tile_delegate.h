#pragma once

#include "ui/lists/gesture_list_view.h"

#include <QStyledItemDelegate>

namespace mirl {

// Paints a playlist tile: the check box in selection mode, otherwise the drag handle (while
// reordering is possible) and the avatar; the name and the subtitle; the menu button in normal
// mode; a divider under every tile but the last; and, while the tile is swiped, the delete
// background under it.
class PlaylistTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int tileHeight = 72;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setSelectionMode(bool on) { m_selectionMode = on; }
    void setShowHandles(bool on) { m_showHandles = on; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The part of the tile in `rowRect` under `position`.
    RowPart partAt(const QRect &rowRect, const QPoint &position) const;
    QRect handleRect(const QRect &rowRect) const;
    QRect checkBoxRect(const QRect &rowRect) const;
    QRect avatarRect(const QRect &rowRect) const;
    QRect menuRect(const QRect &rowRect) const;

private:
    bool m_selectionMode = false;
    bool m_showHandles = false;
};

} // namespace mirl
