/*
 * Exercises FutureProvider, which runs its computation only while watched and keeps the result,
 * FamilyProvider, which holds one FutureProvider per key, and the Watch handles that keep
 * providers watched and receive their callbacks. Most tests finish futures by hand through
 * ManualComputations, so they choose when each result arrives and in which order. They read
 * started() to count how many computations ran. Results arrive through the event loop, so the
 * tests spin it with waitUntil or drainEvents before they read a value.
 */
#include "manual_computations.h"
#include "state/family_provider.h"
#include "state/future_provider.h"
#include "state/state_provider.h"
#include "support/wait_until.h"

#include <gmock/gmock.h>

#include <QSignalSpy>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

using test::ManualComputations;

// One timeout for every wait; a wait that passes returns as soon as its condition holds, so a long
// limit costs time only on failure.
constexpr int waitMs = 5000;

template<typename T> bool waitForData(const FutureProvider<T> &provider)
{
    // Returns the bool for the caller to assert on, so a timeout fails the test before an empty
    // value is read.
    return test::waitUntil([&] { return provider.value().hasData(); }, waitMs);
}

// Lets queued starts and deliveries run.
void drainEvents()
{
    // Posted events are delivered first, then one processEvents pass runs. Tests call this twice
    // where a delivery may queue a further step.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(FutureProvider, ComputesOnlyOnFirstWatchAndCachesAfterwards)
{
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });

    // Nothing watches yet, so no computation has started and the value reports loading.
    drainEvents();
    EXPECT_EQ(computations.started(), 0);
    EXPECT_TRUE(provider.value().isLoading());

    Watch first = provider.watch();
    // watch() starts the computation at once: started() is 1 with no events drained.
    EXPECT_EQ(computations.started(), 1);
    computations.finish(0, 42);
    ASSERT_TRUE(waitForData(provider));
    EXPECT_EQ(provider.value().value(), 42);

    // The only watch is dropped and a new one taken, yet started() stays 1, so the cached 42 is
    // reused.
    first.reset();
    Watch second = provider.watch();
    drainEvents();
    EXPECT_EQ(computations.started(), 1);
    EXPECT_EQ(provider.value().value(), 42);
}

TEST(FutureProvider, InvalidatingAWatchedProviderRecomputesOnceKeepingOldDataMeanwhile)
{
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });
    QSignalSpy changes(&provider, &ProviderBase::changed);
    Watch watch = provider.watch();
    computations.finish(0, 1);
    ASSERT_TRUE(waitForData(provider));

    // Three invalidations in a row: the value stays 1 while loading, and only one new computation
    // follows.
    provider.invalidate();
    provider.invalidate();
    provider.invalidate();
    EXPECT_TRUE(provider.value().isLoading());
    ASSERT_TRUE(provider.value().hasValue());
    EXPECT_EQ(provider.value().value(), 1);

    ASSERT_TRUE(test::waitUntil([&] { return computations.started() == 2; }, waitMs));
    drainEvents();
    EXPECT_EQ(computations.started(), 2) << "invalidations before the restart are coalesced";
    computations.finish(1, 2);
    ASSERT_TRUE(waitForData(provider));
    EXPECT_EQ(provider.value().value(), 2);
    // At least two changes: one when loading begins and one for the new value. The exact count is
    // not fixed.
    EXPECT_GE(changes.count(), 2);
}

TEST(FutureProvider, InvalidatingAnUnwatchedProviderOnlyMarksItStale)
{
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });
    {
        Watch watch = provider.watch();
        computations.finish(0, 1);
        ASSERT_TRUE(waitForData(provider));
    }

    // No watch is left, so the invalidation only marks the provider not current and starts
    // nothing.
    provider.invalidate();
    drainEvents();
    EXPECT_EQ(computations.started(), 1);
    EXPECT_FALSE(provider.isCurrent());

    Watch watch = provider.watch();
    // The next watch starts the stale provider's computation at once, as index 1.
    EXPECT_EQ(computations.started(), 2);
    computations.finish(1, 7);
    ASSERT_TRUE(waitForData(provider));
    EXPECT_EQ(provider.value().value(), 7);
}

TEST(FutureProvider, AResultOfASupersededComputationNeverOverwritesANewerOne)
{
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });
    Watch watch = provider.watch();
    // Invalidating while computation 0 is still pending starts computation 1 alongside it.
    provider.invalidate();
    ASSERT_TRUE(test::waitUntil([&] { return computations.started() == 2; }, waitMs));

    // The newer computation answers first, the older one later.
    computations.finish(1, 2);
    ASSERT_TRUE(waitForData(provider));
    // The older result arrives after the newer one. Two drains give its delivery the chance to
    // run, and the value must still be 2.
    computations.finish(0, 1);
    drainEvents();
    drainEvents();
    EXPECT_EQ(provider.value().value(), 2);
}

