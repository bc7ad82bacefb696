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

#include <optional>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// One library file with its repositories.
struct Library
{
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
    const QMap<std::int64_t, QStringList> tags = library.playlists.tagsByPlaylist();
    QList<PlaylistView> views;
    for (const Playlist &playlist : library.playlists.listPlaylists(PlaylistSort::name)) {
        PlaylistView view {
            playlist.name, playlist.guid, playlist.color, tags.value(playlist.id), {}, {}
        };
        for (const SongRow &song : library.playlists.getPlaylistSongs(playlist.id)) {
            view.songTitles << song.title;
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
        return source.songs.upsertFromChordPro(text, { .matchExisting = false });
    };
    const std::int64_t grace = addSong(
        u"{title: Amazing Grace}\n{artist: Traditional}\n{key: G}\n\n[Verse 1]\n"
        "A[G]mazing [G7]grace, how [C]sweet the [G]sound\n{c: Slowly}\n\n{soc}\n[D]Chorus "
        "line\n{eoc}\n"_s);
    const std::int64_t song2
        = addSong(u"{title: Ελπίδα / Hope?}\n{tag: Greek}\n[Am]Καλη[E]μέρα\n"_s);
    const std::int64_t song3 = addSong(u"{title: Third}\r\n[C] | [G] | (x2)\r\n"_s);
    const std::int64_t song4 = addSong(u"{title: amazing grace}\n{artist: Other}\nWords only\n"_s);

    const std::int64_t sunday = source.playlists.createPlaylist(u"Sunday Morning"_s);
    source.playlists.replacePlaylistContents(sunday, { song3, grace, song2, song4 });
    source.playlists.setColor(sunday, u"teal"_s);
    source.playlists.setTags(sunday, { u"Live"_s, u"acoustic"_s });
    const std::int64_t evening = source.playlists.createPlaylist(u"Évening: Set"_s);
    source.playlists.replacePlaylistContents(evening, { song2 });
    source.playlists.setColor(evening, u""_s);

    ExportService exporter(source.songs, source.playlists);
    ShareService sharer(exporter);
    const QString temporary = dir.filePath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkpath(temporary));
    const QString archive = sharer.playlistsArchive({ sunday, evening }, u"Sets"_s, temporary);

    // Another library, as on another device, takes the archive in.
    Library target(dir.filePath(u"target.sqlite"_s));
    const QString unpacked = unpackArchives({ archive }, temporary).folder;
    const FolderScan scan = walkFolder(unpacked);
    ImportService importer(target.database, target.songs);
    const QList<ImportResult> results = importer.importSources(scan.sources());
    ASSERT_EQ(results.size(), 5);
    for (const ImportResult &result : results)
        EXPECT_TRUE(result.isImported()) << result.displayName().toStdString();
    importer.populatePlaylists(target.playlists, ImportService::planPlaylists(scan, results));

    const QList<PlaylistView> before = viewOf(source);
    const QList<PlaylistView> after = viewOf(target);
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(after, before);
    EXPECT_EQ(
        after.at(1).songTitles,
        (QStringList { u"Third"_s, u"Amazing Grace"_s, u"Ελπίδα / Hope?"_s, u"amazing grace"_s }));
    // A song in two playlists is one song in the other library too.
    EXPECT_EQ(target.songs.listSongs(SongSort::title).size(), 4);
}

} // namespace
} // namespace mirl
