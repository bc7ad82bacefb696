#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace mirl {

// Runs batches of incoming files strictly one after another, in arrival order, whatever
// their source: a batch starts only after the one before it has finished. Each batch goes to
// the handler, whose future says when it is done (failed or cancelled counts as done).
// Destroying the chain drops the batches still waiting.
class ImportChain : public QObject
{
    Q_OBJECT

public:
    // `fromOutside`: files from the command line or the operating system, which the user
    // confirms first; dropped files are imported without a question.
    using Handler = std::function<QFuture<void>(const QStringList &paths, bool fromOutside)>;

    explicit ImportChain(QObject *parent = nullptr);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void enqueue(const QStringList &paths, bool fromOutside);

    bool isRunning() const { return m_running; }
    qsizetype waitingCount() const { return m_waiting.size(); }

signals:
    void batchStarted(const QStringList &paths, bool fromOutside);
    void batchFinished(const QStringList &paths);

private:
    struct Batch
    {
        QStringList paths;
        bool fromOutside = true;
    };

    void runNext();
    void finishCurrent();

    Handler m_handler;
    QQueue<Batch> m_waiting;
    QFutureWatcher<void> m_current;
    QStringList m_currentPaths;
    bool m_running = false;
};

} // namespace mirl