TEST(FutureProvider, AStaleResultArrivingFirstIsDroppedToo)
{
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });
    Watch watch = provider.watch();
    provider.invalidate();
    ASSERT_TRUE(test::waitUntil([&] { return computations.started() == 2; }, waitMs));

    // The superseded result comes first and is dropped. No earlier value exists, so the provider
    // shows no data until computation 1 finishes.
    computations.finish(0, 1);
    drainEvents();
    drainEvents();
    EXPECT_FALSE(provider.value().hasData());
    computations.finish(1, 2);
    ASSERT_TRUE(waitForData(provider));
    EXPECT_EQ(provider.value().value(), 2);
}

TEST(FutureProvider, AFailureBecomesAnErrorAndInvalidationRetries)
{
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });
    Watch watch = provider.watch();
    // The exception's message becomes the error message, and the provider holds no value.
    computations.fail(0, std::make_exception_ptr(std::runtime_error("disk I/O error")));
    ASSERT_TRUE(test::waitUntil([&] { return provider.value().hasError(); }, waitMs));
    EXPECT_EQ(provider.value().errorMessage(), u"disk I/O error"_s);
    EXPECT_FALSE(provider.value().hasValue());

    // invalidate() is the way to retry after an error: it starts computation 1.
    provider.invalidate();
    ASSERT_TRUE(test::waitUntil([&] { return computations.started() == 2; }, waitMs));
    computations.finish(1, 5);
    ASSERT_TRUE(waitForData(provider));
    EXPECT_EQ(provider.value().value(), 5);
}

TEST(FutureProvider, AComputationThatThrowsAtOnceIsAnErrorNotACrash)
{
    // The factory throws before it returns any future; the watch must still give an error value.
    FutureProvider<int> provider([]() -> QFuture<int> { throw std::runtime_error("closed"); });
    Watch watch = provider.watch();
    ASSERT_TRUE(test::waitUntil([&] { return provider.value().hasError(); }, waitMs));
    EXPECT_EQ(provider.value().errorMessage(), u"closed"_s);
}

TEST(FutureProvider, RecomputesWhenAStateItDependsOnChanges)
{
    StateProvider<int> factor(2);
    ManualComputations<int> computations;
    FutureProvider<int> provider([&] { return computations.start(); });
    // The dependency is declared before the first watch.
    provider.dependOn(factor);
    Watch watch = provider.watch();
    computations.finish(0, 10 * factor.value());
    ASSERT_TRUE(waitForData(provider));

    // Setting the value it already holds sends no change, so no recompute follows.
    factor.set(2); // the same value: nothing changes
    drainEvents();
    EXPECT_EQ(computations.started(), 1);

    factor.set(3);
    ASSERT_TRUE(test::waitUntil([&] { return computations.started() == 2; }, waitMs));
    // factor is now 3, so the new result is 30.
    computations.finish(1, 10 * factor.value());
    ASSERT_TRUE(test::waitUntil([&] { return provider.value().hasData(); }, waitMs));
    EXPECT_EQ(provider.value().value(), 30);
}

TEST(FutureProvider, ADependentRecomputesOncePerInvalidationOfItsSourceNotWhenItLoads)
{
    ManualComputations<int> sources;
    FutureProvider<int> source([&] { return sources.start(); });
    int derivedRuns = 0;
    FutureProvider<int> derived([&] {
        ++derivedRuns;
        // derived chains on the source's future, so it finishes only after the source does, with
        // source + 1.
        return source.future().then([](int value) { return value + 1; });
    });
    derived.dependOn(source);
    Watch watch = derived.watch();
    sources.finish(0, 1);
    ASSERT_TRUE(waitForData(derived));
    EXPECT_EQ(derived.value().value(), 2);
    EXPECT_EQ(derivedRuns, 1);

    // One source invalidation re-runs derived once, giving 10 + 1 = 11. derivedRuns stays 2 after
    // the drain, so the source finishing its load does not trigger a third run.
    source.invalidate();
    ASSERT_TRUE(test::waitUntil([&] { return sources.started() == 2; }, waitMs));
    sources.finish(1, 10);
    ASSERT_TRUE(test::waitUntil(
        [&] { return derived.value().hasData() && derived.value().value() == 11; }, waitMs));
    drainEvents();
    EXPECT_EQ(derivedRuns, 2);
}

