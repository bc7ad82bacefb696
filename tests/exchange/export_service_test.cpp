/*
 * Tests ExportService on a library fixture. exportSongs writes one file per song into a folder it
 * creates. exportPlaylists writes one folder per playlist, holding numbered song files and a
 * playlist.json manifest. Names come from titles made safe, and clashes that differ only by case
 * get a number. The result counts exported songs and lists skipped and failed items, and one
 * failure does not stop the rest. Folder listings are sorted by code unit so the expected names
 * are stable.
 */
#include "data/library_fixture.h"
#include "exchange/export_service.h"
#include "exchange/playlist_manifest.h"
#include "exchange/qt_test_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class ExportServiceTest : public test::LibraryTest
{
protected:
    // Paths inside the fixture's temporary folder, with out as the default target.
    QString target(const QString &relative = u"out"_s) const { return dir.filePath(relative); }

    static QStringList entries(const QString &folder)
    {
        QStringList names
            = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        std::sort(names.begin(), names.end()); // code-unit order, whatever the locale
        return names;
    }

    static QString readText(const QString &path) { return QString::fromUtf8(test::readAll(path)); }

    std::int64_t addPlaylist(const QString &name, const QList<std::int64_t> &songIds)
    {
        const std::int64_t id = playlists.createPlaylist(name);
        playlists.replacePlaylistContents(id, songIds);
        return id;
    }

    // Built after the base fixture, whose songs and playlists repositories it takes.
    ExportService exporter { songs, playlists };
};

TEST_F(ExportServiceTest, SongFilesAreNamedAfterTitlesAndHoldTheStoredSource)
{
    // Titles that test the naming rules: a duplicate differing only by case, one with no usable
    // characters, reserved device names with and without an extension, and non-Latin text.
    const QList<std::int64_t> ids {
        addSong(u"Amazing Grace"_s, u"[G]Amazing grace, how [C]sweet\n"_s),
        addSong(u"amazing grace"_s),
        addSong(u"???"_s),
        addSong(u"con"_s),
        addSong(u"Con.txt"_s),
        addSong(u"Ελπίδα · Ça va"_s),
    };
    const ExportResult result = exporter.exportSongs(ids, target(u"a/b/out"_s));

    // The fields in order are the exported count, skipped and failed.
    EXPECT_EQ(result, (ExportResult { 6, {}, {} }));
    EXPECT_EQ(entries(target(u"a/b/out"_s)),
              (QStringList { u"Amazing Grace.chordpro"_s, u"_Con.txt.chordpro"_s,
                             u"_con.chordpro"_s, u"amazing grace (2).chordpro"_s,
                             u"untitled.chordpro"_s, u"Ελπίδα · Ça va.chordpro"_s }));
    // The source exactly as stored, identity line included, as UTF-8.
    EXPECT_EQ(test::readAll(target(u"a/b/out/Amazing Grace.chordpro"_s)),
              song(ids[0]).chordpro.toUtf8());
    // The exported source begins with the identity line, exactly as stored.
    EXPECT_TRUE(readText(target(u"a/b/out/Amazing Grace.chordpro"_s)).startsWith(u"{x_guid: "_s));
    EXPECT_EQ(readText(target(u"a/b/out/Ελπίδα · Ça va.chordpro"_s)), song(ids[5]).chordpro);
}

TEST_F(ExportServiceTest, MissingSongsAreSkippedAndExistingFilesReplaced)
{
    const std::int64_t kept = addSong(u"Kept"_s, u"new words\n"_s);
    const std::int64_t gone = addSong(u"Gone"_s);
    songs.deleteMany({ gone });
    // The old content is longer than the new one, so a file rewritten in place without truncation
    // would keep its old tail.
    dir.write(u"out/Kept.chordpro"_s, "old words that were much longer than the new ones\n");
    dir.write(u"out/Other.txt"_s, "left alone");

    const ExportResult result = exporter.exportSongs({ gone, kept }, target());

    EXPECT_EQ(result.exported, 1);
    // A deleted song is named by its id in skipped and does not count as exported.
    EXPECT_EQ(result.skipped, QStringList { u"song %1 no longer exists"_s.arg(gone) });
    EXPECT_TRUE(result.failed.isEmpty());
    // Unrelated files in the target are left alone.
    EXPECT_EQ(entries(target()), (QStringList { u"Kept.chordpro"_s, u"Other.txt"_s }));
    EXPECT_EQ(readText(target(u"out/Kept.chordpro"_s)), song(kept).chordpro);
}

