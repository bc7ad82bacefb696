#include "syncthing_pair.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace mirl {
namespace {

TEST(SyncthingHarness, FilesWrittenOnOneSideArrive)
{
    test::SyncthingPair pair;
    const QString started = pair.start(60s);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    QFile file(pair.folder(0) + u"/a.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    const QString equal = pair.waitUntilEqual(0, 60s);
    ASSERT_TRUE(equal.isEmpty()) << equal.toStdString();
    EXPECT_TRUE(QFile::exists(pair.folder(1) + u"/a.txt"_s));
}

} // namespace
} // namespace mirl
