/*
 * Checks that FilterOptionsModel, fed whole option lists through setOptions, resets only when the
 * set of option values changes. Otherwise it signals dataChanged only for the rows whose count or
 * check state differ. A Fatal-mode QAbstractItemModelTester checks the model's consistency at
 * every step, and two QSignalSpy objects count resets and changes.
 */
#include "ui/library/filter_options.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Builds three tag options with ids 1 to 3 where only folk's count and rock's check vary, so two
// calls with different arguments differ in rows 0 and 2 alone.
QList<FilterOption> tags(int folkCount, bool rockChecked)
{
    return {
        { qint64(1), u"folk"_s, folkCount, false },
        { qint64(2), u"hymn"_s, 1, false },
        { qint64(3), u"rock"_s, 7, rockChecked },
    };
}

TEST(FilterOptionsModelTest, ChangedRowsAreReportedAloneAndOtherValuesReset)
{
    FilterOptionsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.setOptions(tags(9, false));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(resets.count(), 1);
    const QModelIndex rock = model.index(2);
    EXPECT_EQ(rock.data(Qt::DisplayRole).toString(), u"rock"_s);
    EXPECT_EQ(rock.data(filter_roles::value).toLongLong(), 3);
    EXPECT_EQ(rock.data(filter_roles::count).toInt(), 7);
    EXPECT_EQ(rock.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);

    // The same list changes nothing; a count and a check change only their rows.
    model.setOptions(tags(9, false));
    EXPECT_EQ(changes.count(), 0);
    // Folk's count goes from 9 to 10 and rock becomes checked: two single-row dataChanged signals,
    // row 0 then row 2, and no second reset.
    model.setOptions(tags(10, true));
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changes.at(0).at(1).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changes.at(1).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(model.index(2).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // Another set of values starts over.
    model.setOptions({ { u"G"_s, u"G"_s, std::nullopt, false } });
    // The single value G replaces ids 1 to 3, so the model resets a second time; a missing count
    // reads back as an invalid QVariant.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.index(0).data(filter_roles::count).isValid());
}

} // namespace
} // namespace mirl
