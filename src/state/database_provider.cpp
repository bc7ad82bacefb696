/*
 * Replaces the library file and then tells every provider. replaceDatabase posts the swap to the
 * worker. recomputeAfter waits for the swap's future through a watcher on this object's thread,
 * invalidates, and then settles a promise of its own with the swap's outcome.
 */
#include "state/database_provider.h"

#include <QFutureWatcher>
#include <QPromise>

namespace mirl {

DatabaseProvider::DatabaseProvider(const QString &databaseFile, QObject *parent)
    : ProviderBase(parent), m_worker(std::make_unique<LibraryWorker>(databaseFile))
{ }

DatabaseProvider::~DatabaseProvider() = default;

QFuture<void>
DatabaseProvider::replaceDatabase(std::function<void(const QString &databasePath)> replaceFile)
{
    return recomputeAfter(m_worker->runWithDatabaseClosed(
        [replaceFile = std::move(replaceFile)](const QString &path) { replaceFile(path); }));
}

QFuture<void> DatabaseProvider::recomputeAfter(QFuture<void> replacement)
{
    // The caller's future finishes only after every provider was told, so whoever awaits it
    // sees the new library.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, replacement, done] {
        // Invalidated before the outcome is checked, so providers recompute even when the
        // replacement threw.
        invalidate();
        try {
            // Does not block, since the future has finished; it only rethrows the replacement's
            // exception.
            QFuture<void>(replacement).waitForFinished();
        } catch (...) {
            done->setException(std::current_exception());
        }
        done->finish();
        watcher->deleteLater();
    });
    watcher->setFuture(replacement);
    return done->future();
}

void DatabaseProvider::invalidate()
{
    bumpRevision();
    emit changed();
}

} // namespace mirl
