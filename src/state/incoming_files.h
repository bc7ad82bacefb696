#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace mirl {

class SingleInstanceServer;

// The files that reach the application from outside: the command-line arguments of this start
// (handed over once, after the window is up) and the arguments of later starts, which hand
// them to this running instance and exit. Paths of existing files and folders are kept, in
// their order (a folder is imported like a dropped one); missing paths are dropped.
class IncomingFiles : public QObject
{
    Q_OBJECT

public:
    // `launchArgs`: the command-line arguments without the program name.
    explicit IncomingFiles(const QStringList &launchArgs, QObject *parent = nullptr);
    ~IncomingFiles() override;

    // The launch files, once: a second call returns none.
    QStringList takePending();

    // Listens under `serverName` for later starts of the application (see single_instance.h).
    // False when the socket cannot be made; files then arrive only at launch.
    bool acceptHandOvers(const QString &serverName);

    // Passes paths handed over while running to `opened` (kept: existing files and folders).
    void deliver(const QStringList &paths);

    // The paths that name an existing file or folder, made absolute, in order.
    static QStringList existingPaths(const QStringList &paths);

signals:
    // One event per hand-over that names at least one existing file or folder.
    void opened(const QStringList &paths);
    // A later start asked for this window: bring it to the front.
    void activationRequested();

private:
    QStringList m_pending;
    SingleInstanceServer *m_server = nullptr; // a child of this object
};

} // namespace mirl
