#pragma once

#include "data/library_worker.h"
#include "state/provider.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace mirl {

// The one library database of the application, owned by the library worker thread, which opens
// the file on the first statement. Its revision moves when the file is replaced (restore):
// the repositories are rebuilt over the new file and every provider recomputes.
class DatabaseProvider : public ProviderBase
{
    Q_OBJECT

public:
    explicit DatabaseProvider(const QString &databaseFile, QObject *parent = nullptr);
    ~DatabaseProvider() override;

    LibraryWorker &worker() noexcept { return *m_worker; }

    // Runs `work(library)` on the worker thread, after everything posted before it.
    template<typename Work> auto run(Work &&work)
    {
        return m_worker->run(std::forward<Work>(work));
    }

    // Closes the database, runs `replaceFile` on the worker while nothing else can touch the
    // file, and lets the next statement open whatever file is then in place. Every provider
    // recomputes afterwards, also when `replaceFile` threw; its exception is in the future.
    QFuture<void> replaceDatabase(std::function<void()> replaceFile);

    // Rebuilds the repositories and recomputes every provider.
    void invalidate();

private:
    std::unique_ptr<LibraryWorker> m_worker;
};

// A repository over the current database, used through the worker: `run(work)` calls
// `work(repository)` on the worker thread and returns the future of its result. Its revision
// follows the database, so providers that depend on it recompute after a restore.
template<typename Repository> class RepositoryProvider : public ProviderBase
{
public:
    using Select = Repository &(*)(Library &);

    RepositoryProvider(DatabaseProvider &database, Select select)
        : m_database(database), m_select(select), m_databaseWatch(database.watch([this] {
              bumpRevision();
              emit changed();
          }))
    { }

    template<typename Work> auto run(Work work)
    {
        return m_database.run([select = m_select, work = std::move(work)](
                                  Library &library) mutable { return work(select(library)); });
    }

private:
    DatabaseProvider &m_database;
    Select m_select;
    Watch m_databaseWatch;
};

} // namespace mirl
