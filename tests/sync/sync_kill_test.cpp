// A process syncing a library is killed (SIGKILL) while it writes its change file, while it
// applies another device's file, and at a random moment. Afterwards both library files are
// whole, and the next syncs bring the two libraries to the same songs.

#include "data/sqlite.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace mirl::test {
namespace {

struct Device
{
    QString library;
    QString guid;
    QString name;
};

class SyncKillTest : public ::testing::Test
{
protected:
    QStringList arguments(const Device &device, const QStringList &command) const
    {
        return QStringList { device.library, folder, device.guid, device.name } + command;
    }

    void runToEnd(const Device &device, const QStringList &command)
    {
        QProcess helper;
        helper.start(QStringLiteral(MIRL_SYNC_HELPER), arguments(device, command));
        ASSERT_TRUE(helper.waitForFinished(120000)) << command.join(u' ').toStdString();
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    }

    // Starts `work` and kills the helper when it reaches `point` of a sync round.
    void killAt(const Device &device, const QByteArray &point)
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MIRL_SYNC_STOP_AT"_s, QString::fromLatin1(point));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(MIRL_SYNC_HELPER), arguments(device, { u"work"_s, u"3"_s }));
        const QByteArray stopped = QByteArray("stopped at ") + point;
        QByteArray output;
        while (!output.contains(stopped) && helper.waitForReadyRead(60000))
            output += helper.readAllStandardOutput();
        ASSERT_TRUE(output.contains(stopped)) << point.toStdString() << ": " << output.toStdString()
                                              << helper.readAllStandardError().toStdString();
        helper.kill();
        helper.waitForFinished(10000);
    }

    void killAfter(const Device &device, int milliseconds)
    {
        QProcess helper;
        helper.start(QStringLiteral(MIRL_SYNC_HELPER), arguments(device, { u"work"_s, u"50"_s }));
        ASSERT_TRUE(helper.waitForStarted(10000));
        helper.waitForFinished(milliseconds); // not finished by then, as a rule: killed
        helper.kill();
        helper.waitForFinished(10000);
    }

    static void expectWhole(const Device &device)
    {
        // Read-write: a library left with a hot journal is rolled back on opening.
        sql::Connection connection(device.library);
        auto check = connection.prepare(u"PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), u"ok"_s) << device.name.toStdString();
    }

    static QStringList songs(const Device &device)
    {
        // Read-write: a library left with a hot journal is rolled back on opening.
        sql::Connection connection(device.library);
        auto rows = connection.prepare(
            u"SELECT guid || ' ' || starred || ' ' || chordpro FROM songs ORDER BY guid");
        QStringList result;
        while (rows.step())
            result.append(rows.text(0));
        return result;
    }

    TempDir dir;
    const QString folder = dir.filePath(u"shared"_s);
    const Device first { dir.filePath(u"first.sqlite"_s), u"11111111111111111111111111111111"_s,
                         u"First"_s };
    const Device second { dir.filePath(u"second.sqlite"_s), u"22222222222222222222222222222222"_s,
                          u"Second"_s };
};

TEST_F(SyncKillTest, LibrariesStayWholeAndConvergeAfterKills)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    runToEnd(first, { u"seed"_s, u"150"_s });
    runToEnd(second, { u"seed"_s, u"150"_s });

    killAt(first, "captured"); // changes noted as sent, not committed
    killAt(second, "committed"); // committed, its change file not written yet
    killAt(first, "written"); // written, not yet taken out of the outbox
    killAt(second, "applying"); // part way through the first's files
    killAt(first, "applied"); // the whole file applied, not committed
    std::mt19937 random(5);
    for (int round = 0; round < 3; ++round) {
        killAfter(round % 2 ? first : second,
                  std::uniform_int_distribution<int>(100, 1500)(random));
        expectWhole(first);
        expectWhole(second);
    }

    for (int round = 0; round < 2; ++round) {
        runToEnd(first, { u"sync"_s });
        runToEnd(second, { u"sync"_s });
    }
    runToEnd(first, { u"sync"_s });
    expectWhole(first);
    expectWhole(second);
    const QStringList atFirst = songs(first);
    EXPECT_GE(atFirst.size(), 300);
    EXPECT_EQ(atFirst.join(u'\n').toStdString(), songs(second).join(u'\n').toStdString());
}

} // namespace
} // namespace mirl::test
