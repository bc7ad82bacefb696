/*
 * Tests the shared RowListModel base through ItemModel, a small list of id/text items. replaceRows
 * takes the new rows and a predicate that decides whether two rows are the same item. The tests
 * show that it reports changed runs through dataChanged when the ids match in order, and resets
 * the model otherwise. moveOneRow moves one row when a second predicate allows it. The fixture's
 * QAbstractItemModelTester watches every change and fails at once on any inconsistent signal or
 * index.
 */
#include "ui/lists/row_list_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testing::Pair;

namespace mirl {
namespace {

struct Item
{
    int id = 0;
    QString text;
    friend bool operator==(const Item &, const Item &) = default;
};

// The smallest model on the shared plumbing: odd ids may not move.
class ItemModel : public RowListModel<Item>
{
public:
    // Returns false when the rows were updated in place and true when the model was reset, as the
    // test expects.
    bool setRows(QList<Item> rows)
    {
        return replaceRows(std::move(rows),
                           [](const Item &a, const Item &b) { return a.id == b.id; });
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Item *item = rowAt(index);
        return item && role == Qt::DisplayRole ? QVariant(item->text) : QVariant();
    }
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override
    {
        return moveOneRow(sourceParent, sourceRow, count, destinationParent, destinationChild,
                          [this](int from, int) { return rows()[from].id % 2 == 0; });
    }
    QList<int> ids() const
    {
        QList<int> result;
        for (const Item &item : rows())
            result.append(item.id);
        return result;
    }
};

QList<Item> items(std::initializer_list<int> ids, const QString &text = u"a"_s)
{
    QList<Item> result;
    for (int id : ids)
        result.append({ id, text });
    return result;
}

class RowListModelTest : public testing::Test
{
protected:
    ItemModel model;
    // The tester runs checks on the model's signals for the fixture's lifetime, so each test also
    // checks model consistency.
    QAbstractItemModelTester tester { &model,
                                      QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(RowListModelTest, SameItemsReportChangedRunsAndOtherItemsReset)
{
    model.setRows(items({ 2, 4, 6, 8, 10 }));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QList<std::pair<int, int>> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         changed.append({ from.row(), to.row() });
                     });

    QList<Item> next = items({ 2, 4, 6, 8, 10 });
    // Rows 0, 2 and 3 change text. The two neighbours 2 and 3 must arrive as one dataChanged
    // range.
    next[0].text = next[2].text = next[3].text = u"b"_s;
    EXPECT_FALSE(model.setRows(next));
    EXPECT_THAT(changed, ElementsAre(Pair(0, 0), Pair(2, 3)));
    EXPECT_EQ(model.index(3).data().toString(), u"b"_s);
    EXPECT_EQ(resets.count(), 0);

    changed.clear();
    // Rows equal to the current ones emit nothing.
    EXPECT_FALSE(model.setRows(next));
    EXPECT_TRUE(changed.isEmpty());

    // Swapping two ids, or dropping rows, forces a reset instead of changed ranges.
    EXPECT_TRUE(model.setRows(items({ 4, 2, 6, 8, 10 })));
    EXPECT_TRUE(model.setRows(items({ 4, 2 })));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.index(0).parent().isValid());
    // Row 5 lies past the two rows, so data returns an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(5, 0), Qt::DisplayRole).isValid());
}

TEST_F(RowListModelTest, MovesOneRowWhereAllowed)
{
    struct Case
    {
        const char *name;
        int from;
        int count;
        int destination;
        bool moved;
        QList<int> after;
    };
    // The destination follows Qt's rule: it is the row before which the moved row is inserted,
    // counted before the move. So from 1 to 1 or to 2 leaves the order unchanged and is refused, 4
    // means after the last row, and 5 is out of range. A count other than 1 is refused.
    const Case cases[] = {
        { "down past the next", 0, 1, 2, true, { 4, 2, 6, 8 } },
        { "up to the top", 2, 1, 0, true, { 6, 2, 4, 8 } },
        { "to the end", 1, 1, 4, true, { 2, 6, 8, 4 } },
        { "onto itself", 1, 1, 1, false, { 2, 4, 6, 8 } },
        { "right after itself", 1, 1, 2, false, { 2, 4, 6, 8 } },
        { "two rows", 0, 2, 4, false, { 2, 4, 6, 8 } },
        { "from past the end", 4, 1, 0, false, { 2, 4, 6, 8 } },
        { "to past the end", 0, 1, 5, false, { 2, 4, 6, 8 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are restored before each case, because a successful move reorders them.
        model.setRows(items({ 2, 4, 6, 8 }));
        EXPECT_EQ(model.moveRows({}, c.from, c.count, {}, c.destination), c.moved);
        EXPECT_EQ(model.ids(), c.after);
    }
    // Id 1 is odd, so the move predicate refuses even though the indices are valid.
    model.setRows(items({ 1, 2 }));
    EXPECT_FALSE(model.moveRows({}, 0, 1, {}, 2)) << "the model may refuse a move";
    EXPECT_EQ(model.ids(), QList<int>({ 1, 2 }));
}

} // namespace
} // namespace mirl
