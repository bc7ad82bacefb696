/*
 * Runs two SyncService instances, each with its own database and preferences file, against one
 * shared folder, and waits with QTRY macros for them to pass songs on, report their state lines
 * and announce conflicts on their own timers. Computer builds each instance in order: database,
 * preferences, then the service over both. It shortens the service's timings so that every round
 * finishes well inside the 10 s waits.
 */
#include "data/library.h"
#include "state/database_provider.h"
#include "state/preference_store.h"
#include "state/sync_service.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace mirl::test {
namespace {

// One computer: its library on its worker, its preferences, its sync service.
struct Computer
{
    explicit Computer(const TempDir &dir, const QString &name)
        : database(dir.filePath(name + u".sqlite"_s)),
          preferences(dir.filePath(name + u".ini"_s)),
          sync(database, preferences)
    {
        // Delays in tens of milliseconds, with a 300 ms poll, so each change is picked up quickly.
        sync.setTiming({ .afterLocalChange = 50ms,
                         .afterFolderChange = 50ms,
                         .poll = 300ms,
                         .writesCheck = 50ms });
        sync.setDeviceName(name);
    }

    std::int64_t addSong(const QString &title)
    {
        // run() executes on the database's worker; result() blocks until it ends and gives the new
        // song's id.
        return database
            .run([title](Library &library) {
                // A minimal ChordPro text: a title directive and one chord line.
                return library.songs.upsertFromChordPro(u"{title: "_s + title + u"}\n[C]la"_s);
            })
            .result();
    }

    QStringList titles()
    {
        return database
            .run([](Library &library) {
                QStringList result;
                for (const SongListItem &song : library.songs.listSongs(SongSort::title))
                    result.append(song.title);
                return result;
            })
            .result();
    }

    DatabaseProvider database;
    PreferenceStore preferences;
    SyncService sync;
};

class SyncServiceTest : public ::testing::Test
{
protected:
    TempDir dir;
    const QString shared = dir.filePath(u"shared"_s);
};

TEST_F(SyncServiceTest, LocalChangesReachTheOtherComputerOnTheirOwn)
{
    // The shared folder must exist before either service is pointed at it.
    ASSERT_TRUE(QDir().mkpath(shared));
    Computer laptop(dir, u"Laptop"_s);
    Computer stage(dir, u"Stage"_s);
    // A service with no folder set reports "Off".
    EXPECT_EQ(laptop.sync.stateLine(), u"Off"_s);

    laptop.sync.setFolder(shared);
    stage.sync.setFolder(shared);
    QTRY_VERIFY_WITH_TIMEOUT(laptop.sync.stateLine().startsWith(u"Synced"_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(stage.sync.stateLine().startsWith(u"Synced"_s), 10000);

    // No call to sync: the service notices the write, the other one the new file.
    laptop.addSong(u"Night Bus"_s);
    // Nothing calls sync here: the laptop notices its own write and the stage computer notices the
    // new file.
    QTRY_COMPARE_WITH_TIMEOUT(stage.titles(), QStringList { u"Night Bus"_s }, 10000);
    // "2 devices" counts both computers that have used the shared folder.
    QTRY_COMPARE_WITH_TIMEOUT(stage.sync.stateLine(), u"Synced just now · 2 devices"_s, 10000);

    // The computer's name travels, and the guid stays the one made when sync was turned on.
    EXPECT_EQ(laptop.preferences.text(u"mirl.sync.device"_s), laptop.sync.deviceGuid());

    // An empty folder turns sync off and also clears the stored folder preference.
    laptop.sync.setFolder({});
    EXPECT_EQ(laptop.sync.stateLine(), u"Off"_s);
    EXPECT_EQ(laptop.preferences.text(u"mirl.sync.folder"_s), QString());
}

TEST_F(SyncServiceTest, ConflictsAreAnnouncedAndErrorsShownInPlainWords)
{
    ASSERT_TRUE(QDir().mkpath(shared));
    Computer laptop(dir, u"Laptop"_s);
    Computer stage(dir, u"Stage"_s);
    // The spy is attached before the folder is set, so the first sync is counted.
    QSignalSpy laptopSynced(&laptop.sync, &SyncService::synced);
    laptop.addSong(u"Night Bus"_s);
    laptop.sync.setFolder(shared);
    QTRY_VERIFY_WITH_TIMEOUT(laptopSynced.count() > 0, 10000);
    stage.sync.setFolder(shared);
    QTRY_COMPARE_WITH_TIMEOUT(stage.titles(), QStringList { u"Night Bus"_s }, 10000);

    // Edited on both while the stage computer is not syncing.
    stage.sync.setFolder({});
    // Appends a line to the first song by title; waitForFinished makes sure the edit is stored
    // before the next step.
    const auto edit = [](Computer &computer, const QString &line) {
        computer.database
            .run([line](Library &library) {
                const auto song = library.songs.listSongs(SongSort::title).first();
                const auto row = library.songs.getById(song.id);
                library.songs.updateChordpro(row->id, row->chordpro + u"\n"_s + line);
            })
            .waitForFinished();
    };
    edit(laptop, u"laptop line"_s);
    edit(stage, u"stage line"_s);
    // Clearing the spy and waiting again makes sure the laptop's edit reached the shared folder
    // before the stage computer returns.
    laptopSynced.clear();
    QTRY_VERIFY_WITH_TIMEOUT(laptopSynced.count() > 0, 10000);

    QSignalSpy conflicts(&stage.sync, &SyncService::conflictsFound);
    stage.sync.setFolder(shared);
    // The two edits clash, so exactly one conflictsFound arrives. Its first argument is a list of
    // titles, and the first title names the conflict copy.
    QTRY_COMPARE_WITH_TIMEOUT(conflicts.count(), 1, 10000);
    const QString title = conflicts.first().first().toStringList().value(0);
    EXPECT_TRUE(title.startsWith(u"Night Bus (conflict, "_s)) << title.toStdString();

    // A folder that does not exist gives a state line saying it is not there.
    stage.sync.setFolder(dir.filePath(u"unplugged"_s));
    QTRY_VERIFY_WITH_TIMEOUT(stage.sync.stateLine().contains(u"is not there"_s), 10000);
}

} // namespace
} // namespace mirl::test
