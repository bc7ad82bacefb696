/*
 * Lets a later start of the application hand its paths to the running instance over a local
 * socket. A frame is the five-byte magic, a four-byte big-endian payload length, then the paths as
 * UTF-8 joined by NUL characters. The client sends one frame and waits for a single answer byte;
 * the server checks the frame, answers, closes and emits `pathsReceived`. A lock file in the
 * library folder decides which start is the running instance.
 */
#include "state/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace mirl {

namespace {

constexpr QByteArrayView frameMagic = "MIRL1";
// Five bytes of magic plus the four-byte length.
constexpr qsizetype headerBytes = 5 + 4;
constexpr char acknowledgement = 0x06;

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

namespace handover {

QByteArray encode(const QStringList &absolutePaths)
{
    // For "/a" and "/b" the payload is "/a", NUL, "/b": five bytes, so the frame is 14 bytes. An
    // empty list gives an empty payload and a nine-byte frame.
    const QByteArray payload = absolutePaths.join(QChar(u'\0')).toUtf8();
    QByteArray frame;
    frame.reserve(headerBytes + payload.size());
    frame.append(frameMagic);
    char length[4];
    qToBigEndian(static_cast<quint32>(payload.size()), length);
    frame.append(length, 4);
    frame.append(payload);
    return frame;
}

std::optional<QStringList> decodePayload(const QByteArray &payload)
{
    if (payload.size() > maxPayloadBytes)
        return std::nullopt;
    // Stateless, so invalid UTF-8 is reported through `hasError` rather than carried over.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(payload);
    if (decoder.hasError())
        return std::nullopt;
    // Splitting an empty text would yield one empty item.
    if (text.isEmpty())
        return QStringList();
    const QStringList items = text.split(QChar(u'\0'));
    // The count is checked before filtering, so empty or relative items still count toward the
    // limit.
    if (items.size() > maxPaths)
        return std::nullopt;
    QStringList paths;
    for (const QString &item : items) {
        // Relative and empty items are dropped quietly; they do not reject the frame.
        if (!item.isEmpty() && QDir::isAbsolutePath(item))
            paths.append(QDir::cleanPath(item));
    }
    return paths;
}

} // namespace handover

QString resolvedLibraryFolder(const QString &databaseFile)
{
    const QString folder = QFileInfo(databaseFile).absolutePath();
    // The folder is made first because `canonicalFilePath` is empty for a path that does not
    // exist; the cleaned path is the fallback.
    QDir().mkpath(folder);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

InstanceLock::InstanceLock(const QString &libraryFolder)
    : m_path(QDir(libraryFolder).filePath(QStringLiteral("mirl_chords.lock"))), m_lock(m_path)
{
    // A running holder is never taken over, however long it has run.
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::tryLock()
{
    // A lock already held by this object counts as taken; otherwise the attempt does not wait.
    return m_lock.isLocked() || m_lock.tryLock(0);
}

bool handOverToRunningInstance(const QString &serverName, const QStringList &paths,
                               std::chrono::milliseconds timeout)
{
    QStringList absolutePaths;
    absolutePaths.reserve(paths.size());
    for (const QString &path : paths)
        absolutePaths.append(QFileInfo(path).absoluteFilePath());
    const QByteArray frame = handover::encode(absolutePaths);
    // Checked before connecting, so an oversized hand-over never reaches the server.
    if (frame.size() - headerBytes > handover::maxPayloadBytes)
        return false;

    QLocalSocket socket;
    socket.connectToServer(serverName);
    // Each wait below gets the full timeout, so the whole hand-over can take longer than it.
    const int waitMs = static_cast<int>(timeout.count());
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(frame);
    // Loops until the frame has left the buffer, since one wait may write only part of it.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(waitMs))
            return false;
    }
    if (!socket.waitForReadyRead(waitMs))
        return false;
    char answer = 0;
    const bool acknowledged = socket.read(&answer, 1) == 1 && answer == acknowledgement;
    socket.disconnectFromServer();
    return acknowledged;
}

SingleInstanceServer::SingleInstanceServer(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName)), m_server(new QLocalServer(this))
{
    // Only this user may hand files to the window.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::acceptConnections);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen()
{
    if (m_server->isListening())
        return true;
    // Callers hand over first, yet an instance too busy to answer in time still owns its
    // socket. Asked first, since listening with access options replaces a socket file in the
    // way without a word.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    // A server that accepts the probe still owns the name, so this instance must not take it over.
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    if (m_server->listen(m_serverName))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody takes connections there: a leftover of a crash.
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

bool SingleInstanceServer::isListening() const
{
    return m_server->isListening();
}

void SingleInstanceServer::acceptConnections()
{
    // Takes every pending connection, because one signal may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its frame is cut off.
        QTimer::singleShot(m_readTimeout, socket, [socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Data that arrived before `readyRead` was connected would otherwise never be read.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstanceServer::readFrom(QLocalSocket *socket)
{
    // An incomplete header waits for the next `readyRead`.
    if (socket->bytesAvailable() < headerBytes)
        return;
    // Peeked, not read, so the header stays buffered until the whole frame is there.
    const QByteArray header = socket->peek(headerBytes);
    if (!header.startsWith(frameMagic)) {
        drop(socket);
        return;
    }
    const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(header.constData() + 5));
    // Rejected before waiting for the rest, so an oversized length never buffers a payload.
    if (length > handover::maxPayloadBytes) {
        drop(socket);
        return;
    }
    // A length of 5 needs 14 bytes available before anything is consumed.
    if (socket->bytesAvailable() < headerBytes + length)
        return;
    socket->skip(headerBytes);
    const QByteArray payload = socket->read(length);
    const std::optional<QStringList> paths = handover::decodePayload(payload);
    // Anything after the frame breaks the format as well.
    if (!paths || socket->bytesAvailable() > 0) {
        drop(socket);
        return;
    }
    // Detaches the read handler, so nothing more from this client is parsed.
    socket->disconnect(this);
    socket->write(&acknowledgement, 1);
    socket->flush();
    socket->disconnectFromServer();
    // Emitted after the answer, so the sender is not kept waiting while the paths are handled.
    emit pathsReceived(*paths);
}

} // namespace mirl
