#include "support/wait_until.h"
#include "ui/lists/gesture_list_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace mirl {
namespace {

// Rows that are nothing but their ids.
class IdModel : public RowListModel<std::int64_t>
{
public:
    void setRows(QList<std::int64_t> ids)
    {
        replaceRows(std::move(ids), std::equal_to<std::int64_t>());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const std::int64_t *id = rowAt(index);
        if (!id)
            return {};
        if (role == rowIdRole)
            return QVariant::fromValue(*id);
        return role == Qt::DisplayRole ? QVariant(u"Row %1"_s.arg(*id)) : QVariant();
    }
};

QList<std::int64_t> idsFrom(std::int64_t first, int count)
{
    QList<std::int64_t> ids;
    for (int i = 0; i < count; ++i)
        ids.append(first + i);
    return ids;
}

class GestureListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setRows(idsFrom(100, 200));
        view.setModel(&model);
        view.resize(300, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QPoint centreOf(int row) const { return view.visualRect(model.index(row)).center(); }

    IdModel model;
    GestureListView view;
};

TEST_F(GestureListViewTest, ClicksAndKeysNameTheRowByItsId)
{
    QSignalSpy clicked(&view, &GestureListView::rowClicked);
    QSignalSpy longPressed(&view, &GestureListView::rowLongPressed);
    QSignalSpy deleted(&view, &GestureListView::deleteRequested);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(2));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<std::int64_t>(), 102);
    EXPECT_EQ(clicked.at(0).at(2).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);

    // The keyboard reaches the current row: Enter clicks, Delete asks to delete, and Space
    // clicks while long presses are off and long-presses (selects) once they are on.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Space);
    view.setLongPressEnabled(true);
    QTest::keyClick(&view, Qt::Key_Space);
    ASSERT_EQ(clicked.size(), 3);
    EXPECT_EQ(clicked.at(1).at(0).value<std::int64_t>(), 103);
    EXPECT_EQ(clicked.at(2).at(0).value<std::int64_t>(), 103);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<std::int64_t>(), 103);
    ASSERT_EQ(longPressed.size(), 1);
    EXPECT_EQ(longPressed.at(0).at(0).value<std::int64_t>(), 103);

    // A held press is a long press, and its release is no click.
    view.setLongPressDuration(20ms);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, centreOf(5));
    ASSERT_TRUE(test::waitUntil([&longPressed] { return longPressed.size() == 2; }));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centreOf(5));
    EXPECT_EQ(longPressed.at(1).at(0).value<std::int64_t>(), 105);
    EXPECT_EQ(clicked.size(), 3);
}

TEST_F(GestureListViewTest, TheCurrentRowKeepsItsPlaceOnScreenWhenTheRowsAreReplaced)
{
    view.setCurrentIndex(model.index(120));
    view.scrollTo(model.index(120), QAbstractItemView::PositionAtCenter);
    const int top = view.visualRect(view.currentIndex()).top();

    // Ten rows more above it: the same song stays current, at the same height.
    QList<std::int64_t> ids = idsFrom(1, 10) + idsFrom(100, 200);
    model.setRows(ids);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(view.currentIndex().data(rowIdRole).value<std::int64_t>(), 220);
    EXPECT_EQ(view.visualRect(view.currentIndex()).top(), top);
    EXPECT_EQ(view.rowOf(220), 130);

    // A click after the change reports the row now under the pointer.
    QSignalSpy clicked(&view, &GestureListView::rowClicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(view.currentIndex()).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<std::int64_t>(), 220);

    // Without the current row, the scroll position stays.
    const int scroll = view.verticalScrollBar()->value();
    model.setRows(idsFrom(1000, 300));
    EXPECT_EQ(view.verticalScrollBar()->value(), scroll);
}

} // namespace
} // namespace mirl
