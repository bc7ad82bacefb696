/*
 * Checks SearchQuery's debouncing: update() records typed text, and only when the interval passes
 * does value() take the trimmed text, with one changed signal per settled burst. The fixture sets
 * the interval to 20 ms so that each wait is short.
 */
#include "state/search_query.h"

#include <gmock/gmock.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace mirl {
namespace {

class SearchQueryTest : public ::testing::Test
{
protected:
    SearchQueryTest() { query.setDebounceInterval(20ms); }

    SearchQuery query;
    QSignalSpy changes { &query, &ProviderBase::changed };
};

TEST_F(SearchQueryTest, StartsEmptyAndDefaultsToAQuarterSecond)
{
    EXPECT_EQ(SearchQuery().value(), QString());
    EXPECT_EQ(SearchQuery::defaultDebounce, 250ms);
}

TEST_F(SearchQueryTest, ABurstOfKeystrokesSettlesOnceOnTheTrimmedText)
{
    // All five updates fall inside one interval, so the query settles once on "love", with the
    // spaces trimmed.
    for (const QString &text : { u"  l"_s, u"  lo"_s, u"  lov"_s, u"  love"_s, u"  love  "_s })
        query.update(text);
    EXPECT_EQ(query.value(), QString()) << "nothing settles before the timer";

    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(query.value(), u"love"_s);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(query.hasPendingChange()) << "no second change can follow";
}

TEST_F(SearchQueryTest, ReturningToTheSettledTextDiscardsThePendingChange)
{
    query.update(u"a"_s);
    ASSERT_TRUE(changes.wait(5000));
    changes.clear();

    query.update(u"ab"_s);
    EXPECT_TRUE(query.hasPendingChange());
    // "a " trims to the settled "a", so the pending change is dropped and no signal comes.
    query.update(u"a "_s);
    EXPECT_FALSE(query.hasPendingChange());
    EXPECT_EQ(query.value(), u"a"_s);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SearchQueryTest, ClearingTheFieldSettlesOnTheEmptyText)
{
    query.update(u"x"_s);
    ASSERT_TRUE(changes.wait(5000));
    // Spaces alone trim to the empty text, and that change settles too.
    query.update(u"   "_s);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(query.value(), QString());
}

} // namespace
} // namespace mirl
