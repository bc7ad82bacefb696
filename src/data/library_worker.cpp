/*
 * Runs queued tasks one at a time, in the order they were posted, on a single thread. The
 * destructor stops that thread only after the queue drains, and then the database is closed. The
 * library and its database are built together on first use and dropped together.
 */
#include "data/library_worker.h"

namespace mirl {

LibraryWorker::LibraryWorker(QString databasePath)
    : m_databasePath(std::move(databasePath)), m_thread([this] { loop(); })
{ }

LibraryWorker::~LibraryWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LibraryWorker::enqueue(std::unique_ptr<Task> task)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void LibraryWorker::loop()
{
    for (;;) {
        std::unique_ptr<Task> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // When stopping is set but tasks remain, the loop keeps running them; it leaves only
            // when the queue is empty.
            if (m_queue.empty())
                break; // stopping, and everything posted has run
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs outside the lock, so posting from other threads is not held up by a running task.
        task->execute(*this);
    }
    closeDatabase();
}

Library &LibraryWorker::openLibrary()
{
    if (!m_library) {
        m_database = std::make_unique<AppDatabase>(m_databasePath);
        m_library = std::make_unique<Library>(Library { *m_database });
    }
    return *m_library;
}

void LibraryWorker::closeDatabase()
{
    // Dropped before the database it was built over.
    m_library.reset();
    if (m_database)
        m_database->close();
    m_database.reset();
}

} // namespace mirl
