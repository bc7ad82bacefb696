/*
 * Exercises ImportRun, which hands an import of ImportSources to a LibraryWorker and exposes a
 * QFuture<ImportResult> that streams one result per imported source. The fixture owns a worker
 * over a SQLite file in a temporary folder and writes numbered sheets, so display names encode the
 * expected order. songCount asks the same worker to count rows, which shows what the import
 * stored. The tests cover delivery order on the watching thread, cancelling through the run or
 * through its future before work starts, and a Work callable that drops the job.
 */
#include "exchange/import_run.h"

#include "data/library_worker.h"
#include "data/songs_repository.h"
#include "qt_test_printers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFutureWatcher>
#include <QSignalSpy>

#include <future>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class ImportRunTest : public ::testing::Test
{
protected:
    // Source i is the file "i.cho" titled "Song i", so a result's display name tells its expected
    // position.
    ImportSources songFiles(int count)
    {
        ImportSources sources;
        for (int i = 0; i < count; ++i)
            sources.append(std::make_shared<FileImportSource>(
                m_files.write(u"%1.cho"_s.arg(i), u"{title: Song %1}"_s.arg(i).toUtf8())));
        return sources;
    }

    int songCount()
    {
        // Returns -1 when the count query yields no value, which every test assertion would catch.
        return m_worker
            .run([](Library &library) {
                return library.database.connection()
                    .queryInt64(u"SELECT COUNT(*) FROM songs")
                    .value_or(-1);
            })
            .result();
    }

    test::TempDir m_dataDir;
    test::TempDir m_files;
    // Declared after m_dataDir because members are built in declaration order, so the folder
    // exists before the worker opens its database file inside it.
    LibraryWorker m_worker { m_dataDir.filePath(u"mirl_chords.sqlite"_s) };
};

TEST_F(ImportRunTest, ResultsArriveOnTheWatchingThreadInOrder)
{
    const ImportRun run = ImportRun::start(m_worker, songFiles(150));

    QFutureWatcher<ImportResult> watcher;
    QStringList arrived;
    // The watcher has the test's thread affinity, so results are handed over there; collecting
    // names one by one checks the delivery order, not just the final set.
    QObject::connect(&watcher, &QFutureWatcherBase::resultReadyAt, &watcher,
                     [&](int index) { arrived.append(watcher.resultAt(index).displayName()); });
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(run.results());
    // A 30-second bound makes a stalled run fail instead of hanging the test.
    ASSERT_TRUE(finished.wait(30'000));

    ASSERT_EQ(arrived.size(), 150);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(arrived[i], u"%1.cho"_s.arg(i));
    EXPECT_EQ(songCount(), 150);
}

TEST_F(ImportRunTest, CancelledBeforeItStartsImportsNothing)
{
    std::promise<void> gate;
    // Occupies the worker with a job that blocks until the gate opens, so the import queued next
    // cannot start before cancel is called.
    m_worker.run([opened = gate.get_future().share()](Library &) { opened.wait(); });

    ImportRun run = ImportRun::start(m_worker, songFiles(5));
    run.cancel();
    EXPECT_TRUE(run.isCancelling());
    // Opening the gate lets the queued import run; it must see the cancel and store nothing.
    gate.set_value();

    QFuture<ImportResult> results = run.results();
    results.waitForFinished();
    EXPECT_EQ(results.resultCount(), 0);
    EXPECT_EQ(songCount(), 0);
}

TEST_F(ImportRunTest, CancellingTheFutureStopsTheImportToo)
{
    std::promise<void> gate;
    m_worker.run([opened = gate.get_future().share()](Library &) { opened.wait(); });

    ImportRun run = ImportRun::start(m_worker, songFiles(5));
    QFuture<ImportResult> results = run.results();
    // Cancelling the future the run handed out must raise the same flag that ImportRun::cancel
    // raises, as isCancelling shows.
    results.cancel();
    EXPECT_TRUE(run.isCancelling());
    gate.set_value();

    results.waitForFinished();
    EXPECT_EQ(songCount(), 0);
}

TEST_F(ImportRunTest, WorkThatNeverRunsStillFinishesTheFuture)
{
    // This Work callable discards the job it is given. The future must still be finished with no
    // results rather than stay open for good.
    const ImportRun run = ImportRun::start([](const ImportRun::Work &) {}, songFiles(2));
    EXPECT_TRUE(run.results().isFinished());
    EXPECT_EQ(run.results().resultCount(), 0);
}

} // namespace
} // namespace mirl
