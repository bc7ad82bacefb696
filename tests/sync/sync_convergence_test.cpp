// Random work on two and three computers whose sync folders are copied between them in random
// order, some copies cut short, with clocks hours apart. Whatever happens, every computer ends
// with the same songs and playlists, and no text anyone wrote is lost: each one is a song, or
// a conflict copy, or was replaced on purpose (edited over, or deleted, by a device that had
// it).

#include "sync_device.h"

#include "data/sqlite.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace mirl::test {
namespace {

// One hour in milliseconds: 3,600,000.
constexpr std::int64_t hour = 3600 * 1000;

struct Scenario
{
    const char *name;
    int devices;
    unsigned seed;
    int rounds;
};

class Simulation
{
public:
    explicit Simulation(const Scenario &scenario) : m_random(scenario.seed)
    {
        // Clock offsets: device 1 at 0, device 2 three hours behind, device 3 two hours ahead.
        // There are three entries, so a scenario may have at most three devices.
        const std::int64_t offsets[] = { 0, -3 * hour, 2 * hour };
        for (int i = 0; i < scenario.devices; ++i)
            m_devices.push_back(
                std::make_unique<SyncDevice>(u"Device %1"_s.arg(i + 1), offsets[i], seededGuid()));
    }

    void run(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            // Each round: one random device does 0 to 3 operations, syncs one time in three, then
            // one random folder is copied to another.
            SyncDevice &device = pick();
            const int operations = below(4);
            for (int i = 0; i < operations; ++i)
                operate(device);
            if (below(3) == 0)
                expectOk(device.sync());
            SyncDevice &from = pick();
            SyncDevice &to = pick();
            // When the same device is picked twice, there is nothing to copy.
            if (&from != &to)
                copyFolder(from, to, m_random, 0.2);
        }
    }

    // The sync program catches up completely and every device syncs until nothing moves.
    void settle()
    {
        // Six passes, each a sync on every device followed by copies between every pair. The last
        // sync lets each device take in the final copies.
        for (int pass = 0; pass < 6; ++pass) {
            for (auto &device : m_devices)
                expectOk(device->sync());
            for (auto &from : m_devices)
                for (auto &to : m_devices)
                    if (from != to)
                        copyFolder(*from, *to, m_random);
        }
        for (auto &device : m_devices)
            expectOk(device->sync());
    }

    void expectConverged()
    {
        SyncDevice &first = *m_devices.front();
        const auto songs = first.songState();
        const auto playlists = first.playlistState();
        // A non-empty song list keeps two empty libraries from counting as converged.
        EXPECT_FALSE(songs.isEmpty());
        for (auto &device : m_devices) {
            EXPECT_EQ(describe(device->songState()), describe(songs)) << device->name.toStdString();
            EXPECT_EQ(describe(device->playlistState()), describe(playlists))
                << device->name.toStdString();
            // SQLite's integrity_check gives the single row "ok" for a sound database.
            auto check = device->database.connection().prepare(u"PRAGMA integrity_check");
            ASSERT_TRUE(check.step());
            EXPECT_EQ(check.text(0), u"ok"_s);
        }
    }

    void expectNoTextLost()
    {
        // The devices have converged, so the first device's texts stand for all of them.
        const QString everything = m_devices.front()->songTexts().join(u'\n');
        // The lookahead takes a marker only at the end of a line or of the text, which is where
        // each text puts it.
        static const QRegularExpression marker(u"marker-\\d+(?=\\n|$)"_s);
        QSet<QString> present;
        for (auto it = marker.globalMatch(everything); it.hasNext();)
            present.insert(it.next().captured());
        for (const QString &written : std::as_const(m_written)) {
            // Markers edited over or deleted on purpose are allowed to be gone.
            if (!m_replaced.contains(written)) {
                EXPECT_TRUE(present.contains(written)) << written.toStdString() << " was lost";
            }
        }
    }

private:
    // Guids from the seed, so a run can be repeated: conflicts are decided by text hashes,
    // and the texts hold their guids.
    QString seededGuid()
    {
        QString guid;
        // 32 hex characters drawn from m_random, so the same seed gives the same guids.
        for (int i = 0; i < 32; ++i)
            guid += QChar(u"0123456789abcdef"[below(16)]);
        return guid;
    }

    // Uniform over 0 to n - 1: below(4) gives 0 to 3. n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    SyncDevice &pick() { return *m_devices[below(static_cast<int>(m_devices.size()))]; }

    static void expectOk(const SyncResult &result)
    {
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
    }

    QString newMarker()
    {
        // Pre-increment, so markers start at marker-1 and none repeat.
        const QString marker = u"marker-%1"_s.arg(++m_markers);
        m_written.insert(marker);
        return marker;
    }

