/*
 * Runs two syncthing daemons against each other for tests. `start` first prepares both sides:
 * folders, generated keys, device id and two free loopback ports. Only then does it write both
 * configurations, because each one names the other side's device id and listen port. It launches
 * the daemons and polls their REST interfaces until each answers and sees the other as connected.
 * `waitUntilEqual` then triggers scans and polls until both daemons report idle with nothing
 * needed and both folders hold identical file hashes. Failure messages carry the end of each
 * daemon's log, which is written into its home.
 */
#include "syncthing_pair.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <map>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace mirl::test {

namespace {

const QString program = u"syncthing"_s;
// The same id serves as the folder id and label in the configuration and as the folder parameter
// of the REST queries.
const QString folderId = u"mirl-test"_s;

// A port nobody listens on at this moment (the daemon takes it a moment later).
quint16 freeLoopbackPort()
{
    // Port 0 lets the system choose a port. The server closes when it leaves scope, so the port is
    // free again, and another process could take it before the daemon does.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Runs `arguments` and returns what it printed, or none when it failed.
std::optional<QString> runOnce(const QStringList &arguments)
{
    // A timeout of 30 seconds, a crash or a non-zero exit code all give none. Output is read only
    // after the process has finished.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Name → content hash of every file of `folder` the daemons share (their own markers and
// temporary files left out).
std::map<QString, QByteArray> filesOf(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir root(folder);
    // Hidden files are included and subfolders are walked, so dot files and nested files are
    // compared too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        if (name.startsWith(u".stfolder"_s) || name.startsWith(u".stversions"_s)
            || it.fileName().startsWith(u".syncthing."_s)
            || it.fileName().startsWith(u"~syncthing~"_s))
            continue;
        QFile file(path);
        // A file that cannot be opened is left out rather than failing the whole listing.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The keys are relative paths and the map is ordered. Two folders therefore compare equal
        // with == only when they hold the same names with the same SHA-256 of their contents.
        files[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

} // namespace

SyncthingPair::SyncthingPair() = default;

SyncthingPair::~SyncthingPair()
{
    // Only daemons that were started and are still running are stopped. Each gets 15 seconds after
    // terminate, then it is killed.
    for (Daemon &daemon : m_daemons) {
        if (!daemon.process || daemon.process->state() == QProcess::NotRunning)
            continue;
        // The daemon's monitor passes the signal on to the process doing the work.
        daemon.process->terminate();
        if (!daemon.process->waitForFinished(15'000)) {
            daemon.process->kill();
            daemon.process->waitForFinished(5'000);
        }
    }
}

QString SyncthingPair::missingReason()
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return u"syncthing is not installed (scripts/setup-deps.sh installs it)"_s;
    return {};
}

QString SyncthingPair::folder(int side) const
{
    // at() throws for any side other than 0 or 1.
    return m_daemons.at(side).folder;
}

QString SyncthingPair::prepare(Daemon &daemon, int side)
{
    // Side 0 gets "side0-home" and "side0-shared" under the temporary root.
    const QString name = u"side"_s + QString::number(side);
    daemon.home = m_root.filePath(name + u"-home"_s);
    daemon.folder = m_root.filePath(name + u"-shared"_s);
    // The folder marker tells the daemon the folder is really there (not an unmounted disk).
    if (!QDir().mkpath(daemon.folder + u"/.stfolder"_s))
        return u"Could not make "_s + daemon.folder;
    if (!runOnce({ u"generate"_s, u"--home="_s + daemon.home, u"--no-default-folder"_s }))
        return u"syncthing generate failed for "_s + name;
    const std::optional<QString> id = runOnce({ u"--home="_s + daemon.home, u"--device-id"_s });
    if (!id || id->isEmpty())
        return u"syncthing did not tell the device id of "_s + name;
    daemon.deviceId = *id;
    // A random 128-bit id in hex without braces becomes the API key. writeConfig puts it in the
    // configuration, and rest sends it in the X-API-Key header.
    daemon.apiKey = QUuid::createUuid().toString(QUuid::Id128);
    daemon.listenPort = freeLoopbackPort();
    daemon.guiPort = freeLoopbackPort();
    return {};
}

void SyncthingPair::writeConfig(const Daemon &self, const Daemon &other) const
{
    // Both device ids are members of the folder. This side's own address is dynamic, while the
    // other side is dialled at its known loopback listen port. Rescans run hourly and the watcher
    // is off, so the tests request scans explicitly through REST.
    const QString config = uR"(<configuration version="36">
    <folder id="%1" label="%1" path="%2" type="sendreceive" rescanIntervalS="3600"
            fsWatcherEnabled="false">
        <device id="%3"></device>
        <device id="%4"></device>
    </folder>
    <device id="%3" name="self"><address>dynamic</address></device>
    <device id="%4" name="other"><address>tcp://127.0.0.1:%5</address></device>
    <gui enabled="true" tls="false">
        <address>127.0.0.1:%6</address>
        <apikey>%7</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:%8</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <crashReportingEnabled>false</crashReportingEnabled>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
    </options>
</configuration>
)"_s.arg(folderId, self.folder, self.deviceId, other.deviceId, QString::number(other.listenPort),
         QString::number(self.guiPort), self.apiKey, QString::number(self.listenPort));
    QFile file(self.home + u"/config.xml"_s);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(config.toUtf8());
}

QString SyncthingPair::start(std::chrono::milliseconds timeout)
{
    if (const QString missing = missingReason(); !missing.isEmpty())
        return missing;
    // Both sides are prepared before either configuration is written, because each configuration
    // needs the other side's device id and port.
    for (int side = 0; side < 2; ++side)
        if (const QString problem = prepare(m_daemons[side], side); !problem.isEmpty())
            return problem;
    for (int side = 0; side < 2; ++side) {
        Daemon &daemon = m_daemons[side];
        writeConfig(daemon, m_daemons[1 - side]);
        daemon.process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME points at the daemon's own home, so the two daemons do not share user-level files.
        environment.insert(u"HOME"_s, daemon.home);
        environment.insert(u"STNOUPGRADE"_s, u"1"_s);
        daemon.process->setProcessEnvironment(environment);
        // stdout and stderr go together into daemon.log, which is the file logTail reads.
        daemon.process->setProcessChannelMode(QProcess::MergedChannels);
        daemon.process->setStandardOutputFile(daemon.home + u"/daemon.log"_s);
        // If the test program dies, the daemon goes with it.
        daemon.process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon.process->start(program,
                              { u"serve"_s, u"--home="_s + daemon.home, u"--no-browser"_s,
                                u"--no-restart"_s, u"--logflags=0"_s });
        if (!daemon.process->waitForStarted(10'000))
            return u"syncthing did not start: "_s + daemon.process->errorString();
    }
    // One deadline covers the ping wait and the connection wait for both daemons together.
    const QDeadlineTimer deadline(timeout);
    for (const Daemon &daemon : m_daemons) {
        // A daemon that has exited ends the wait at once instead of waiting out the deadline.
        while (!rest(daemon, u"/rest/system/ping"_s)) {
            if (deadline.hasExpired() || daemon.process->state() == QProcess::NotRunning)
                return u"syncthing did not answer on its REST port:\n"_s + logTail(daemon);
            QThread::msleep(100);
        }
    }
    // Connected: each side sees the other in its connections.
    for (const Daemon &daemon : m_daemons) {
        // The index of the other daemon is found by comparing addresses with the first element.
        const QString other = m_daemons[&daemon == &m_daemons[0] ? 1 : 0].deviceId;
        for (;;) {
            const std::optional<QByteArray> body = rest(daemon, u"/rest/system/connections"_s);
            const QJsonObject connections = body
                ? QJsonDocument::fromJson(*body)[u"connections"_s].toObject()
                : QJsonObject();
            // A failed reply gives an empty object, so `connected` reads false and polling goes
            // on.
            if (connections[other].toObject()[u"connected"_s].toBool())
                break;
            if (deadline.hasExpired())
                return u"The two syncthing daemons did not connect:\n"_s + logTail(daemon);
            QThread::msleep(200);
        }
    }
    return {};
}

QString SyncthingPair::waitUntilEqual(int side, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    // The result of the scan request is ignored; the polling below decides success.
    rest(m_daemons.at(side), u"/rest/db/scan?folder="_s + folderId, true);
    for (;;) {
        bool idle = true;
        for (const Daemon &daemon : m_daemons) {
            const std::optional<QByteArray> body
                = rest(daemon, u"/rest/db/status?folder="_s + folderId);
            const QJsonDocument status = body ? QJsonDocument::fromJson(*body) : QJsonDocument();
            // A missing count reads as -1 instead of 0, so a daemon that did not answer never
            // counts as idle.
            idle = idle && status[u"state"_s].toString() == u"idle"_s
                && status[u"needTotalItems"_s].toInt(-1) == 0;
        }
        // Both daemons must be idle with nothing needed, and the folders must match file by file.
        if (idle && filesOf(folder(0)) == filesOf(folder(1)))
            return {};
        if (deadline.hasExpired())
            return u"The shared folders did not become equal in time:\n"_s + logTail(m_daemons[0])
                + u"\n"_s + logTail(m_daemons[1]);
        // The other side may have finished pulling before this side's scan was noticed.
        rest(m_daemons.at(1 - side), u"/rest/db/scan?folder="_s + folderId, true);
        QThread::msleep(250);
    }
}

std::optional<QByteArray> SyncthingPair::rest(const Daemon &daemon, const QString &path, bool post)
{
    // A fresh network manager and a local event loop make each call blocking. The loop ends when
    // the reply finishes, either with data or after the 5 second transfer timeout.
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(u"http://127.0.0.1:%1%2"_s.arg(QString::number(daemon.guiPort), path)));
    request.setRawHeader("X-API-Key", daemon.apiKey.toLatin1());
    request.setTransferTimeout(5'000);
    QNetworkReply *reply = post ? network.post(request, QByteArray()) : network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

QString SyncthingPair::logTail(const Daemon &daemon) const
{
    QFile log(daemon.home + u"/daemon.log"_s);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll();
    // Only the last 2,000 bytes are kept, which keeps failure messages short.
    return QString::fromUtf8(text.right(2'000));
}

} // namespace mirl::test
