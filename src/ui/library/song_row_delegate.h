#pragma once

#include <QStyledItemDelegate>

namespace mirl {

// Paints one song row: the bold title, the artist and the subtitle below it, and the star at the
// end in normal mode or the check box in front in selection mode, with a hairline under the row.
// The view hit-tests clicks with the same rectangles as painting uses.
class SongRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;

    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect starRect(const QRect &row);
    static QRect checkRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace mirl
