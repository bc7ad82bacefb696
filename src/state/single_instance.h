#pragma once

// One running window per user: a later start of the application hands its file arguments to
// the running one over a local socket and exits.
//
// Wire format of a hand-over, client to server: the 5 bytes "MIRL1", the payload length as a
// 32-bit big-endian number, then the payload: the absolute paths in UTF-8, separated by NUL
// (a character no path can hold). The server answers with one acknowledgement byte. What
// arrives is outside input: a frame that is too long, not UTF-8 or slow to arrive is dropped,
// and only absolute paths are passed on (the receiver keeps only existing files).

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace mirl {

namespace handover {
inline constexpr qsizetype maxPayloadBytes = 1024 * 1024;
inline constexpr qsizetype maxPaths = 10000;

QByteArray encode(const QStringList &absolutePaths);
// The paths of a complete payload, or none when it breaks the format. Items that are empty or
// not absolute are dropped.
std::optional<QStringList> decodePayload(const QByteArray &payload);
} // namespace handover

// The folder of the library file `databaseFile`, made when missing, with every symbolic link
// resolved: two starts that reach one folder by different paths name it alike.
QString resolvedLibraryFolder(const QString &databaseFile);

// The claim of one running instance on a library folder: a lock file in it, taken atomically,
// so that of two starts however close together only one runs on the library. A lock left by
// a process that no longer runs is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &libraryFolder);
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process holds the library now (or already did).
    bool tryLock();
    QString filePath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};

// Hands `paths` (made absolute against the current folder) to the instance listening under
// `serverName`. Blocks for at most about twice `timeout`; meant for the start of `main`, before
// any window exists. True when a running instance took them: the caller should exit.
bool handOverToRunningInstance(const QString &serverName, const QStringList &paths,
                               std::chrono::milliseconds timeout = std::chrono::seconds(2));

// The listening side, kept by the running instance.
class SingleInstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstanceServer(QString serverName, QObject *parent = nullptr);
    ~SingleInstanceServer() override;

    // Starts listening, taking over a socket left behind by an instance that crashed. False
    // when the socket cannot be made or another instance listens on it.
    bool listen();
    bool isListening() const;
    const QString &serverName() const noexcept { return m_serverName; }

    // How long a connection may take to deliver its frame (tests shorten it).
    void setReadTimeout(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }

signals:
    // A later start handed these absolute paths over (possibly none: it only wants the window).
    void pathsReceived(const QStringList &paths);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server; // a child of this object
    std::chrono::milliseconds m_readTimeout { 5000 };
};

} // namespace mirl
