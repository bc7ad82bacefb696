/*
 * Tests ShareService, which uses an ExportService to write songs or playlists into a fresh folder
 * under a given temporary directory, one folder per share. readArchive opens a produced ZIP again
 * with libzip and returns each entry's name, Unix mode, time and bytes. With permissionsOf, which
 * reads a path's permission bits from disk, tests compare the archive against the stage folder it
 * was built from. The fixture creates that temporary directory in SetUp. The library fixture it
 * derives from supplies songs, playlists, dir, addSong and song.
 */
#include "data/library_fixture.h"
#include "exchange/export_service.h"
#include "exchange/qt_test_printers.h"
#include "exchange/share_service.h"
#include "support/file_size_limit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// One entry of an archive as libzip reads it back.
struct ArchiveEntry
{
    QString name;
    // The upper 16 bits of the external attributes: file-type bits plus permission bits.
    quint32 mode = 0; // Unix mode from the external attributes
    qint64 mtime = 0;
    QByteArray bytes;
};

QList<ArchiveEntry> readArchive(const QString &path)
{
    int error = 0;
    const QByteArray native = QFile::encodeName(path);
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(native.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error), &zip_discard);
    EXPECT_TRUE(archive) << "libzip cannot open " << path.toStdString() << ": error " << error;
    QList<ArchiveEntry> entries;
    // After the failed expectation, an empty list lets the calling test go on and report its own
    // mismatches.
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive.get(), i, 0, &stat);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes);
        // Every entry must be marked as made on Unix, otherwise its mode bits would not be Unix
        // modes.
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        ArchiveEntry entry {
            QString::fromUtf8(stat.name), attributes >> 16, static_cast<qint64>(stat.mtime), {}
        };
        // Zero-size entries, such as folders, keep an empty buffer and are never opened.
        entry.bytes.resize(static_cast<qsizetype>(stat.size));
        if (stat.size > 0) {
            zip_file_t *file = zip_fopen_index(archive.get(), i, 0);
            EXPECT_EQ(zip_fread(file, entry.bytes.data(), stat.size),
                      static_cast<zip_int64_t>(stat.size));
            zip_fclose(file);
        }
        entries << entry;
    }
    return entries;
}

quint32 permissionsOf(const QString &path)
{
    // Masking with perms::mask keeps only the permission bits, the same bits the tests take from
    // entry.mode with 07777.
    return static_cast<quint32>(
        std::filesystem::status(std::filesystem::path(path.toStdU16String())).permissions()
        & std::filesystem::perms::mask);
}

class ShareServiceTest : public test::LibraryTest
{
protected:
    QString temporary() const { return dir.filePath(u"tmp"_s); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(temporary())); }

    // exporter is declared before sharer, so it is already constructed when sharer is initialized
    // from it.
    ExportService exporter { songs, playlists };
    ShareService sharer { exporter };
};

TEST_F(ShareServiceTest, SongFilesAreWrittenIntoANewFolderAndListedByPath)
{
    const std::int64_t zebra = addSong(u"Zebra"_s);
    const std::int64_t alpha = addSong(u"alpha"_s);
    const std::int64_t beta = addSong(u"Beta"_s);

    // Id 999 names no song and gives no file, so three files come back.
    const QStringList files = sharer.songFiles({ zebra, alpha, 999, beta }, temporary());
    ASSERT_EQ(files.size(), 3);
    const QFileInfo first(files.first());
    EXPECT_TRUE(first.absolutePath().startsWith(temporary() + u"/share-songs-"_s))
        << files.first().toStdString();
    QStringList names;
    for (const QString &file : files) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), first.absolutePath());
        names << QFileInfo(file).fileName();
    }
    // The expected order is code-unit order, in which capitals come before lower case ("Beta",
    // "Zebra", "alpha"). It is not the order of the ids.
    EXPECT_EQ(names,
              (QStringList { u"Beta.chordpro"_s, u"Zebra.chordpro"_s, u"alpha.chordpro"_s }));
    // The shared file holds the stored ChordPro text as UTF-8, byte for byte.
    EXPECT_EQ(test::readAll(files.last()), song(alpha).chordpro.toUtf8());

    // A second share gets a folder of its own.
    const QStringList again = sharer.songFiles({ alpha }, temporary());
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(QFileInfo(again.first()).absolutePath(), first.absolutePath());
}

