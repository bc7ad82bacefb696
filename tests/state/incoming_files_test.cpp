/*
 * Tests how launch paths are collected and how a later start hands its paths to the running
 * instance over a local socket. IncomingFiles keeps the existing launch paths as absolute paths
 * and gives them out once. Once acceptHandOvers is called, it emits opened with received paths and
 * activationRequested. handOverToRunningInstance blocks, so tests run it on a worker thread while
 * QSignalSpy::wait spins this thread's event loop for the server. Further tests check that
 * SingleInstanceServer takes over stale socket files, refuses a second listener, drops malformed
 * or stalled frames, and that the payload decoder keeps only absolute paths.
 */
#include "state/incoming_files.h"
#include "state/single_instance.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QUuid>
#include <QtEndian>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

// A fresh name per test keeps servers from other tests or earlier runs off this socket.
QString uniqueServerName()
{
    return u"mirl-test-"_s + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs the blocking hand-over of a later start on its own thread while this thread's event
// loop serves the running instance.
std::future<bool> handOverInBackground(const QString &serverName, const QStringList &paths)
{
    // The name and paths are captured by value, since the thread runs after this function returns.
    return std::async(std::launch::async,
                      [serverName, paths] { return handOverToRunningInstance(serverName, paths); });
}

bool settled(std::future<bool> &result)
{
    // Checks without blocking, so waitUntil can poll the future repeatedly.
    return result.wait_for(0s) == std::future_status::ready;
}

class IncomingFilesTest : public ::testing::Test
{
protected:
    test::TempDir dir;
    QString first = dir.write(u"one.cho"_s, "{title: One}\n");
    // The name has spaces and a non-ASCII letter, so the hand-over tests carry such a path end to
    // end.
    QString second = dir.write(u"zwei Lieder ü.txt"_s, "C\nla\n");
    // The fixture keeps the folder "sub", not the file written into it.
    QString folder = QFileInfo(dir.write(u"sub/three.cho"_s, "x")).absolutePath();
};

TEST_F(IncomingFilesTest, KeepsLaunchFilesThatExistAndHandsThemOverOnce)
{
    // A folder is kept: it is imported like a dropped one.
    IncomingFiles incoming({ first, dir.filePath(u"missing.cho"_s), folder, second, QString() });
    // The missing file and the empty string are dropped and the rest keep their order; a second
    // take gives nothing.
    EXPECT_THAT(incoming.takePending(), ElementsAre(first, folder, second));
    EXPECT_TRUE(incoming.takePending().isEmpty());
}

TEST_F(IncomingFilesTest, RelativeLaunchArgumentsBecomeAbsolutePaths)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    IncomingFiles incoming({ u"one.cho"_s });
    // The working directory is restored before asserting; the relative path was already resolved
    // when IncomingFiles was built.
    QDir::setCurrent(previous);
    EXPECT_THAT(incoming.takePending(), ElementsAre(first));
}

TEST_F(IncomingFilesTest, ALaterStartHandsItsFilesToTheRunningInstance)
{
    const QString name = uniqueServerName();
    IncomingFiles incoming({});
    ASSERT_TRUE(incoming.acceptHandOvers(name));
    QSignalSpy opened(&incoming, &IncomingFiles::opened);
    QSignalSpy activations(&incoming, &IncomingFiles::activationRequested);

    // The missing file is filtered on the receiving side, so opened carries only the three
    // existing paths, and one activation is requested.
    auto delivered
        = handOverInBackground(name, { first, dir.filePath(u"missing.cho"_s), folder, second });
    ASSERT_TRUE(opened.wait(5000));
    ASSERT_TRUE(test::waitUntil([&] { return settled(delivered); }, 5000));
    EXPECT_TRUE(delivered.get());
    EXPECT_THAT(opened.at(0).at(0).toStringList(), ElementsAre(first, folder, second));
    EXPECT_EQ(activations.count(), 1);
}

