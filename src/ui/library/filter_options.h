#pragma once

#include "ui/lists/row_list_model.h"

#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

namespace mirl {

// One value a filter can take: a tag (with its song count), an artist or a key.
struct FilterOption
{
    QVariant value; // the tag or artist id, or the key text
    QString label;
    std::optional<int> count;
    bool checked = false;

    friend bool operator==(const FilterOption &, const FilterOption &) = default;
};

namespace filter_roles {
enum : int { value = Qt::UserRole + 1, count };
} // namespace filter_roles

// The options of one filter kind. The same values in the same order update in place, only the
// changed rows reported (the list keeps its place); other values reset the list.
class FilterOptionsModel : public RowListModel<FilterOption>
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;

    void setOptions(QList<FilterOption> options);
    const QList<FilterOption> &options() const { return rows(); }

    QVariant data(const QModelIndex &index, int role) const override;
};

// A dense row: check box, label, and the count in small bold figures at the end.
class FilterOptionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list of one filter kind: a click, Space or Enter toggles the row.
class FilterOptionList : public QListView
{
    Q_OBJECT

public:
    explicit FilterOptionList(QWidget *parent = nullptr);

signals:
    void toggled(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace mirl
