#include "syncthing_pair.h"

#include "data/app_database.h"
#include "data/guid.h"
#include "data/library.h"
#include "sync/sync_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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

    SyncResult sync() { return SyncEngine::syncOnce(library, shared, device, name); }

    QStringList playlistTitles(std::int64_t playlistId)
    {
        QStringList titles;
        for (const SongRow &song : library.playlists.getPlaylistSongs(playlistId))
            titles.append(song.title);
        return titles;
    }

    std::optional<std::int64_t> playlistNamed(const QString &playlistName)
    {
        for (const Playlist &playlist : library.playlists.listPlaylists(PlaylistSort::name))
            if (playlist.name == playlistName)
                return playlist.id;
        return std::nullopt;
    }

    AppDatabase database;
    Library library { database };
    QString shared;
    QString name;
    QString device = newGuid();
};

// Two computers, each with its own library, whose shared folders two sync daemons keep equal.
class SyncthingSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString started = pair.start(60s);
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        ASSERT_TRUE(QDir().mkpath(data.filePath(u"laptop"_s)));
        ASSERT_TRUE(QDir().mkpath(data.filePath(u"rehearsal"_s)));
        laptop.emplace(data.filePath(u"laptop"_s), pair.folder(0), u"Laptop"_s);
        rehearsal.emplace(data.filePath(u"rehearsal"_s), pair.folder(1), u"Rehearsal"_s);
    }

    // Waits until the daemons have carried what `from` wrote to the other folder.
    bool carry(int from)
    {
        const QString equal = pair.waitUntilEqual(from, 90s);
        EXPECT_TRUE(equal.isEmpty()) << equal.toStdString();
        return equal.isEmpty();
    }

    test::SyncthingPair pair;
    test::TempDir data;
    std::optional<Computer> laptop;
    std::optional<Computer> rehearsal;
};

TEST_F(SyncthingSync, ASongAndAReorderedSetListCrossBetweenTwoComputers)
{

    // Added on the laptop: two songs and a set list.
    const std::int64_t harbour
        = laptop->library.songs.upsertFromChordPro(u"{title: Harbour}\n[G]Lamps [C]low"_s);
    const std::int64_t morning
        = laptop->library.songs.upsertFromChordPro(u"{title: Morning}\n[D]Sun [A]up"_s);
    const std::int64_t friday = laptop->library.playlists.createPlaylist(u"Friday"_s);
    laptop->library.playlists.replacePlaylistContents(friday, { harbour, morning });
    ASSERT_TRUE(laptop->sync().ok());
    ASSERT_TRUE(carry(0));

    const SyncResult arrived = rehearsal->sync();
    ASSERT_TRUE(arrived.ok()) << arrived.error.toStdString();
    EXPECT_EQ(arrived.devices, 2);
    const std::optional<std::int64_t> there = rehearsal->playlistNamed(u"Friday"_s);
    ASSERT_TRUE(there);
    EXPECT_EQ(rehearsal->playlistTitles(*there), (QStringList { u"Harbour"_s, u"Morning"_s }));
    const SongRow harbourThere
        = rehearsal->library.songs
              .getById(rehearsal->library.playlists.getPlaylistSongs(*there).front().id)
              .value();
    EXPECT_EQ(harbourThere.guid, laptop->library.songs.getById(harbour)->guid);
    EXPECT_EQ(harbourThere.chordpro, laptop->library.songs.getById(harbour)->chordpro);

    // Reordered on the laptop; a song added at rehearsal goes the other way.
    laptop->library.playlists.replacePlaylistContents(friday, { morning, harbour });
    ASSERT_TRUE(laptop->sync().ok());
    rehearsal->library.songs.upsertFromChordPro(u"{title: Encore}\n[E]One [B]more"_s);
    ASSERT_TRUE(rehearsal->sync().ok());
    ASSERT_TRUE(carry(0));
    ASSERT_TRUE(carry(1));

    ASSERT_TRUE(rehearsal->sync().ok());
    EXPECT_EQ(rehearsal->playlistTitles(*there), (QStringList { u"Morning"_s, u"Harbour"_s }));
    ASSERT_TRUE(laptop->sync().ok());
    QStringList laptopTitles;
    for (const SongListItem &song : laptop->library.songs.listSongs(SongSort::title))
        laptopTitles.append(song.title);
    EXPECT_EQ(laptopTitles, (QStringList { u"Encore"_s, u"Harbour"_s, u"Morning"_s }));
}

TEST_F(SyncthingSync, ADeviceFileTurnedIntoALinkChangesNothingOutsideTheFolder)
{
    const QString precious = data.write(u"user-file.txt"_s, "precious\n");

    laptop->library.songs.upsertFromChordPro(u"{title: Harbour}\n[G]Lamps [C]low"_s);
    ASSERT_TRUE(laptop->sync().ok());
    ASSERT_TRUE(rehearsal->sync().ok());
    ASSERT_TRUE(carry(0));
    ASSERT_TRUE(carry(1));

    // On the rehearsal side the device file becomes a link to a user's file; the sync program
    // carries the link to the laptop as it is.
    const QString deviceFile
        = SyncEngine::syncRoot(pair.folder(1)) + u'/' + rehearsal->device + u"/device.mirlsync"_s;
    ASSERT_TRUE(QFile::remove(deviceFile));
    ASSERT_TRUE(QFile::link(precious, deviceFile));
    ASSERT_TRUE(carry(1));

    for (int round = 0; round < 2; ++round) {
        rehearsal->library.songs.upsertFromChordPro(
            u"{title: Encore %1}\n[E]One [B]more"_s.arg(round));
        ASSERT_TRUE(laptop->sync().ok());
        ASSERT_TRUE(rehearsal->sync().ok());
        ASSERT_TRUE(carry(1));
        ASSERT_TRUE(carry(0));
    }
    ASSERT_TRUE(laptop->sync().ok());
    EXPECT_EQ(test::readAll(precious), QByteArray("precious\n"));
    EXPECT_FALSE(QFileInfo(deviceFile).isSymLink());
    EXPECT_EQ(laptop->library.songs.countSongs(), 3);
}

} // namespace
} // namespace mirl