TEST_F(ShareServiceTest, PlaylistsArchiveHoldsOneFolderPerPlaylistWithModesAndTimes)
{
    const std::int64_t one = addSong(u"One"_s, u"[G]first\n"_s);
    const std::int64_t two = addSong(u"Two/Three"_s, u"[C]second\n"_s);
    const std::int64_t morning = playlists.createPlaylist(u"Morning Set"_s);
    playlists.replacePlaylistContents(morning, { two, one });
    const std::int64_t evening = playlists.createPlaylist(u"Évening"_s);
    playlists.replacePlaylistContents(evening, { one });

    // Names pass through the safe-name rules: "My: sets" becomes "My sets" and "Two/Three" becomes
    // "Two Three".
    const QString archive
        = sharer.playlistsArchive({ morning, evening }, u"My: sets"_s, temporary());

    const QFileInfo info(archive);
    EXPECT_EQ(info.fileName(), u"My sets.zip"_s);
    EXPECT_TRUE(info.absolutePath().startsWith(temporary() + u"/share-playlists-"_s));
    // The archive was built from the stage folder next to it, so each entry can be checked against
    // its file there.
    const QDir stage(info.absolutePath() + u"/stage"_s);

    const QList<ArchiveEntry> entries = readArchive(archive);
    QStringList names;
    for (const ArchiveEntry &entry : entries)
        names << entry.name;
    // Each playlist gives its folder entry, its songs numbered in playlist order (Two before One),
    // then playlist.json.
    EXPECT_EQ(
        names,
        (QStringList { u"Morning Set/"_s, u"Morning Set/01 Two Three.chordpro"_s,
                       u"Morning Set/02 One.chordpro"_s, u"Morning Set/playlist.json"_s,
                       u"Évening/"_s, u"Évening/01 One.chordpro"_s, u"Évening/playlist.json"_s }));

    for (const ArchiveEntry &entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        const QString onDisk = stage.filePath(entry.name);
        const QFileInfo file(onDisk);
        const bool isFolder = entry.name.endsWith(u'/');
        // 0170000 selects the file-type bits: 0040000 is a directory and 0100000 a regular file.
        EXPECT_EQ(entry.mode & 0170000u, isFolder ? 0040000u : 0100000u);
        EXPECT_EQ(entry.mode & 07777u, permissionsOf(onDisk));
        // ZIP keeps times to two seconds.
        EXPECT_LE(std::abs(entry.mtime - file.lastModified().toSecsSinceEpoch()), 2);
        if (!isFolder) {
            EXPECT_EQ(entry.bytes, test::readAll(onDisk));
        }
    }
    // Entry 1 is "Morning Set/01 Two Three.chordpro", the first song of that playlist.
    EXPECT_EQ(entries.at(1).bytes, song(two).chordpro.toUtf8());
}

TEST_F(ShareServiceTest, NothingLeftToShareStillGivesAValidArchive)
{
    // An unknown playlist id and an empty archive name still give an archive named "untitled.zip",
    // with no entries.
    const QString archive = sharer.playlistsArchive({ 12345 }, u""_s, temporary());
    EXPECT_EQ(QFileInfo(archive).fileName(), u"untitled.zip"_s);
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_TRUE(readArchive(archive).isEmpty());
}

TEST_F(ShareServiceTest, FilesThatCannotBeWrittenMakeTheShareFail)
{
    if (!test::FileSizeLimit::isSupported())
        GTEST_SKIP() << "no file size limit on this system";
    const std::int64_t small = addSong(u"Small"_s);
    const std::int64_t large = addSong(u"Large"_s, QString(100'000, u'x'));
    const std::int64_t playlist = playlists.createPlaylist(u"Set"_s);
    playlists.replacePlaylistContents(playlist, { small, large });

    // While the limit object lives, no file may grow past 64 KiB. The 100000-character Large song
    // exceeds this and Small does not.
    const test::FileSizeLimit limit(64 * 1024);
    // Both kinds of share run under the same limit, and each must throw an ExportError whose
    // message names the failing song as "Large: ".
    for (const auto &share : std::initializer_list<std::function<void()>> {
             [&] {
                 sharer.songFiles({ small, large }, temporary());
             },
             [&] { sharer.playlistsArchive({ playlist }, u"Set"_s, temporary()); } }) {
        try {
            share();
            ADD_FAILURE() << "an incomplete share passed for a complete one";
        } catch (const ExportError &error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("Large: "));
        }
    }
    // Nothing half-made is left behind.
    EXPECT_TRUE(QDir(temporary()).isEmpty());
}

TEST_F(ShareServiceTest, TemporaryDirectoryThatCannotBeUsedIsAnError)
{
    // A plain file stands where the temporary directory should be. Both calls must throw, even
    // with nothing to share.
    dir.write(u"file"_s, "in the way");
    EXPECT_THROW(sharer.songFiles({}, dir.filePath(u"file"_s)), ExportError);
    EXPECT_THROW(sharer.playlistsArchive({}, u"x"_s, dir.filePath(u"file"_s)), ExportError);
}

} // namespace
} // namespace mirl
