#pragma once

#include "support/temp_dir.h"

#include <QProcess>
#include <QString>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace mirl::test {

// Two real file-synchronisation daemons on this machine, each with its own home, talking to
// each other over the loopback interface only (no discovery, relays or outside servers), and
// sharing one folder between `folder(0)` and `folder(1)`. Made from their configuration files
// and watched through their REST interfaces on loopback ports; both are stopped when the pair
// goes, and die with the test program if it dies first.
class SyncthingPair
{
public:
    SyncthingPair();
    ~SyncthingPair();
    SyncthingPair(const SyncthingPair &) = delete;
    SyncthingPair &operator=(const SyncthingPair &) = delete;

    // Whether the program is installed; the reason when it is not.
    static QString missingReason();

    // Starts both and waits until they are connected to each other. Empty on success, else
    // what went wrong (with the end of the daemon's log).
    QString start(std::chrono::milliseconds timeout);

    QString folder(int side) const;

    // Asks `side` to look at its folder now, then waits until both sides hold the same files
    // (names, sizes and contents) and report the folder idle. Empty on success, else why not.
    QString waitUntilEqual(int side, std::chrono::milliseconds timeout);

private:
    struct Daemon
    {
        QString home;
        QString folder;
        QString deviceId;
        QString apiKey;
        quint16 listenPort = 0;
        quint16 guiPort = 0;
        std::unique_ptr<QProcess> process;
    };

    QString prepare(Daemon &daemon, int side);
    void writeConfig(const Daemon &self, const Daemon &other) const;
    // GET or POST to the daemon's REST interface; the reply body, or none on failure.
    std::optional<QByteArray> rest(const Daemon &daemon, const QString &path, bool post = false);
    QString logTail(const Daemon &daemon) const;

    TempDir m_root;
    std::array<Daemon, 2> m_daemons;
};

} // namespace mirl::test
