#include "exchange/import_run.h"

#include "data/library_worker.h"
#include "data/songs_repository.h"
#include "exchange/import_service.h"

#include <QPromise>

#include <exception>

namespace mirl {

ImportRun ImportRun::start(const Post &post, ImportSources sources)
{
    auto promise = std::make_shared<QPromise<ImportResult>>();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    promise->start();
    QFuture<ImportResult> results = promise->future();
    // Only the work holds the promise: should the work be dropped without running (the worker
    // shut down first), the promise goes with it and the future finishes empty rather than
    // leaving a watcher waiting forever.
    post([promise, cancel, sources = std::move(sources)](ImportService &service) {
        // A future cancelled by its watcher takes no more results, so the import stops as
        // for cancel(): files imported after that would never be reported.
        const auto honourFutureCancel = [&] {
            if (promise->isCanceled())
                cancel->store(true);
        };
        honourFutureCancel();
        try {
            service.importSources(
                sources,
                [&](const ImportResult &result) {
                    promise->addResult(result);
                    honourFutureCancel();
                },
                cancel.get());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return ImportRun(std::move(results), std::move(cancel));
}

ImportRun ImportRun::start(LibraryWorker &worker, ImportSources sources)
{
    return start(
        [&worker](Work work) {
            worker.run([work = std::move(work)](Library &library) {
                SongsRepository songs(library.database);
                ImportService service(library.database, songs);
                work(service);
            });
        },
        std::move(sources));
}

} // namespace mirl
