#pragma once

#include "data/library_worker.h"
#include "state/library_services.h"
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

    // Closes the database, runs `replaceFile(databasePath)` on the worker while nothing else can
    // touch the file, and lets the next statement open whatever file is then in place. Every
    // provider recomputes before the returned future finishes, also when `replaceFile` threw;
    // its exception is then in the future. The future finishes through this thread's event
    // loop: await it with a continuation, never by blocking this thread.
    QFuture<void> replaceDatabase(std::function<void(const QString &databasePath)> replaceFile);

    // The same for a replacement already posted to the worker (a library swap): when
    // `replacement` finishes, however it ends, every provider recomputes; the returned future
    // then finishes with its outcome.
    QFuture<void> recomputeAfter(QFuture<void> replacement);

    // Rebuilds the repositories and recomputes every provider.
    void invalidate();

private:
    std::unique_ptr<LibraryWorker> m_worker;
};

// A repository or service over the current database, used through the worker: `run(work)`
// calls `work(service)` on the worker thread and returns the future of its result (or of what
// it threw). Its revision follows the database, so providers that depend on it recompute
// after a restore.
//
//     state.songsRepositoryProvider.run(
//         [id](SongsRepository &songs) { songs.setStarred(id, true); });
//     state.importServiceProvider.run([sources, sink, cancel](ImportService &importer) {
//         return importer.importSources(sources, sink, cancel.get()); // sink runs on the worker
//     });
template<typename Service> class ServiceProvider : public ProviderBase
{
public:
    explicit ServiceProvider(DatabaseProvider &database)
        : m_database(database), m_databaseWatch(database.watch([this] {
              bumpRevision();
              emit changed();
          }))
    { }

    template<typename Work> auto run(Work work)
    {
        return m_database.run([work = std::move(work)](Library &library) mutable {
            LibraryServices services(library.database);
            return work(services.get<Service>());
        });
    }

private:
    DatabaseProvider &m_database;
    Watch m_databaseWatch;
};

} // namespace mirl
