/*
 * Exports playlists from one library into a share archive, then takes that archive into a second
 * library. The import runs unpackArchives, walkFolder, importSources, planPlaylists and
 * populatePlaylists in turn. Both libraries are read into PlaylistView values and compared as a
 * whole. A second test imports a folder in the older manifest form and checks that importing it
 * again leaves values set by hand on an entry untouched.
 */
#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/archive_unpacker.h"
#include "exchange/export_service.h"
#include "exchange/folder_scan.h"
#include "exchange/import_service.h"
#include "exchange/qt_test_printers.h"
#include "exchange/share_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// One library file with its repositories.
struct Library
{
    // Members are built in declaration order, so the database exists before the two repositories
    // that take it.
    explicit Library(const QString &file) : database(file), songs(database), playlists(database) { }

    AppDatabase database;
    SongsRepository songs;
    PlaylistsRepository playlists;
};

// What a playlist is to the user: name, identity, colour, tags and its songs in order.
struct PlaylistView
{
    QString name;
    QString guid;
    std::optional<QString> color;
    QStringList tags;
    QStringList songTitles;
    QStringList songSources;
    QList<EntryStage> stages;

    // Equality covers every field, sources and stages included, although PrintTo shows only name,
    // guid, colour, tags and titles.
    friend bool operator==(const PlaylistView &, const PlaylistView &) = default;
};

void PrintTo(const PlaylistView &view, std::ostream *out)
{
    *out << view.name.toStdString() << " [" << view.guid.toStdString() << "] "
         << view.color.value_or(u"-"_s).toStdString() << " tags("
         << view.tags.join(u", "_s).toStdString() << ") songs("
         << view.songTitles.join(u", "_s).toStdString() << ')';
}

QList<PlaylistView> viewOf(Library &library)
{
    // Tags are fetched once for all playlists and looked up by id; a playlist without tags gets an
    // empty list.
    const QMap<std::int64_t, QStringList> tags = library.playlists.tagsByPlaylist();
    QList<PlaylistView> views;
    // Sorting by name gives both libraries the same playlist order whatever their ids.
    for (const Playlist &playlist : library.playlists.listPlaylists(PlaylistSort::name)) {
        PlaylistView view {
            playlist.name, playlist.guid, playlist.color, tags.value(playlist.id), {}, {}, {}
        };
        for (const PlaylistEntry &entry : library.playlists.listEntries(playlist.id))
            view.stages << EntryStage { entry.transposeOverride, entry.capoOverride, entry.notes };
        for (const SongRow &song : library.playlists.getPlaylistSongs(playlist.id)) {
            view.songTitles << song.title;
            // The stored source is compared too, so each imported source must equal the one in the
            // source library.
            view.songSources << song.chordpro;
        }
        views << view;
    }
    return views;
}

