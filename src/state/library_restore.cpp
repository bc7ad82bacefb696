/*
 * Runs a library restore on the database worker and makes every provider recompute once it ends.
 */
#include "state/library_restore.h"

#include "data/library_backup.h"
#include "state/app_state.h"

#include <utility>

namespace mirl {

QFuture<void> swapLibrary(AppState &state, QByteArray bytes, QString temporaryDirectory)
{
    DatabaseProvider &database = state.appDatabaseProvider;
    // The inner call is the worker-level overload; `recomputeAfter` wraps its future whether it
    // succeeds or fails.
    return database.recomputeAfter(
        swapLibrary(database.worker(), std::move(bytes), std::move(temporaryDirectory)));
}

} // namespace mirl
