/*
 * Collects the file and folder paths that reach the application from outside and reports them.
 * Launch arguments are filtered once, at construction, and held until `takePending` hands them
 * out. Later starts arrive through a `SingleInstanceServer` made by `acceptHandOvers`; each
 * hand-over raises the window, then goes through the same filter in `deliver`.
 */
#include "state/incoming_files.h"

#include "state/single_instance.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace mirl {

IncomingFiles::IncomingFiles(const QStringList &launchArgs, QObject *parent)
    : QObject(parent), m_pending(existingPaths(launchArgs))
{ }

IncomingFiles::~IncomingFiles() = default;

QStringList IncomingFiles::takePending()
{
    // Leaves the list empty, so a second call returns nothing.
    return std::exchange(m_pending, {});
}

bool IncomingFiles::acceptHandOvers(const QString &serverName)
{
    // A repeated call reports the first server's state and does not retry a failed listen.
    if (m_server)
        return m_server->isListening();
    m_server = new SingleInstanceServer(serverName, this);
    connect(m_server, &SingleInstanceServer::pathsReceived, this, [this](const QStringList &paths) {
        // Raised before filtering, so the window comes forward even when no handed-over path
        // exists.
        emit activationRequested();
        deliver(paths);
    });
    return m_server->listen();
}

void IncomingFiles::deliver(const QStringList &paths)
{
    const QStringList existing = existingPaths(paths);
    if (!existing.isEmpty())
        emit opened(existing);
}

QStringList IncomingFiles::existingPaths(const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Paths are resolved against this process's working directory and cleaned; duplicates are
        // kept.
        if (!path.isEmpty() && (info.isFile() || info.isDir()))
            existing.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    return existing;
}

} // namespace mirl
