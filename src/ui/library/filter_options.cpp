/*
 * Supplies the model, the delegate and the list view behind each filter tab. FilterContent hands
 * the model a fresh list of FilterOption records. The delegate paints each record as a check box,
 * a label and an optional count. The list turns a click or a key press into a toggled signal
 * carrying the record's value. Nothing here flips the checked state itself; the owner updates its
 * sets and sends new options back.
 */
#include "ui/library/filter_options.h"

#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/check_box.h"

#include <QKeyEvent>
#include <QPainter>

namespace mirl {

void FilterOptionsModel::setOptions(QList<FilterOption> options)
{
    // The equality handed to replaceRows compares only value. Two options for the same tag, artist
    // or key therefore count as one row even when their label, count or check differ.
    replaceRows(std::move(options),
                [](const FilterOption &a, const FilterOption &b) { return a.value == b.value; });
}

QVariant FilterOptionsModel::data(const QModelIndex &index, int role) const
{
    const FilterOption *option = rowAt(index);
    if (!option)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return option->label;
    case Qt::CheckStateRole:
        // The check is derived from checked, and the delegate reads it here to draw the box.
        return option->checked ? Qt::Checked : Qt::Unchecked;
    case filter_roles::value:
        return option->value;
    case filter_roles::count:
        // A missing count yields an invalid QVariant, which the delegate takes as the sign to skip
        // the count.
        return option->count ? QVariant(*option->count) : QVariant();
    default:
        return {};
    }
}

void FilterOptionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const MirlPalette palette = MirlPalette::of(option.widget);
    const QRect row = option.rect;
    painter->save();
    // Hover depends on the mouse tracking and WA_Hover that FilterOptionList's constructor turns
    // on.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, withAlpha(palette.ink, 10));
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The focus ring marks the current row only while the view has focus, since the list has no
    // selection that could show it.
    if (view && view->hasFocus() && view->currentIndex() == index) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette.accent, 1.2));
        painter->drawRoundedRect(QRectF(row).adjusted(2, 2, -2, -2), 6, 6);
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The box is centred on the row's vertical middle, 14 px in from the left edge.
    const QRectF box(row.left() + 14, row.center().y() - CheckBox::boxSize / 2.0 + 0.5,
                     CheckBox::boxSize, CheckBox::boxSize);
    paintCheckBox(*painter, box, checked ? Qt::Checked : Qt::Unchecked, palette);

    // Layout runs from the right: the count takes its width first, and the label gets what is
    // left. Example: in a row 300 wide starting at x 0, with a count 20 px wide, the count spans
    // 265 to 285 and the label ends at 253.
    int right = row.right() - 14;
    const QVariant count = index.data(filter_roles::count);
    if (count.isValid()) {
        const QFont countFont = textFont(12, 700);
        const QString text = QString::number(count.toInt());
        const int width = QFontMetrics(countFont).horizontalAdvance(text);
        painter->setFont(countFont);
        painter->setPen(palette.inkSoft);
        painter->drawText(QRect(right - width, row.top(), width, row.height()),
                          Qt::AlignVCenter | Qt::AlignRight, text);
        right -= width + 12;
    }
    const int left = static_cast<int>(box.right()) + 12;
    const QFont labelFont = textFont(14);
    painter->setFont(labelFont);
    painter->setPen(palette.ink);
    // qMax keeps the width from going negative in a very narrow row. The label is elided on the
    // right to fit the space left.
    painter->drawText(QRect(left, row.top(), qMax(0, right - left), row.height()),
                      Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(labelFont).elidedText(index.data().toString(), Qt::ElideRight,
                                                         qMax(0, right - left)));
    painter->restore();
}

QSize FilterOptionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // With uniform item sizes only the height matters. 240 is the fallback width when the option
    // has no width yet.
    return { option.rect.width() > 0 ? option.rect.width() : 240, rowHeight };
}

FilterOptionList::FilterOptionList(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new FilterOptionDelegate(this));
    setUniformItemSizes(true);
    // With no selection, a click only emits toggled, so rows never stay highlighted.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit toggled(index.data(filter_roles::value)); });
}

void FilterOptionList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Only unmodified Space, Return or Enter toggle a row. Every other key, arrows included, keeps
    // the list's normal handling.
    if (current.isValid() && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)) {
        emit toggled(current.data(filter_roles::value));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace mirl
