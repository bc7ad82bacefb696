// Starts the real application on a private VNC desktop with chord sheets as its arguments,
// answers the import question with the Enter key the way a user would (a key press sent over
// the desktop's own protocol), and checks the library file afterwards.

#include "data/app_database.h"
#include "data/songs_repository.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

constexpr int startupMs = 60000;

// A free TCP port on the loopback interface (free when asked; the server takes it at once).
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

int freeDisplayNumber()
{
    for (int number = 40 + static_cast<int>(QCoreApplication::applicationPid() % 300);; ++number) {
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number))
            && !QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            return number;
    }
}

// The smallest client of the remote-framebuffer protocol that can press keys: version 3.8,
// no authentication, a shared session.
class KeyboardOverVnc
{
public:
    bool connect(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(5000))
            return false;
        if (read(12).left(4) != "RFB ")
            return false;
        m_socket.write("RFB 003.008\n");
        const QByteArray count = read(1);
        if (count.isEmpty() || count[0] == 0)
            return false;
        if (!read(static_cast<quint8>(count[0])).contains('\x01'))
            return false;
        m_socket.write(QByteArray(1, '\x01')); // security type "None"
        if (read(4) != QByteArray(4, '\0'))
            return false;
        m_socket.write(QByteArray(1, '\x01')); // shared
        const QByteArray init = read(24);
        if (init.size() != 24)
            return false;
        read(static_cast<int>(qFromBigEndian<quint32>(init.constData() + 20)));
        return true;
    }

    void movePointer(quint16 x, quint16 y)
    {
        QByteArray message(6, '\0');
        message[0] = 5;
        qToBigEndian<quint16>(x, message.data() + 2);
        qToBigEndian<quint16>(y, message.data() + 4);
        send(message);
    }

    void pressKey(quint32 keysym)
    {
        for (const char down : { '\x01', '\x00' }) {
            QByteArray message(8, '\0');
            message[0] = 4;
            message[1] = down;
            qToBigEndian<quint32>(keysym, message.data() + 4);
            send(message);
        }
    }

private:
    QByteArray read(int size)
    {
        QByteArray bytes;
        QDeadlineTimer deadline(5000);
        while (bytes.size() < size && !deadline.hasExpired()) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(200))
                continue;
            bytes += m_socket.read(size - bytes.size());
        }
        return bytes;
    }
    void send(const QByteArray &message)
    {
        m_socket.write(message);
        m_socket.waitForBytesWritten(2000);
    }

    QTcpSocket m_socket;
};

class Process
{
public:
    ~Process()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits until the process's error output holds `text`.
    bool waitForOutput(const QString &text, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!errors.contains(text)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        return true;
    }

    QProcess process;
    QString errors;
};

TEST(LaunchImportTest, FilesOnTheCommandLineImportAfterEnter)
{
    const QString xvnc = QStandardPaths::findExecutable(u"Xvnc"_s);
    ASSERT_FALSE(xvnc.isEmpty()) << "Xvnc is missing: run scripts/setup-deps.sh";
    test::TempDir dir;
    const QStringList sheets {
        dir.write(u"sheets/Morning Song.cho"_s, "{title: Morning Song}\n[G]Rise and [C]shine\n"),
        dir.write(u"sheets/Evening.cho"_s, "{title: Evening}\n{artist: Kay}\n[Am]Dusk\n"),
        dir.write(u"sheets/Night Walk.txt"_s, "G       D\nStars above the road\n"),
    };
    const QString data = dir.filePath(u"data"_s);
    const QString runtime = dir.filePath(u"runtime"_s);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const int display = freeDisplayNumber();
    const quint16 port = freeLoopbackPort();
    Process desktop;
    desktop.process.start(xvnc,
                          { u":%1"_s.arg(display), u"-localhost"_s, u"-rfbport"_s,
                            QString::number(port), u"-SecurityTypes"_s, u"None"_s, u"-geometry"_s,
                            u"1100x800"_s, u"-depth"_s, u"24"_s, u"-AlwaysShared"_s });
    ASSERT_TRUE(desktop.process.waitForStarted(5000));
    QDeadlineTimer up(10000);
    while (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(display)) && !up.hasExpired())
        desktop.process.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(display))) << "no VNC desktop";

    Process app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, u":%1"_s.arg(display));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"MIRL_CHORDS_DATA_DIR"_s, data);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"QT_LOGGING_RULES"_s, u"mirl.ui.importing.debug=true"_s);
    // The application is killed at the end; leak reports of a killed process mean nothing.
    environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
    app.process.setProcessEnvironment(environment);
    app.process.start(QStringLiteral(MIRL_CHORDS_EXECUTABLE), sheets);
    ASSERT_TRUE(app.process.waitForStarted(10000));
    ASSERT_TRUE(app.waitForOutput(u"Asking: \"Import 3 files?\""_s, startupMs))
        << app.errors.toStdString();

    KeyboardOverVnc keyboard;
    ASSERT_TRUE(keyboard.connect(port));
    keyboard.movePointer(400, 300);
    // Enter once the question is up; pressed again while nothing happens, in case the window
    // had not taken the keyboard yet (a later Enter lands on the progress or the summary,
    // where it changes nothing that matters here).
    bool imported = false;
    for (int attempt = 0; attempt < 20 && !imported; ++attempt) {
        keyboard.pressKey(0xff0d); // Return
        imported = app.waitForOutput(u"Imported:"_s, 3000);
    }
    ASSERT_TRUE(imported) << app.errors.toStdString();
    EXPECT_THAT(app.errors.toStdString(), ::testing::HasSubstr("3 imported, 0 skipped, 0 failed"));
    app.process.kill();
    app.process.waitForFinished(5000);

    AppDatabase database(QDir(data).filePath(u"mirl_chords.sqlite"_s));
    SongsRepository songs(database);
    QStringList titles;
    for (const auto &row : songs.listSongs(SongSort::title))
        titles.append(row.title);
    EXPECT_THAT(titles, ElementsAre(u"Evening"_s, u"Morning Song"_s, u"Night Walk"_s));
}

} // namespace
} // namespace mirl