TEST_F(IncomingFilesTest, AStartWithoutFilesOnlyBringsTheWindowForward)
{
    // A socket given by path, as the application does in the user's runtime folder.
    const QString name = dir.filePath(u"instance"_s);
    IncomingFiles incoming({});
    ASSERT_TRUE(incoming.acceptHandOvers(name));
    QSignalSpy opened(&incoming, &IncomingFiles::opened);
    QSignalSpy activations(&incoming, &IncomingFiles::activationRequested);

    // An empty hand-over still succeeds and requests activation, but opened is never emitted.
    auto delivered = handOverInBackground(name, {});
    ASSERT_TRUE(activations.wait(5000));
    ASSERT_TRUE(test::waitUntil([&] { return settled(delivered); }, 5000));
    EXPECT_TRUE(delivered.get());
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(IncomingFilesTest, NoRunningInstanceMeansNoHandOver)
{
    // Nothing listens on a fresh name, so the hand-over gives up after the short 500 ms timeout
    // and returns false.
    EXPECT_FALSE(handOverToRunningInstance(uniqueServerName(), { first }, 500ms));
}

#ifdef Q_OS_UNIX
TEST_F(IncomingFilesTest, ASocketLeftBehindByACrashIsTakenOver)
{
    // The start hands over first and listens only when nobody answered, so a socket file that
    // is in the way belongs to an instance that is gone.
    const QString name = uniqueServerName();
    // On Unix a local socket name without a path lives in the temporary folder, so this file takes
    // the place where the server's socket would go.
    const QString leftover = QDir(QDir::tempPath()).filePath(name);
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    SingleInstanceServer server(name);
    EXPECT_TRUE(server.listen());
}
#endif

TEST_F(IncomingFilesTest, ALiveInstanceKeepsItsSocketFromALaterOne)
{
    const QString name = uniqueServerName();
    SingleInstanceServer running(name);
    ASSERT_TRUE(running.listen());
    SingleInstanceServer later(name);
    // The second server cannot listen while the first is alive, and a hand-over still reaches the
    // running one.
    EXPECT_FALSE(later.listen());
    QSignalSpy received(&running, &SingleInstanceServer::pathsReceived);

    auto delivered = handOverInBackground(name, { first });
    ASSERT_TRUE(received.wait(5000));
    ASSERT_TRUE(test::waitUntil([&] { return settled(delivered); }, 5000));
    EXPECT_TRUE(delivered.get());
}

// Builds "MIRL1", then a 4-byte big-endian length, then the payload; the length may disagree with
// the payload so broken frames can be made.
QByteArray frameWithLength(quint32 length, const QByteArray &payload)
{
    char header[4];
    qToBigEndian(length, header);
    return "MIRL1" + QByteArray(header, 4) + payload;
}

struct BadFrame
{
    const char *name;
    QByteArray bytes;
};

TEST_F(IncomingFilesTest, MalformedHandOversAreDroppedAndTheServerGoesOn)
{
    const QString name = uniqueServerName();
    SingleInstanceServer server(name);
    ASSERT_TRUE(server.listen());
    QSignalSpy received(&server, &SingleInstanceServer::pathsReceived);

    const BadFrame cases[] = {
        { "wrong magic", "HELLO0000" },
        { "declared length beyond the limit", frameWithLength(handover::maxPayloadBytes + 1, "x") },
        { "not UTF-8", frameWithLength(3, "/\xff\xfe") },
        { "bytes after the frame", frameWithLength(2, "/a") + "MIRL1" },
    };
    // For each bad frame, the server closes the connection without writing an acknowledgement and
    // emits nothing. A valid hand-over afterwards still arrives.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(row.bytes);
        socket.flush();
        ASSERT_TRUE(test::waitUntil(
            [&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
        EXPECT_EQ(socket.readAll(), QByteArray()) << "no acknowledgement";
    }
    EXPECT_EQ(received.count(), 0);

    auto delivered = handOverInBackground(name, { first });
    ASSERT_TRUE(received.wait(5000));
    ASSERT_TRUE(test::waitUntil([&] { return settled(delivered); }, 5000));
    EXPECT_TRUE(delivered.get());
}

TEST_F(IncomingFilesTest, AClientThatNeverFinishesItsFrameIsCutOff)
{
    const QString name = uniqueServerName();
    SingleInstanceServer server(name);
    server.setReadTimeout(50ms);
    ASSERT_TRUE(server.listen());
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Declares 100 payload bytes but sends 10, so the server waits past its 50 ms read timeout and
    // drops the connection.
    socket.write(frameWithLength(100, "/only part"));
    socket.flush();
    EXPECT_TRUE(
        test::waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
}

TEST(HandOverPayload, KeepsOnlyAbsolutePaths)
{
    // Entries are separated by NUL bytes: the relative path and the empty entry are dropped, and
    // "/songs/../b.cho" is normalised to "/b.cho".
    const auto paths = handover::decodePayload(u"/songs/a.cho"_s.toUtf8() + '\0' + "relative.cho"
                                               + '\0' + '\0' + "/songs/../b.cho");
    ASSERT_TRUE(paths.has_value());
    EXPECT_THAT(*paths, ElementsAre(u"/songs/a.cho"_s, u"/b.cho"_s));
    // An empty payload decodes to an empty list rather than to a failure.
    EXPECT_THAT(handover::decodePayload({}), ::testing::Optional(QStringList()));
}

} // namespace
} // namespace mirl
