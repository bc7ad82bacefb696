#include "ui/shell/import_chain.h"

#include "domain/log_categories.h"

#include <QDebug>

namespace mirl {

ImportChain::ImportChain(QObject *parent) : QObject(parent)
{
    connect(&m_current, &QFutureWatcher<void>::finished, this, &ImportChain::finishCurrent);
}

void ImportChain::enqueue(const QStringList &paths, bool fromOutside)
{
    if (paths.isEmpty())
        return;
    m_waiting.enqueue({ paths, fromOutside });
    if (!m_running)
        runNext();
}

void ImportChain::runNext()
{
    if (m_running || m_waiting.isEmpty())
        return;
    const Batch batch = m_waiting.dequeue();
    m_running = true;
    m_currentPaths = batch.paths;
    emit batchStarted(batch.paths, batch.fromOutside);

    QFuture<void> done;
    if (m_handler) {
        try {
            done = m_handler(batch.paths, batch.fromOutside);
        } catch (const std::exception &error) {
            // A batch that fails to start must not block the ones after it.
            qCWarning(logs::uiShell) << "Import of" << batch.paths << "failed:" << error.what();
        }
    } else {
        qCWarning(logs::uiShell) << "No import handler: dropped" << batch.paths;
    }
    if (!done.isValid() || done.isFinished()) {
        // Finish on the next turn of the event loop so a quick handler behaves like a slow
        // one and a long queue does not recurse.
        QMetaObject::invokeMethod(this, &ImportChain::finishCurrent, Qt::QueuedConnection);
        return;
    }
    m_current.setFuture(done);
}

void ImportChain::finishCurrent()
{
    m_running = false;
    emit batchFinished(m_currentPaths);
    runNext();
}

} // namespace mirl
