/*
 * Drives unpackArchives end to end. Zip files are built with the zip fixture in one temporary
 * folder and unpacked into a second, empty one. The fixture's unpack wrapper checks that exactly
 * one import- folder appears in that parent, so any stray write shows up, and it keeps the entries
 * that could not be written. unwritten() turns those entries into readable lines by reading each
 * one and catching the error it throws. The tests cover hostile paths, size limits counted on the
 * bytes really produced, write failures, broken or oversized archives and the empty case.
 */
#include "exchange/archive_unpacker.h"

#include "qt_test_printers.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "zip_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace mirl {
namespace {

QByteArray song(const char *title)
{
    // A tiny song whose title names the entry, so written files can be matched to their source.
    return QByteArray("{title: ") + title + "}\n[C]La la\n";
}

// Archives are made in one folder, unpacked into another that holds nothing else, so any
// file written outside the unpacking folder shows up.
class ArchiveUnpackerTest : public ::testing::Test
{
protected:
    QString archivePath(const QString &name) const { return m_archives.filePath(name); }

    QString unpack(const QStringList &archives, const EntryWriter &write = writeEntryFile)
    {
        // The writer defaults to writeEntryFile; tests pass their own to simulate failing writes.
        const UnpackedArchives unpacked = unpackArchives(archives, m_parent.path(), write);
        m_unwritten = unpacked.unwritten;
        const QString folder = unpacked.folder;
        // The unpacked folder must be a fresh import- folder directly inside the parent.
        EXPECT_TRUE(folder.startsWith(m_parent.path() + u"/import-"_s)) << folder.toStdString();
        const QStringList outside
            = QDir(m_parent.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // Hidden and system entries are listed too, so the parent must hold exactly the one
        // unpacked folder and nothing beside it.
        EXPECT_EQ(outside, QStringList { QDir(folder).dirName() });
        return folder;
    }

    // "Set/large.cho: <error>" for each entry that could not be written.
    QStringList unwritten() const
    {
        QStringList lines;
        // Reading an unwritten source is expected to throw, and the thrown message is the reason.
        // If the read does not throw, the reason stays empty.
        for (const ImportSourcePtr &source : m_unwritten) {
            QString error;
            try {
                source->readAsString();
            } catch (const ImportSourceError &thrown) {
                error = thrown.message();
            }
            // A source without a subdirectory gives a line that starts with the slash.
            lines.append(source->relativeSubdir().value_or(QString()) + u'/' + source->displayName()
                         + u": "_s + error);
        }
        return lines;
    }

    // Archives live in m_archives, so m_parent holds only what unpacking writes.
    test::TempDir m_archives;
    test::TempDir m_parent;
    ImportSources m_unwritten;
};

TEST_F(ArchiveUnpackerTest, WritesSafeEntriesAndSkipsHostileOnes)
{
    const QString zip = archivePath(u"Set.zip"_s);
    // These entries must not be written: traversal, absolute or drive paths, paths eight folders
    // deep, entries over 1 MiB, folder-only entries and both link entries. Backslashes, '.' and
    // inner '..' that stay inside the folder are resolved instead.
    test::writeZip(zip,
                   {
                       { u"good.cho"_s, song("Good") },
                       { u"Live/Acoustic/deep.cho"_s, song("Deep") },
                       { u"windows\\style.cho"_s, song("Windows") },
                       { u"a/./b/../kept.cho"_s, song("Kept") },
                       { u"1/2/3/4/5/6/7/eight.cho"_s, song("Eight") },
                       { u"folder/"_s, {} },
                       { u"../evil.cho"_s, song("Evil") },
                       { u"a/../../evil2.cho"_s, song("Evil") },
                       { u"..\\evil3.cho"_s, song("Evil") },
                       { u"/absolute.cho"_s, song("Evil") },
                       { u"C:/drive.cho"_s, song("Evil") },
                       { u"1/2/3/4/5/6/7/8/nine.cho"_s, song("Nine") },
                       { u"big.cho"_s, QByteArray(2 * 1024 * 1024, 'x') },
                       { u"link.cho"_s, "/etc/passwd", false, true },
                       { u"maclink.cho"_s, "/etc/passwd", false, true, 19 },
                       { u"exact.cho"_s, QByteArray(1024 * 1024, 'y') },
                   });

    const QString folder = unpack({ zip });

    // Files land under a folder named after the archive, here Set. a/./b/../kept.cho resolves to
    // a/kept.cho and the backslash becomes a folder. An entry of exactly 1 MiB is still written,
    // while the 2 MiB one is not.
    EXPECT_THAT(test::filesBelow(folder),
                ElementsAre(u"Set/1/2/3/4/5/6/7/eight.cho"_s, u"Set/Live/Acoustic/deep.cho"_s,
                            u"Set/a/kept.cho"_s, u"Set/exact.cho"_s, u"Set/good.cho"_s,
                            u"Set/windows/style.cho"_s));
    EXPECT_EQ(test::readAll(folder + u"/Set/good.cho"_s), song("Good"));
    EXPECT_EQ(QFileInfo(folder + u"/Set/exact.cho"_s).size(), 1024 * 1024);
}

TEST_F(ArchiveUnpackerTest, EntryWhoseHeaderUnderstatesItsSizeIsNotWritten)
{
    // The understated size is checked for both deflated and stored entries.
    for (const bool stored : { false, true }) {
        const QString zip = archivePath(stored ? u"stored.zip"_s : u"deflated.zip"_s);
        test::writeZip(zip,
                       { { u"liar.cho"_s, QByteArray(2 * 1024 * 1024, 'z'), stored },
                         { u"honest.cho"_s, song("Honest") } });
        // The header now claims 100 bytes for a 2 MiB entry. The entry must be refused from what
        // it really yields, while the honest entry beside it is still written.
        test::patchDeclaredSize(zip, u"liar.cho"_s, 100);

        const QString folder = unpack({ zip });

        // Each round's files go under that archive's own base name.
        const QString sub = QFileInfo(zip).completeBaseName();
        EXPECT_THAT(test::filesBelow(folder), ElementsAre(sub + u"/honest.cho"_s));
        // Removed so the next round's unpack again finds the parent holding only its own folder.
        QDir(folder).removeRecursively();
    }
}

TEST_F(ArchiveUnpackerTest, StopsOnceTheArchiveHasWrittenAHundredMebibytes)
{
    // Headers that claim 100 bytes each get past the declared total; the bytes that really
    // come out are counted.
    QList<test::ZipEntry> entries;
    // 101 entries of 1 MiB each, e000 to e100, followed by one small entry.
    for (int i = 0; i <= 100; ++i)
        entries.append({ u"e%1.cho"_s.arg(i, 3, 10, QChar(u'0')), QByteArray(1024 * 1024, 'w') });
    entries.append({ u"after.cho"_s, song("After") });
    const QString zip = archivePath(u"bomb.zip"_s);
    test::writeZip(zip, entries);
    for (int i = 0; i <= 100; ++i)
        test::patchDeclaredSize(zip, u"e%1.cho"_s.arg(i, 3, 10, QChar(u'0')), 100);

    const QString folder = unpack({ zip });

    const QStringList files = test::filesBelow(folder);
    // Exactly 100 MiB is written, e000 through e099. Unpacking stops before e100, and after.cho is
    // not written either.
    ASSERT_EQ(files.size(), 100);
    EXPECT_EQ(files.first(), u"bomb/e000.cho"_s);
    EXPECT_EQ(files.last(), u"bomb/e099.cho"_s);
    QDir(folder).removeRecursively();
}

TEST_F(ArchiveUnpackerTest, EntryCutShortByAFullDiskIsNotLeftBehind)
{
    // The process file size limit forces a real short write; systems without one skip the test.
    if (!test::FileSizeLimit::isSupported())
        GTEST_SKIP() << "no file size limit on this system";
    const QString zip = archivePath(u"Set.zip"_s);
    test::writeZip(zip,
                   { { u"large.cho"_s, QByteArray(8000, 'l') }, { u"small.cho"_s, song("S") } });

    QString folder;
    {
        // The 4096-byte limit holds only inside this block, so it is lifted before the results are
        // checked. The 8000-byte entry fails part way, while the small one fits.
        const test::FileSizeLimit limit(4096);
        folder = unpack({ zip });
    }

    // The partly written large.cho is not left in the folder.
    EXPECT_THAT(test::filesBelow(folder), ElementsAre(u"Set/small.cho"_s));
    // The system's own reason, not a bare short count.
    EXPECT_THAT(unwritten(),
                ElementsAre(u"Set/large.cho: could not be unpacked: File too large"_s));
}

TEST_F(ArchiveUnpackerTest, EveryEntryThatCannotBeWrittenIsListedWithItsReason)
{
    const QString zip = archivePath(u"Set.zip"_s);
    test::writeZip(zip,
                   { { u"a.cho"_s, song("A") },
                     { u"Live/b.cho"_s, song("B") },
                     { u"../evil.cho"_s, song("Evil") }, // skipped quietly, as always
                     { u"c.cho"_s, song("C") } });
    // The disk fills up after the first file.
    int room = 1;
    // room starts at 1 and is decremented after the comparison, so only the first call writes.
    // Every later call reports a full disk without touching the file system.
    const QString folder = unpack({ zip }, [&](const QString &path, const QByteArray &bytes) {
        return room-- > 0 ? writeEntryFile(path, bytes)
                          : std::optional(u"No space left on device"_s);
    });
    // The traversal entry is not among the failures, so only b.cho and c.cho are reported.
    EXPECT_THAT(test::filesBelow(folder), ElementsAre(u"Set/a.cho"_s));
    EXPECT_THAT(unwritten(),
                ElementsAre(u"Set/Live/b.cho: could not be unpacked: No space left on device"_s,
                            u"Set/c.cho: could not be unpacked: No space left on device"_s));
}

TEST_F(ArchiveUnpackerTest, SkipsWholeArchivesThatAreBrokenOrOverTheLimits)
{
    const QString good = archivePath(u"good.zip"_s);
    test::writeZip(good, { { u"song.cho"_s, song("Song") } });

    // 60 MiB of stored bytes: too large to open at all, whatever is inside.
    const QString huge = archivePath(u"huge.zip"_s);
    test::writeZip(huge,
                   { { u"filler.bin"_s, QByteArray(60 * 1024 * 1024, 'f'), true },
                     { u"inside.cho"_s, song("Inside") } });

    const QString truncated = archivePath(u"truncated.zip"_s);
    QByteArray bytes = test::readAll(good);
    // Chopping the last third of a valid zip removes the central directory at its end, so it can
    // no longer be read as an archive.
    bytes.chop(bytes.size() / 3);
    test::TempDir scratch;
    // The broken bytes are written through the scratch folder's helper and then copied into the
    // archives folder.
    QFile::copy(scratch.write(u"t.zip"_s, bytes), truncated);

    const QString notZip = archivePath(u"not-a-zip.zip"_s);
    QFile::copy(scratch.write(u"n.zip"_s, "hello, not an archive"), notZip);

    QList<test::ZipEntry> many;
    // 5001 entries, s0 to s5000, which is more than an archive may hold.
    for (int i = 0; i <= 5000; ++i)
        many.append({ u"s%1.cho"_s.arg(i), "x" });
    const QString tooMany = archivePath(u"many.zip"_s);
    test::writeZip(tooMany, many);

    QList<test::ZipEntry> heavy;
    // 101 entries with honest 1 MiB headers declare more than 100 MiB in total. This archive is
    // refused whole, unlike the understated one above, where the first 100 entries were written.
    for (int i = 0; i < 101; ++i)
        heavy.append({ u"h%1.cho"_s.arg(i), QByteArray(1024 * 1024, 'h') });
    const QString tooHeavy = archivePath(u"heavy.zip"_s);
    test::writeZip(tooHeavy, heavy);

    // The complete base name of ...zip is .., which cannot be a folder name, so the expected
    // output uses the folder name archive instead.
    const QString dots = archivePath(u"...zip"_s);
    test::writeZip(dots, { { u"dots.cho"_s, song("Dots") } });

    // Bad archives come before and after the good ones, and one path does not exist. Each bad one
    // is skipped on its own without stopping the rest.
    const QString folder = unpack(
        { huge, truncated, notZip, tooMany, tooHeavy, archivePath(u"missing.zip"_s), good, dots });

    EXPECT_THAT(test::filesBelow(folder), ElementsAre(u"archive/dots.cho"_s, u"good/song.cho"_s));
}

TEST_F(ArchiveUnpackerTest, NoArchivesGiveAnEmptyFolder)
{
    // Even with no archives, the folder is made and returned.
    const QString folder = unpack({});
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_THAT(test::filesBelow(folder), IsEmpty());
}

TEST(ArchiveUnpackerFailureTest, FolderThatCannotBeMadeThrows)
{
    test::TempDir dir;
    // A plain file stands where the parent folder should be, so making the unpacking folder inside
    // it fails.
    const QString file = dir.write(u"plain-file"_s, "x");
    EXPECT_THROW(unpackArchives({}, file), std::runtime_error);
}

} // namespace
} // namespace mirl