TEST(ExportRoundTrip, SharedPlaylistsComeBackAsTheyWereInAnotherLibrary)
{
    const test::TempDir dir;
    Library source(dir.filePath(u"source.sqlite"_s));
    auto addSong = [&](const QString &text) {
        // matchExisting is off, so each call is expected to add a song of its own.
        return source.songs.upsertFromChordPro(text, { .matchExisting = false });
    };
    const std::int64_t grace = addSong(
        u"{title: Amazing Grace}\n{artist: Traditional}\n{key: G}\n\n[Verse 1]\n"
        "A[G]mazing [G7]grace, how [C]sweet the [G]sound\n{c: Slowly}\n\n{soc}\n[D]Chorus "
        "line\n{eoc}\n"_s);
    // A non-Latin title that also holds a slash and a question mark.
    const std::int64_t song2
        = addSong(u"{title: Ελπίδα / Hope?}\n{tag: Greek}\n[Am]Καλη[E]μέρα\n"_s);
    // The source uses CRLF line endings, and it must come back identical.
    const std::int64_t song3 = addSong(u"{title: Third}\r\n[C] | [G] | (x2)\r\n"_s);
    // This title differs from the first only by case and has another artist; it must stay a
    // separate song.
    const std::int64_t song4 = addSong(u"{title: amazing grace}\n{artist: Other}\nWords only\n"_s);

    const std::int64_t sunday = source.playlists.createPlaylist(u"Sunday Morning"_s);
    // song2 is in both playlists.
    source.playlists.replacePlaylistContents(sunday, { song3, grace, song2, song4 });
    source.playlists.setColor(sunday, u"teal"_s);
    source.playlists.setTags(sunday, { u"Live"_s, u"acoustic"_s });
    // The set list's own keys, capos and notes travel with it.
    source.playlists.setEntryStage(sunday, grace, { 2, 1, u"start with the chorus"_s });
    source.playlists.setEntryStage(sunday, song4, { std::nullopt, std::nullopt, u"segue"_s });
    const std::int64_t evening = source.playlists.createPlaylist(u"Évening: Set"_s);
    source.playlists.replacePlaylistContents(evening, { song2 });
    // The second playlist gets an empty colour; whatever that is stored as must read back the same
    // after import.
    source.playlists.setColor(evening, u""_s);

    ExportService exporter(source.songs, source.playlists);
    ShareService sharer(exporter);
    const QString temporary = dir.filePath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkpath(temporary));
    // The archive is written into the temporary folder and later unpacked there too.
    const QString archive = sharer.playlistsArchive({ sunday, evening }, u"Sets"_s, temporary);

    // Another library, as on another device, takes the archive in.
    Library target(dir.filePath(u"target.sqlite"_s));
    const QString unpacked = unpackArchives({ archive }, temporary).folder;
    const FolderScan scan = walkFolder(unpacked);
    ImportService importer(target.database, target.songs);
    const QList<ImportResult> results = importer.importSources(scan.sources());
    // Five files: the four songs of Sunday Morning, plus song2 again in the evening playlist.
    ASSERT_EQ(results.size(), 5);
    for (const ImportResult &result : results)
        EXPECT_TRUE(result.isImported()) << result.displayName().toStdString();
    // planPlaylists pairs the scanned playlist folders with the import results; populatePlaylists
    // then builds those playlists in the target.
    importer.populatePlaylists(target.playlists, ImportService::planPlaylists(scan, results));

    const QList<PlaylistView> before = viewOf(source);
    const QList<PlaylistView> after = viewOf(target);
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(after, before);
    // Under the name sort, index 1 is Sunday Morning, with its songs in their original order.
    EXPECT_EQ(
        after.at(1).songTitles,
        (QStringList { u"Third"_s, u"Amazing Grace"_s, u"Ελπίδα / Hope?"_s, u"amazing grace"_s }));
    // Entry 1 of that playlist is Amazing Grace, with transpose 2, capo 1 and its note.
    EXPECT_EQ(after.at(1).stages.at(1), (EntryStage { 2, 1, u"start with the chorus"_s }));
    // A song in two playlists is one song in the other library too.
    EXPECT_EQ(target.songs.listSongs(SongSort::title).size(), 4);
}

TEST(ExportRoundTrip, AnOlderManifestStillImportsAndKeepsTheSetListsOwnValues)
{
    test::TempDir dir;
    const QString folder = dir.filePath(u"Old set"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Writes one file into the old set folder. The file is closed when the lambda returns, before
    // any import reads it.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // As the first version wrote it: no entries.
    write(u"playlist.json"_s,
          "{\n  \"format\": \"mirl-chords-playlist\",\n  \"version\": 1,\n"
          "  \"name\": \"Old set\",\n  \"guid\": \"abc\",\n  \"tags\": []\n}");
    write(u"1 One.chordpro"_s, "{title: One}\n[G]la\n");
    write(u"2 Two.chordpro"_s, "{title: Two}\n[C]la\n");

    Library library(dir.filePath(u"library.sqlite"_s));
    ImportService importer(library.database, library.songs);
    // One full import of the folder: scan it, import the songs, then plan and fill the playlists.
    // It runs twice below.
    const auto importFolder = [&] {
        const FolderScan scan = walkFolder(folder);
        const QList<ImportResult> results = importer.importSources(scan.sources());
        importer.populatePlaylists(library.playlists, ImportService::planPlaylists(scan, results));
    };
    importFolder();
    const QList<Playlist> playlists = library.playlists.listPlaylists(PlaylistSort::name);
    ASSERT_EQ(playlists.size(), 1);
    const std::int64_t id = playlists.first().id;
    const QList<PlaylistEntry> entries = library.playlists.listEntries(id);
    ASSERT_EQ(entries.size(), 2);
    // The entries follow the number prefixes of the file names, so One comes first.
    EXPECT_EQ(library.songs.getById(entries.at(0).songId)->title, u"One"_s);
    // With no entries in the manifest, no transpose and no notes are set.
    EXPECT_EQ(entries.at(0).transposeOverride, std::nullopt);
    EXPECT_EQ(entries.at(1).notes, std::nullopt);

    // The band sets a key here; taking the old folder in again does not wipe it.
    library.playlists.setEntryStage(id, entries.at(1).songId, { 3, std::nullopt, u"loud"_s });
    // The same folder again; the stage set by hand must come through unchanged.
    importFolder();
    EXPECT_EQ(library.playlists.getEntryStage(id, entries.at(1).songId),
              (EntryStage { 3, std::nullopt, u"loud"_s }));
}

} // namespace
} // namespace mirl
