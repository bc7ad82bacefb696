#pragma once

#include "data/library.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace mirl {

// The one thread that owns the library database. Every statement of the application runs
// here: `run` posts a closure and returns a future of its result; closures run one at a time
// in the order posted, so a transaction inside a closure holds the database until it ends.
// An exception thrown by a closure reaches its future (result(), waitForFinished() and
// onFailed() rethrow it).
//
// The database opens lazily on the first closure that uses it. `runWithDatabaseClosed`
// closes it for work on the file itself (a restore); the next closure opens the file afresh.
//
// Continuations on the user-interface thread take a context object: onFinished(future, screen,
// ...) of the user interface, or future.then(screen, ...) where the screen surely outlives the
// future.
// A closure must not wait for another closure of the same worker: it would wait for itself.
class LibraryWorker
{
public:
    explicit LibraryWorker(QString databasePath);
    LibraryWorker(const LibraryWorker &) = delete;
    LibraryWorker &operator=(const LibraryWorker &) = delete;
    // Runs every closure already posted, closes the database and ends the thread.
    ~LibraryWorker();

    const QString &databasePath() const noexcept { return m_databasePath; }

    template<typename Work> auto run(Work &&work)
    {
        using Result = std::invoke_result_t<std::decay_t<Work> &, Library &>;
        return post<Result>([work = std::forward<Work>(work)](LibraryWorker &self) mutable {
            return work(self.openLibrary());
        });
    }

    // Closes the database, then runs `work(databasePath)` on the worker thread while no
    // connection is open. Whether `work` returns or throws, the next closure opens the file
    // anew, so after a failed swap the old file is opened again.
    template<typename Work> auto runWithDatabaseClosed(Work &&work)
    {
        using Result = std::invoke_result_t<std::decay_t<Work> &, const QString &>;
        return post<Result>([work = std::forward<Work>(work)](LibraryWorker &self) mutable {
            self.closeDatabase();
            return work(self.m_databasePath);
        });
    }

private:
    class Task
    {
    public:
        virtual ~Task() = default;
        virtual void execute(LibraryWorker &worker) = 0;
    };

    template<typename Result, typename Body> class PromiseTask final : public Task
    {
    public:
        // Started when posted: a future that was never started counts as done, and waiting
        // on it would return at once.
        explicit PromiseTask(Body body) : m_body(std::move(body)) { m_promise.start(); }
        QFuture<Result> future() { return m_promise.future(); }

        void execute(LibraryWorker &worker) override
        {
            try {
                if constexpr (std::is_void_v<Result>)
                    m_body(worker);
                else
                    m_promise.addResult(m_body(worker));
            } catch (...) {
                m_promise.setException(std::current_exception());
            }
            m_promise.finish();
        }

    private:
        Body m_body;
        QPromise<Result> m_promise;
    };

    template<typename Result, typename Body> QFuture<Result> post(Body &&body)
    {
        auto task
            = std::make_unique<PromiseTask<Result, std::decay_t<Body>>>(std::forward<Body>(body));
        QFuture<Result> future = task->future();
        enqueue(std::move(task));
        return future;
    }

    void enqueue(std::unique_ptr<Task> task);
    void loop();

    // Worker thread only.
    // Builds the library over the database file on first use after a start or a close.
    Library &openLibrary();
    void closeDatabase();

    const QString m_databasePath;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Task>> m_queue;
    bool m_stopping = false;

    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<Library> m_library;

    std::thread m_thread; // last: starts after everything it uses is built
};

} // namespace mirl
