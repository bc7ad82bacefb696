#include "exchange/import_run.h"

#include "data/library_worker.h"
#include "data/songs_repository.h"
#include "exchange/import_service.h"

#include <QPromise>

#include <exception>

namespace mirl {

ImportRun ImportRun::start(LibraryWorker &worker, ImportSources sources)
{
    auto promise = std::make_shared<QPromise<ImportResult>>();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    promise->start();
    QFuture<ImportResult> results = promise->future();
    // Should the worker go away before running this, the promise is dropped with it and the
    // future finishes empty rather than leaving a watcher waiting forever.
    worker.run([promise, cancel, sources = std::move(sources)](Library &library) {
        try {
            SongsRepository songs(library.database);
            ImportService service(library.database, songs);
            service.importSources(
                sources, [&](const ImportResult &result) { promise->addResult(result); },
                cancel.get());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return ImportRun(std::move(results), std::move(cancel));
}

} // namespace mirl