    // The marker of the text a song has on this device.
    static QString markerOf(const QString &text)
    {
        static const QRegularExpression marker(u"marker-\\d+(?=\\n|$)"_s);
        // Gives the first marker in the text, or an empty string if it has none.
        return marker.match(text).captured();
    }

    std::optional<SongRow> randomSong(SyncDevice &device)
    {
        const QList<SongListItem> songs = device.library.songs.listSongs(SongSort::title);
        if (songs.isEmpty())
            return std::nullopt;
        return device.library.songs.getById(songs[below(static_cast<int>(songs.size()))].id);
    }

    void operate(SyncDevice &device)
    {
        SongsRepository &songs = device.library.songs;
        PlaylistsRepository &playlists = device.library.playlists;
        const std::optional<SongRow> song = randomSong(device);
        // With no song, case 0 always adds one. Otherwise nine choices: two edit, and the default
        // covers only 8.
        switch (song ? below(9) : 0) {
        case 0:
            device.addSong(u"Song %1"_s.arg(m_markers),
                           u"{x_guid: "_s + seededGuid() + u"}\n[C]words\n"_s + newMarker());
            break;
        case 1:
        case 2: {
            // An edit replaces the text this device sees: its marker is replaced on purpose.
            const QString old = markerOf(song->chordpro);
            m_replaced.insert(old);
            QString text = song->chordpro;
            text.replace(old, newMarker());
            songs.updateChordpro(song->id, text);
            break;
        }
        case 3:
            songs.setStarred(song->id, !song->starred);
            break;
        case 4:
            // Transpose from -3 to 3.
            songs.setTranspose(song->id, below(7) - 3);
            break;
        case 5:
            m_replaced.insert(markerOf(song->chordpro));
            songs.deleteMany({ song->id });
            break;
        case 6: {
            const QList<Playlist> lists = playlists.listPlaylists(PlaylistSort::custom);
            // A new list when there are fewer than three, or one time in four. The tag's case
            // varies, so devices can differ only in case.
            if (lists.size() < 3 || below(4) == 0) {
                const std::int64_t id = playlists.createPlaylist(u"List %1"_s.arg(below(100)));
                playlists.setTags(id, { below(2) ? u"live"_s : u"Live"_s });
                playlists.addSongToPlaylist(id, song->id);
            } else {
                playlists.addSongToPlaylist(lists[below(static_cast<int>(lists.size()))].id,
                                            song->id);
            }
            break;
        }
        case 7: {
            const QList<Playlist> lists = playlists.listPlaylists(PlaylistSort::custom);
            if (lists.isEmpty())
                break;
            const Playlist &list = lists[below(static_cast<int>(lists.size()))];
            QList<std::int64_t> ids;
            for (const PlaylistEntry &entry : playlists.listEntries(list.id))
                ids.append(entry.songId);
            // Shuffled with m_random, so a run can be repeated from its seed.
            std::shuffle(ids.begin(), ids.end(), m_random);
            playlists.replacePlaylistContents(list.id, ids);
            if (!ids.isEmpty())
                playlists.setEntryStage(list.id, ids.first(),
                                        EntryStage { below(5) - 2, std::nullopt, {} });
            if (below(5) == 0)
                playlists.setColor(list.id, u"blue"_s);
            break;
        }
        default: {
            const QList<Playlist> lists = playlists.listPlaylists(PlaylistSort::custom);
            // One time in three the first list is deleted; otherwise the song gets a reading size
            // from 14 to 23 and a second value from 1 to 3.
            if (!lists.isEmpty() && below(3) == 0)
                playlists.deletePlaylists({ lists.first().id });
            else
                songs.setReadingSize(song->id, 14.0 + below(10), 1 + below(3));
            break;
        }
        }
    }

    std::mt19937 m_random;
    std::vector<std::unique_ptr<SyncDevice>> m_devices;
    int m_markers = 0;
    // Every marker written.
    QSet<QString> m_written;
    // Markers dropped on purpose; expectNoTextLost skips them.
    QSet<QString> m_replaced;
};

class SyncConvergence : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(SyncConvergence, EveryDeviceEndsTheSameWithNoTextLost)
{
    Simulation simulation(GetParam());
    // Order matters: random work, then settling, then both checks on the settled devices.
    simulation.run(GetParam().rounds);
    simulation.settle();
    simulation.expectConverged();
    simulation.expectNoTextLost();
}

// Fixed seeds make each scenario repeat exactly; its name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Random, SyncConvergence,
                         ::testing::Values(Scenario { "TwoDevices", 2, 11, 150 },
                                           Scenario { "ThreeDevices", 3, 23, 200 },
                                           Scenario { "ThreeDevicesAgain", 3, 987, 200 }),
                         [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace mirl::test
