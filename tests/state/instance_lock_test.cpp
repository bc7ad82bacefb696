#include "state/single_instance.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

#ifdef Q_OS_UNIX
// Runs `body` in a separate process (a second start of the application) and gives its result.
// `leaveHolding` ends that process without releasing anything, as a crash does.
bool inOtherProcess(const QString &databaseFile, bool leaveHolding = false)
{
    const pid_t child = ::fork();
    if (child == 0) {
        auto lock = std::make_unique<InstanceLock>(resolvedLibraryFolder(databaseFile));
        const bool locked = lock->tryLock();
        if (!leaveHolding)
            lock.reset();
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, OneProcessHoldsALibraryFolderHoweverItsPathReachesIt)
{
    test::TempDir dir;
    const QString folder = dir.filePath(u"data"_s);
    QDir().mkpath(folder);
    const QString link = dir.filePath(u"link"_s);
    ASSERT_TRUE(QFile::link(folder, link));
    const QString direct = folder + u"/mirl_chords.sqlite"_s;
    const QString linked = link + u"/mirl_chords.sqlite"_s;
    EXPECT_EQ(resolvedLibraryFolder(linked), resolvedLibraryFolder(direct));

    {
        InstanceLock running(resolvedLibraryFolder(direct));
        ASSERT_TRUE(running.tryLock());
        EXPECT_TRUE(running.tryLock()) << "holding it already";
        EXPECT_FALSE(inOtherProcess(direct));
        EXPECT_FALSE(inOtherProcess(linked));
    }
    EXPECT_TRUE(inOtherProcess(linked)) << "released when the first one ends";

    // A process that crashed while holding it leaves the file, which the next start takes over.
    EXPECT_TRUE(inOtherProcess(direct, true));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/mirl_chords.lock"_s));
    InstanceLock next(resolvedLibraryFolder(direct));
    EXPECT_TRUE(next.tryLock());
}
#endif

} // namespace
} // namespace mirl