TEST_F(ExportServiceTest, AFileThatCannotBeWrittenIsReportedAndTheRestGoOn)
{
    const std::int64_t blocked = addSong(u"Blocked"_s);
    const std::int64_t fine = addSong(u"Fine"_s);
    // A folder where the file should go: it cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(target(u"out/Blocked.chordpro"_s)));

    const ExportResult result = exporter.exportSongs({ blocked, fine }, target());

    EXPECT_EQ(result.exported, 1);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed.first().startsWith(u"Blocked: "_s))
        << result.failed.first().toStdString();
    // "Blocked: " is 9 characters, so the message must carry a reason after it.
    EXPECT_GT(result.failed.first().size(), 9);
    EXPECT_TRUE(QFileInfo(target(u"out/Fine.chordpro"_s)).isFile());
    // The name stays taken: a second song of that title would have been "Blocked (2)".
    EXPECT_TRUE(QFileInfo(target(u"out/Blocked.chordpro"_s)).isDir());
}

TEST_F(ExportServiceTest, TargetFolderThatCannotBeMadeIsAnError)
{
    dir.write(u"file"_s, "in the way");
    const std::int64_t id = addSong(u"Song"_s);
    // The target folder is checked first, so exportPlaylists fails the same way even with no
    // playlists to write.
    EXPECT_THROW(exporter.exportSongs({ id }, target(u"file/out"_s)), ExportError);
    EXPECT_THROW(exporter.exportPlaylists({}, target(u"file"_s)), ExportError);
}

TEST_F(ExportServiceTest, PlaylistFolderHoldsNumberedFilesInPlaylistOrderAndAManifest)
{
    QList<std::int64_t> ids;
    for (int i = 1; i <= 12; ++i)
        ids << addSong(u"Song %1"_s.arg(i));
    // Reversed so that playlist order, not insertion order, decides the numbers: position 01 is
    // Song 12.
    std::reverse(ids.begin(), ids.end());
    const std::int64_t playlist = addPlaylist(u"Sunday: Set"_s, ids);
    playlists.setColor(playlist, u"teal"_s);
    playlists.setTags(playlist, { u"Live"_s, u"acoustic"_s });

    const ExportResult result = exporter.exportPlaylists({ playlist }, target());

    EXPECT_EQ(result, (ExportResult { 12, {}, {} }));
    // The folder name drops the colon of Sunday: Set.
    EXPECT_EQ(entries(target()), QStringList { u"Sunday Set"_s });
    const QStringList files = entries(target(u"out/Sunday Set"_s));
    // 12 song files plus the manifest.
    ASSERT_EQ(files.size(), 13);
    EXPECT_EQ(files.first(), u"01 Song 12.chordpro"_s);
    EXPECT_EQ(files.at(11), u"12 Song 1.chordpro"_s);
    EXPECT_EQ(files.last(), u"playlist.json"_s);
    EXPECT_EQ(readText(target(u"out/Sunday Set/01 Song 12.chordpro"_s)), song(ids[0]).chordpro);

    const auto manifest
        = PlaylistManifest::tryParse(readText(target(u"out/Sunday Set/playlist.json"_s)));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->name(), u"Sunday: Set"_s);
    EXPECT_EQ(manifest->guid(), playlists.getPlaylist(playlist)->guid);
    EXPECT_EQ(manifest->color(), u"teal"_s);
    // The tags come back as acoustic then Live, not in the order they were set.
    EXPECT_EQ(manifest->tags(), (QStringList { u"acoustic"_s, u"Live"_s }));
}

