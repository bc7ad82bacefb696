/*
 * Tests LibraryWorker, which runs closures taking a Library on one thread of its own and returns
 * each result or exception through a QFuture. Closures run in the order posted, and the database
 * file is opened only when the first closure needs it. runWithDatabaseClosed hands a closure the
 * file path with the connection closed, and the next closure opens the file again. Destroying the
 * worker runs everything still posted.
 */
#include "data/library_worker.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QThread>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Processes events until `done` holds or five seconds pass.
template<typename Condition> bool waitFor(Condition done)
{
    // Events must be processed here because continuations given a context object on this thread
    // arrive as queued events.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

std::int64_t countSongs(Library &library)
{
    // A COUNT query always yields a row, so the optional is dereferenced directly.
    return *library.database.connection().queryInt64(u"SELECT COUNT(*) FROM songs");
}

void addSong(Library &library, const QString &guid)
{
    // The guid is unique in songs, so adding the same guid twice is how these tests cause a
    // database error.
    library.database.connection().run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)",
                                      guid, u"T", u"x");
}

class LibraryWorkerTest : public ::testing::Test
{
protected:
    test::TempDir dir;
    QString path = dir.filePath(u"mirl_chords.sqlite"_s);
};

TEST_F(LibraryWorkerTest, RunsClosuresInOrderOnOneOtherThread)
{
    LibraryWorker worker(path);
    std::vector<int> order; // touched by the worker thread only, read after the last future
    std::vector<QFuture<QThread *>> futures;
    for (int i = 0; i < 200; ++i) {
        futures.push_back(worker.run([&order, i](Library &) {
            order.push_back(i);
            return QThread::currentThread();
        }));
    }
    // Closures run in order, so once the last future is done every earlier closure has run and the
    // order vector can be read.
    futures.back().waitForFinished();
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(order, expected);
    // All 200 closures report the same thread, and it is not the test's own.
    QThread *const workerThread = futures.front().result();
    EXPECT_NE(workerThread, QThread::currentThread());
    for (auto &future : futures)
        EXPECT_EQ(future.result(), workerThread);
}

TEST_F(LibraryWorkerTest, OpensTheDatabaseLazilyAndReturnsResults)
{
    LibraryWorker worker(path);
    // Constructing the worker does not create the file; the first closure does.
    EXPECT_FALSE(QFile::exists(path));
    QFuture<void> write = worker.run([](Library &library) { addSong(library, u"a"_s); });
    // run takes its future type from the closure: void for the write, the count for countSongs.
    QFuture<std::int64_t> count = worker.run(countSongs);
    EXPECT_EQ(count.result(), 1);
    // The write was posted earlier, so it is finished by the time the count has its result.
    EXPECT_TRUE(write.isFinished());
    auto title = worker.run([](Library &library) { return library.songs.getById(1)->title; });
    EXPECT_EQ(title.result(), u"T"_s);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LibraryWorkerTest, ExceptionsReachTheFutureAndLaterClosuresStillRun)
{
    LibraryWorker worker(path);
    worker.run([](Library &library) { addSong(library, u"a"_s); });
    // The duplicate breaks the unique guid and the next closure throws a plain error. Each error
    // reaches only its own future, and later closures still run.
    auto duplicate = worker.run([](Library &library) { addSong(library, u"a"_s); });
    auto plain = worker.run([](Library &) -> int { throw std::runtime_error("plain failure"); });
    auto rolledBack = worker.run([](Library &library) {
        // The transaction fails on the duplicate guid after adding b, so b is rolled back and only
        // a stays, as the final count of 1 shows.
        library.database.transaction([&] {
            addSong(library, u"b"_s);
            addSong(library, u"a"_s);
        });
    });
    EXPECT_THROW(duplicate.waitForFinished(), sql::DatabaseError);
    try {
        plain.result();
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "plain failure");
    }
    EXPECT_THROW(rolledBack.waitForFinished(), sql::DatabaseError);
    EXPECT_EQ(worker.run(countSongs).result(), 1);
}

TEST_F(LibraryWorkerTest, ContinuationRunsOnItsContextThreadAndSeesErrors)
{
    LibraryWorker worker(path);
    QObject screen;
    QThread *ranOn = nullptr;
    // The continuation runs on the thread of screen, which is the test's own, and only once its
    // events are processed.
    worker.run(countSongs).then(&screen, [&](std::int64_t) { ranOn = QThread::currentThread(); });
    ASSERT_TRUE(waitFor([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QThread::currentThread());

    // Errors reach the continuation through the future.
    QString error;
    worker
        .run([](Library &library) {
            addSong(library, u"a"_s);
            addSong(library, u"a"_s);
        })
        .onFailed(&screen, [&](const sql::DatabaseError &e) { error = e.message(); });
    ASSERT_TRUE(waitFor([&] { return !error.isEmpty(); }));
    EXPECT_TRUE(error.contains(u"UNIQUE"_s)) << error.toStdString();
}

TEST_F(LibraryWorkerTest, ClosedDatabaseIsOpenedAfreshByTheNextClosure)
{
    const QString other = dir.filePath(u"other.sqlite"_s);
    {
        LibraryWorker otherWorker(other);
        otherWorker.run([](Library &library) {
            addSong(library, u"x"_s);
            addSong(library, u"y"_s);
        });
    }
    LibraryWorker worker(path);
    worker.run([](Library &library) { addSong(library, u"a"_s); });

    // The swap sees no open connection and the next closure reads the new file.
    auto swap = worker.runWithDatabaseClosed([other](const QString &livePath) {
        QFile::remove(livePath);
        return QFile::copy(other, livePath);
    });
    EXPECT_TRUE(swap.result());
    EXPECT_EQ(worker.run(countSongs).result(), 2);

    // A failed swap still closes, and the file is then opened again as it is.
    auto failed = worker.runWithDatabaseClosed(
        [](const QString &) { throw std::runtime_error("disk full"); });
    EXPECT_THROW(failed.waitForFinished(), std::runtime_error);
    EXPECT_EQ(worker.run(countSongs).result(), 2);
}

TEST_F(LibraryWorkerTest, DestructionRunsEverythingAlreadyPosted)
{
    std::vector<QFuture<void>> futures;
    {
        LibraryWorker worker(path);
        for (int i = 0; i < 20; ++i) {
            futures.push_back(worker.run(
                [i](Library &library) { addSong(library, u"g"_s + QString::number(i)); }));
        }
    }
    for (auto &future : futures)
        EXPECT_TRUE(future.isFinished());
    // A new worker on the same file sees all twenty songs, so each closure's write was committed.
    LibraryWorker again(path);
    EXPECT_EQ(again.run(countSongs).result(), 20);
}

} // namespace
} // namespace mirl
