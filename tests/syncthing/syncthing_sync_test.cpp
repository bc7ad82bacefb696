/*
 * Runs the application's sync engine over two real syncthing daemons. Each Computer has its own
 * library database and its own shared folder. The test alternates engine syncs with `carry`, which
 * waits until the daemons have made both folders equal. A song set list made on the laptop must
 * appear at rehearsal in the same order. Then a reordering travelling one way and a new song
 * travelling the other way must both arrive.
 */
#include "syncthing_pair.h"

#include "data/app_database.h"
#include "data/guid.h"
#include "data/library.h"
#include "sync/sync_engine.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace mirl {
namespace {

// One computer: the application's data folder with its library file, and the folder the
// synchronisation program keeps equal with the other computer's.
struct Computer
{
    Computer(const QString &dataFolder, QString sharedFolder, QString deviceName)
        : database(dataFolder + u"/library.sqlite"_s),
          shared(std::move(sharedFolder)),
          name(std::move(deviceName))
    { }

    // Each sync passes this computer's device guid and name along with its shared folder.
    SyncResult sync() { return SyncEngine::syncOnce(library, shared, device, name); }

    QStringList playlistTitles(std::int64_t playlistId)
    {
        QStringList titles;
        for (const SongRow &song : library.playlists.getPlaylistSongs(playlistId))
            titles.append(song.title);
        return titles;
    }

    // Returns the id of the first playlist with that name in name order, or none.
    std::optional<std::int64_t> playlistNamed(const QString &playlistName)
    {
        for (const Playlist &playlist : library.playlists.listPlaylists(PlaylistSort::name))
            if (playlist.name == playlistName)
                return playlist.id;
        return std::nullopt;
    }

    // The database is declared before `library`, so it is built first and the library can be made
    // on it.
    AppDatabase database;
    Library library { database };
    QString shared;
    QString name;
    // Each Computer gets a new guid, so the two sides always sync as distinct devices.
    QString device = newGuid();
};

TEST(SyncthingSync, ASongAndAReorderedSetListCrossBetweenTwoComputers)
{
    test::SyncthingPair pair;
    const QString started = pair.start(60s);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    test::TempDir data;
    ASSERT_TRUE(QDir().mkpath(data.filePath(u"laptop"_s)));
    ASSERT_TRUE(QDir().mkpath(data.filePath(u"rehearsal"_s)));
    Computer laptop(data.filePath(u"laptop"_s), pair.folder(0), u"Laptop"_s);
    Computer rehearsal(data.filePath(u"rehearsal"_s), pair.folder(1), u"Rehearsal"_s);
    // Returns whether the folders became equal, so the callers' ASSERT stops the test on a
    // timeout.
    const auto carry = [&pair](int from) {
        const QString equal = pair.waitUntilEqual(from, 90s);
        EXPECT_TRUE(equal.isEmpty()) << equal.toStdString();
        return equal.isEmpty();
    };

    // Added on the laptop: two songs and a set list.
    const std::int64_t harbour
        = laptop.library.songs.upsertFromChordPro(u"{title: Harbour}\n[G]Lamps [C]low"_s);
    const std::int64_t morning
        = laptop.library.songs.upsertFromChordPro(u"{title: Morning}\n[D]Sun [A]up"_s);
    const std::int64_t friday = laptop.library.playlists.createPlaylist(u"Friday"_s);
    laptop.library.playlists.replacePlaylistContents(friday, { harbour, morning });
    ASSERT_TRUE(laptop.sync().ok());
    ASSERT_TRUE(carry(0));

    const SyncResult arrived = rehearsal.sync();
    ASSERT_TRUE(arrived.ok()) << arrived.error.toStdString();
    EXPECT_EQ(arrived.devices, 2);
    const std::optional<std::int64_t> there = rehearsal.playlistNamed(u"Friday"_s);
    ASSERT_TRUE(there);
    EXPECT_EQ(rehearsal.playlistTitles(*there), (QStringList { u"Harbour"_s, u"Morning"_s }));
    // The first song of the set list is Harbour. Its guid and text must match the laptop's, which
    // shows the song itself crossed over and not only its title.
    const SongRow harbourThere
        = rehearsal.library.songs
              .getById(rehearsal.library.playlists.getPlaylistSongs(*there).front().id)
              .value();
    EXPECT_EQ(harbourThere.guid, laptop.library.songs.getById(harbour)->guid);
    EXPECT_EQ(harbourThere.chordpro, laptop.library.songs.getById(harbour)->chordpro);

    // Reordered on the laptop; a song added at rehearsal goes the other way.
    laptop.library.playlists.replacePlaylistContents(friday, { morning, harbour });
    ASSERT_TRUE(laptop.sync().ok());
    rehearsal.library.songs.upsertFromChordPro(u"{title: Encore}\n[E]One [B]more"_s);
    ASSERT_TRUE(rehearsal.sync().ok());
    // Both computers wrote changes, so the folders are carried in both directions.
    ASSERT_TRUE(carry(0));
    ASSERT_TRUE(carry(1));

    // Rehearsal syncs again to apply the laptop's reordering, and the laptop syncs to take in
    // Encore.
    ASSERT_TRUE(rehearsal.sync().ok());
    EXPECT_EQ(rehearsal.playlistTitles(*there), (QStringList { u"Morning"_s, u"Harbour"_s }));
    ASSERT_TRUE(laptop.sync().ok());
    QStringList laptopTitles;
    for (const SongListItem &song : laptop.library.songs.listSongs(SongSort::title))
        laptopTitles.append(song.title);
    // Listing by title puts Encore first, which shows the song added at rehearsal reached the
    // laptop.
    EXPECT_EQ(laptopTitles, (QStringList { u"Encore"_s, u"Harbour"_s, u"Morning"_s }));
}

} // namespace
} // namespace mirl