TEST(FamilyProvider, KeepsOneInstancePerKeyAndReleasesItWhenUnwatched)
{
    std::map<int, int> runs;
    FamilyProvider<int, int> family(FamilyLifetime::releasedWhenUnwatched, [&](const int &key) {
        ++runs[key];
        return QtFuture::makeReadyFuture(key * 100);
    });

    {
        // Two watches on key 1 share one instance, and key 2 adds a second: size 2.
        Watch first = family(1).watch();
        Watch again = family(1).watch();
        Watch other = family(2).watch();
        EXPECT_EQ(family.size(), 2u);
        ASSERT_TRUE(waitForData(family(1)));
        EXPECT_EQ(family(1).value().value(), 100);
        first.reset();
        // Key 1 is still held by `again` after `first` goes.
        EXPECT_TRUE(family.contains(1)) << "still watched once";
    }
    // All watches end with the scope, and both instances are released.
    EXPECT_EQ(family.size(), 0u);

    Watch watch = family(1).watch();
    ASSERT_TRUE(waitForData(family(1)));
    // Key 1 was released, so watching it again builds a new instance that runs the factory a
    // second time.
    EXPECT_EQ(runs[1], 2) << "a released instance computes afresh";
}

TEST(FamilyProvider, KeptInstancesStayAndInvalidatingAnAbsentKeyMakesNoInstance)
{
    int runs = 0;
    // Kept instances stay in the family after their last watch ends.
    FamilyProvider<int, int> family(FamilyLifetime::kept, [&](const int &key) {
        ++runs;
        return QtFuture::makeReadyFuture(key);
    });
    {
        Watch watch = family(1).watch();
        ASSERT_TRUE(waitForData(family(1)));
    }
    EXPECT_TRUE(family.contains(1));
    // Invalidating a key the family lacks creates no instance for it.
    family.invalidate(2);
    EXPECT_FALSE(family.contains(2));

    // Invalidating a kept key that nobody watches starts nothing; the next watch recomputes, so
    // runs reaches 2.
    family.invalidate(1);
    Watch watch = family(1).watch();
    ASSERT_TRUE(test::waitUntil([&] { return runs == 2; }, waitMs));
}

TEST(FamilyProvider, ReleasingAnInstanceReleasesTheInstancesItWatched)
{
    FamilyProvider<int, int> rows(FamilyLifetime::releasedWhenUnwatched,
                                  [](const int &key) { return QtFuture::makeReadyFuture(key); });
    // The third argument runs for each new instance and makes parsed(key) depend on rows(key),
    // which watches the row instance.
    FamilyProvider<int, int> parsed(
        FamilyLifetime::releasedWhenUnwatched,
        [&](const int &key) { return rows(key).future().then([](int row) { return -row; }); },
        [&](FutureProvider<int> &instance, const int &key) { instance.dependOn(rows(key)); });
    {
        Watch watch = parsed(3).watch();
        ASSERT_TRUE(waitForData(parsed(3)));
        EXPECT_EQ(parsed(3).value().value(), -3);
        EXPECT_TRUE(rows.contains(3));
    }
    // Releasing parsed(3) drops the only watch on rows(3), so both instances go.
    EXPECT_FALSE(parsed.contains(3));
    EXPECT_FALSE(rows.contains(3));
}

TEST(FamilyProvider, AScreenThatStopsWatchingInsideItsCallbackReleasesTheInstanceSafely)
{
    // A song screen closes itself when its song turns out deleted: the last watch goes while
    // the instance is still delivering its value.
    ManualComputations<int> computations;
    FamilyProvider<int, int> family(FamilyLifetime::releasedWhenUnwatched,
                                    [&](const int &) { return computations.start(); });
    // The watch is declared first so the callback can capture it by reference and reset it from
    // inside.
    Watch watch;
    watch = family(1).watch([&] {
        // The contains() check runs first because family(1) on an absent key would build a new
        // instance.
        if (family.contains(1) && family(1).value().hasData())
            watch.reset();
    });
    computations.finish(0, 5);
    // The test passes when the instance is gone with no crash; the drain lets queued work after
    // the release run.
    ASSERT_TRUE(test::waitUntil([&] { return !family.contains(1); }, waitMs));
    drainEvents();
}

TEST(Watch, DestroyingTheProviderFirstLeavesAHarmlessHandle)
{
    Watch watch;
    {
        StateProvider<int> provider(1);
        watch = provider.watch([] {});
        EXPECT_TRUE(watch.isActive());
    }
    // The provider died first, so the handle reports inactive, and its later reset must do nothing
    // harmful.
    EXPECT_FALSE(watch.isActive());
    watch.reset();
}

TEST(Watch, CallsBackOnlyWhileItLives)
{
    StateProvider<QString> text;
    int calls = 0;
    Watch watch = text.watch([&] { ++calls; });
    EXPECT_EQ(text.watcherCount(), 1);
    // "a" calls back once. The moved handle keeps the subscription, so "b" calls again. After the
    // reset, "c" does not, so the total is 2 and no watchers remain.
    text.set(u"a"_s);
    Watch moved = std::move(watch);
    text.set(u"b"_s);
    moved.reset();
    text.set(u"c"_s);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(text.watcherCount(), 0);
}

} // namespace
} // namespace mirl
