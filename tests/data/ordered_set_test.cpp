/*
 * Tests OrderedSet, a set that keeps the order in which values were first inserted. Each test
 * builds sets with the initializer list, insert, remove, unite and subtract. It then checks
 * values(), toList(), iteration and equality against an expected order. Together the tests require
 * four things: re-inserting a value that is already present keeps its place, a removed value comes
 * back as the newest, equality takes order into account, and changes to a copy never reach the
 * original.
 */
#include "data/ordered_set.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using Ids = OrderedSet<std::int64_t>;

TEST(OrderedSetTest, KeepsTheOrderOfFirstInsertion)
{
    Ids ids { 30, 10, 20 };
    ids.insert(10); // present: keeps its place
    ids.insert(5);
    EXPECT_EQ(ids.values(), (QList<std::int64_t> { 30, 10, 20, 5 }));

    // remove reports whether the value was there: true the first time, false once it is gone.
    EXPECT_TRUE(ids.remove(10));
    EXPECT_FALSE(ids.remove(10));
    EXPECT_FALSE(ids.contains(10));
    ids.insert(10); // back again: now the newest
    EXPECT_EQ(ids.toList(), (QList<std::int64_t> { 30, 20, 5, 10 }));
    EXPECT_EQ(ids.size(), 4);

    QList<std::int64_t> iterated;
    for (const std::int64_t id : ids)
        iterated.append(id);
    EXPECT_EQ(iterated, ids.values());

    ids.clear();
    EXPECT_TRUE(ids.isEmpty());
    // An emptied set has nothing to iterate; the insert that follows shows clear leaves the set
    // usable.
    EXPECT_EQ(ids.begin(), ids.end());
    ids.insert(1);
    EXPECT_EQ(ids.values(), QList<std::int64_t> { 1 });
}

TEST(OrderedSetTest, EqualityIncludesTheOrder)
{
    // Repeats in the initializer list collapse onto the first occurrence, so { 1, 2, 1 } equals {
    // 1, 2 }.
    EXPECT_EQ(Ids({ 1, 2 }), Ids({ 1, 2, 1 }));
    EXPECT_NE(Ids({ 1, 2 }), Ids({ 2, 1 }));
    EXPECT_NE(Ids({ 1, 2 }), Ids({ 1 }));
    // subtract accepts a plain QList and returns the set, so its result can be compared directly;
    // removing the only value gives a set equal to a default-constructed one.
    EXPECT_EQ(Ids(), Ids({ 3 }).subtract(QList<std::int64_t> { 3 }));

    // Holes left by removals do not count.
    Ids withHoles { 9, 1, 8, 2 };
    withHoles.remove(9);
    withHoles.remove(8);
    EXPECT_EQ(withHoles, Ids({ 1, 2 }));
}

TEST(OrderedSetTest, UniteAppendsWhatIsMissingInTheOtherOrder)
{
    OrderedSet<QString> keys { u"G"_s, u"Am"_s };
    // unite leaves G where it already stands and appends C and then Bb in the order the argument
    // lists them.
    keys.unite({ u"C"_s, u"G"_s, u"Bb"_s });
    EXPECT_EQ(keys.values(), (QList<QString> { u"G"_s, u"Am"_s, u"C"_s, u"Bb"_s }));
    // Subtracting a value that is absent (F) is simply ignored.
    keys.subtract(OrderedSet<QString> { u"Am"_s, u"F"_s });
    EXPECT_EQ(keys.values(), (QList<QString> { u"G"_s, u"C"_s, u"Bb"_s }));
}

TEST(OrderedSetTest, ManyRemovalsKeepOrderAndLookupsRight)
{
    // Selecting a whole large list and then deselecting most of it one id at a time packs the
    // storage several times on the way.
    constexpr std::int64_t count = 100000;
    Ids ids;
    // Values are inserted in descending order, so the surviving multiples of 7 are expected to
    // iterate from the largest down.
    for (std::int64_t id = count; id >= 1; --id)
        ids.insert(id);
    for (std::int64_t id = 1; id <= count; ++id) {
        if (id % 7 != 0)
            ids.remove(id);
    }
    ASSERT_EQ(ids.size(), count / 7);
    // count / 7 * 7 is the largest multiple of 7 not above count: 100000 / 7 = 14285, and 14285 *
    // 7 = 99995.
    std::int64_t expected = count / 7 * 7;
    for (const std::int64_t id : ids) {
        ASSERT_EQ(id, expected);
        expected -= 7;
    }
    EXPECT_TRUE(ids.contains(14));
    EXPECT_FALSE(ids.contains(15));
    // Even after all the removals, a new value still lands at the end.
    ids.insert(15);
    EXPECT_EQ(ids.values().last(), 15);
}

TEST(OrderedSetTest, CopiesAreIndependent)
{
    const Ids original { 1, 2, 3 };
    Ids copy = original;
    copy.remove(2);
    copy.insert(4);
    EXPECT_EQ(original.values(), (QList<std::int64_t> { 1, 2, 3 }));
    EXPECT_EQ(copy.values(), (QList<std::int64_t> { 1, 3, 4 }));
}

} // namespace
} // namespace mirl