TEST_F(ExportServiceTest, PositionWidthFollowsTheSongCount)
{
    QList<std::int64_t> ids;
    for (int i = 1; i <= 150; ++i)
        ids << addSong(u"S%1"_s.arg(i));
    // Nine, 150 and zero songs: positions take two digits at least, and three once the count needs
    // them.
    const std::int64_t nine = addPlaylist(u"Nine"_s, ids.mid(0, 9));
    const std::int64_t many = addPlaylist(u"Many"_s, ids);
    const std::int64_t none = addPlaylist(u"None"_s, {});

    const ExportResult result = exporter.exportPlaylists({ nine, many, none }, target());

    // 159 counts the songs written, 9 + 150 + 0.
    EXPECT_EQ(result.exported, 159);
    const QStringList nineFiles = entries(target(u"out/Nine"_s));
    EXPECT_EQ(nineFiles.first(), u"01 S1.chordpro"_s);
    EXPECT_EQ(nineFiles.at(8), u"09 S9.chordpro"_s);
    const QStringList manyFiles = entries(target(u"out/Many"_s));
    EXPECT_EQ(manyFiles.first(), u"001 S1.chordpro"_s);
    EXPECT_EQ(manyFiles.at(149), u"150 S150.chordpro"_s);
    // An empty playlist still travels as a folder with its manifest.
    EXPECT_EQ(entries(target(u"out/None"_s)), QStringList { u"playlist.json"_s });
    const auto manifest = PlaylistManifest::tryParse(readText(target(u"out/None/playlist.json"_s)));
    ASSERT_TRUE(manifest);
    EXPECT_FALSE(manifest->color());
    EXPECT_TRUE(manifest->tags().isEmpty());
}

TEST_F(ExportServiceTest, PlaylistsWithTheSameFolderNameKeepFoldersOfTheirOwn)
{
    const std::int64_t a = addSong(u"A"_s);
    const std::int64_t b = addSong(u"B"_s);
    const std::int64_t first = addPlaylist(u"Sunday"_s, { a });
    // sunday? loses its question mark and then clashes with Sunday ignoring case, so it gets the
    // folder sunday (2). Its manifest keeps the full name.
    const std::int64_t second = addPlaylist(u"sunday?"_s, { b });
    // A deleted playlist in the middle of the list is skipped and reported by id.
    const std::int64_t gone = addPlaylist(u"Gone"_s, {});
    playlists.deletePlaylists({ gone });

    const ExportResult result = exporter.exportPlaylists({ first, gone, second }, target());

    EXPECT_EQ(result.exported, 2);
    EXPECT_EQ(result.skipped, QStringList { u"playlist %1 no longer exists"_s.arg(gone) });
    EXPECT_EQ(entries(target()), (QStringList { u"Sunday"_s, u"sunday (2)"_s }));
    EXPECT_EQ(entries(target(u"out/Sunday"_s)),
              (QStringList { u"01 A.chordpro"_s, u"playlist.json"_s }));
    const auto manifest
        = PlaylistManifest::tryParse(readText(target(u"out/sunday (2)/playlist.json"_s)));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->name(), u"sunday?"_s);
}

TEST_F(ExportServiceTest, PlaylistFolderThatCannotBeMadeIsReportedAndTheRestGoOn)
{
    const std::int64_t song = addSong(u"Song"_s);
    const std::int64_t blocked = addPlaylist(u"Blocked"_s, { song });
    const std::int64_t fine = addPlaylist(u"Fine"_s, { song });
    // A file named like the playlist's folder blocks that folder only.
    dir.write(u"out/Blocked"_s, "a file in the way");

    const ExportResult result = exporter.exportPlaylists({ blocked, fine }, target());

    // Only Fine's one song counts as exported.
    EXPECT_EQ(result.exported, 1);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed.first().startsWith(u"Blocked: "_s))
        << result.failed.first().toStdString();
    EXPECT_EQ(entries(target(u"out/Fine"_s)),
              (QStringList { u"01 Song.chordpro"_s, u"playlist.json"_s }));
}

TEST_F(ExportServiceTest, SafeNameIsTheSharedRule)
{
    // AC/DC? becomes AC DC: the slash turns into a space and the question mark is dropped.
    EXPECT_EQ(ExportService::safeName(u"AC/DC?"_s), u"AC DC"_s);
}

} // namespace
} // namespace mirl
