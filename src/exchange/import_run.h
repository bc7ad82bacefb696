#pragma once

#include "exchange/folder_scan.h"
#include "exchange/import_result.h"

#include <QFuture>

#include <atomic>
#include <functional>
#include <memory>

namespace mirl {

class ImportService;
class LibraryWorker;

// One import of sources running on the library worker. `results()` carries one result per
// file in order; each arrives once its file is committed, so a watcher on the user-interface
// thread (QFutureWatcher::resultReadyAt) can show progress as it goes, and the future finishes
// when the import ends. `cancel()` stops the import after the file in progress; results of
// files that were still imported keep arriving until the future finishes. Cancelling the
// future itself (QFutureWatcher::cancel) also stops the import, but a cancelled future drops
// the results still to come: prefer `cancel()`.
class ImportRun
{
public:
    // The import as work for the library worker, and how to post it there: the caller posts
    // the work once (for example through a provider that hands out the import service).
    using Work = std::function<void(ImportService &)>;
    using Post = std::function<void(Work)>;

    static ImportRun start(const Post &post, ImportSources sources);
    static ImportRun start(LibraryWorker &worker, ImportSources sources);

    QFuture<ImportResult> results() const { return m_results; }
    void cancel() noexcept { m_cancel->store(true); }
    bool isCancelling() const { return m_cancel->load() || m_results.isCanceled(); }

private:
    ImportRun(QFuture<ImportResult> results, std::shared_ptr<std::atomic_bool> cancel)
        : m_results(std::move(results)), m_cancel(std::move(cancel))
    { }

    QFuture<ImportResult> m_results;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace mirl
