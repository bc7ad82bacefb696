#pragma once

#include <QFont>
#include <QFontMetrics>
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

    explicit SongRowDelegate(QObject *parent = nullptr);

    static QRect starRect(const QRect &row);
    static QRect checkRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Made once: a list paints dozens of rows a frame.
    QFont m_titleFont;
    QFont m_secondLineFont;
    QFontMetrics m_titleMetrics;
    QFontMetrics m_secondLineMetrics;
};

} // namespace mirl
