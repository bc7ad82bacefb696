/*
 * Tests how AppState's providers compute, cache and recompute library data. A fixture builds a
 * state over a fresh database and preferences file in a temporary folder and seeds it through the
 * repository providers, blocking on each future's result(). Values are read with dataOf, which
 * waits until a provider holds settled data. A Watch keeps a provider or family instance computing
 * while it lives. Tests compare revision() counters before and after a change to see which
 * providers recomputed. Later tests swap the database file through appDatabaseProvider and
 * swapLibrary, and the last two check the font licence registry and the data-folder environment
 * variable.
 */
#include "data/library_backup.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "state/library_restore.h"
#include "state/license_registry.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace mirl {
namespace {

// Upper bound in milliseconds for every wait in this file; a provider slower than this fails the
// test instead of hanging it.
constexpr int waitMs = 10000;

// Keeps the rows' order, so list assertions check both which songs appear and how they are sorted;
// it works for any row type with a title member.
template<typename Row> QStringList titlesOf(const QList<Row> &rows)
{
    QStringList titles;
    for (const Row &row : rows)
        titles.append(row.title);
    return titles;
}

// Waits for settled data (a reload does not count) and returns it.
template<typename T> const T &dataOf(FutureProvider<T> &provider)
{
    // A provider that ends in an error never has data, so it waits the full waitMs, and the
    // message printed next is its error.
    const bool settled = test::waitUntil([&] { return provider.value().hasData(); }, waitMs);
    EXPECT_TRUE(settled) << "no data; error: " << provider.value().errorMessage().toStdString();
    // Throwing ends the test here instead of reading value() from a provider with no data; gtest
    // reports the exception as a failure.
    if (!settled)
        throw std::runtime_error("provider did not settle");
    return provider.value().value();
}

class AppStateTest : public ::testing::Test
{
protected:
    // A 1 ms debounce lets search updates settle fast, yet tests still wait for the debounced
    // value before reading the list.
    AppStateTest() { state.searchQueryProvider.setDebounceInterval(1ms); }

    // Both files sit in this test's own temporary folder, so every test starts from an empty
    // library and default preferences.
    AppStateOptions options() const
    {
        return AppStateOptions {
            .databaseFile = dir.filePath(u"mirl_chords.sqlite"_s),
            .preferencesFile = dir.filePath(u"mirl_chords.ini"_s),
            .launchArgs = {},
        };
    }

    // Blocks on result(), so the song is written before the next step; returns the id given by
    // upsertFromChordPro.
    std::int64_t addSong(const QString &chordpro)
    {
        return state.songsRepositoryProvider
            .run([chordpro](SongsRepository &songs) { return songs.upsertFromChordPro(chordpro); })
            .result();
    }

    // Runs any work on the repository and blocks for its result; the work must return a value,
    // which is why some lambdas below return 0.
    template<typename Work> auto onSongs(Work work)
    {
        return state.songsRepositoryProvider.run(std::move(work)).result();
    }
    template<typename Work> auto onPlaylists(Work work)
    {
        return state.playlistsRepositoryProvider.run(std::move(work)).result();
    }

    // Declared before state, so it is constructed first and options() can use its paths when state
    // is built.
    test::TempDir dir;
    AppState state { options() };
};

TEST_F(AppStateTest, TheListIsComputedOnlyWhenWatchedAndFollowsSearchSortAndFilters)
{
    addSong(u"{title: Banana}\n{key: G}\n{artist: Ann}\n[G]yellow\n"_s);
    addSong(u"{title: apple}\n{key: C}\n{artist: Bob}\n[C]red\n"_s);
    addSong(u"{title: Cherry}\n{key: C}\n{artist: Ann}\n[C]red and yellow\n"_s);

    // Runs pending events first, so a list that is still not current shows it waits for a watch
    // and is not merely slow.
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.songListProvider.isCurrent()) << "nothing computes before a watch";

    Watch watch = state.songListProvider.watch();
    // With no query, titles sort ignoring case: "apple" comes before "Banana" though 'B' precedes
    // 'a' in plain code order.
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)),
                ElementsAre(u"apple"_s, u"Banana"_s, u"Cherry"_s))
        << "no query: title order";

    // The direction stays descending for the rest of this test, so the key filter below gives
    // Cherry before apple.
    state.sortAscendingProvider.set(false);
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)),
                ElementsAre(u"Cherry"_s, u"Banana"_s, u"apple"_s));

    state.selectedKeysProvider.set({ u"C"_s });
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)), ElementsAre(u"Cherry"_s, u"apple"_s));

    // Banana also contains "yellow" but is already excluded by the key filter C, so only Cherry
    // remains; the query is trimmed before it matches.
    state.searchQueryProvider.update(u"  yellow "_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return state.searchQueryProvider.value() == u"yellow"_s; }, waitMs));
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)), ElementsAre(u"Cherry"_s));

    // The search is cleared on its own and awaited, because it goes through the debounce and the
    // filter reset does not touch it.
    clearAllFilters(state);
    state.searchQueryProvider.update(QString());
    ASSERT_TRUE(
        test::waitUntil([&] { return state.searchQueryProvider.value().isEmpty(); }, waitMs));
    EXPECT_EQ(dataOf(state.songListProvider).size(), 3);
}

// Each row changes one input of the song list. Changes accumulate because the state is never
// reset, so every row must alter a value the earlier rows left. No watch is taken: only revisions
// are compared.
TEST_F(AppStateTest, TheListFollowsEverySearchFilterAndSortValueAndTheTotalFollowsNone)
{
    const struct
    {
        const char *name;
        std::function<void()> change;
    } rows[] = {
        { "search", [&] { state.searchQueryProvider.update(u"x"_s); } },
        { "sort order", [&] { state.sortOrderProvider.set(SongSort::updatedAt); } },
        { "direction", [&] { state.sortAscendingProvider.set(false); } },
        { "tags", [&] { state.selectedTagsProvider.set({ 1 }); } },
        { "artists", [&] { state.selectedAuthorsProvider.set({ 2 }); } },
        { "keys", [&] { state.selectedKeysProvider.set({ u"G"_s }); } },
        { "starred", [&] { state.starredOnlyProvider.set(true); } },
    };
    // These depend on the library alone, so their revisions must stay the same whichever search,
    // sort or filter changes.
    const ProviderBase *unaffected[] = { &state.totalSongCountProvider, &state.allKeysProvider,
                                         &state.allAuthorsProvider, &state.tagsWithCountsProvider };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint64_t list = state.songListProvider.revision();
        std::vector<std::uint64_t> others;
        for (const ProviderBase *provider : unaffected)
            others.push_back(provider->revision());
        row.change();
        // Waits for the list revision because the search row is debounced; the other revisions are
        // checked only after the list moved, so a recompute caused by the same change would
        // already show.
        ASSERT_TRUE(
            test::waitUntil([&] { return state.songListProvider.revision() != list; }, waitMs));
        for (std::size_t i = 0; i < others.size(); ++i)
            EXPECT_EQ(unaffected[i]->revision(), others[i]) << "provider " << i;
    }
}

// Each Watch creates one instance of a provider family, and the rows below look up those same
// instances by the same argument.
TEST_F(AppStateTest, ReplacingTheDatabaseInvalidatesEveryComputedProvider)
{
    // One instance of each family, as a screen watching it would make.
    Watch watches[] = {
        state.songByIdProvider(1).watch(),
        state.parsedSongProvider(1).watch(),
        state.playlistSongsProvider(1).watch(),
        state.playlistSongCountProvider(1).watch(),
        state.playlistDetailProvider(1).watch(),
        state.playlistLibrarySearchProvider(u"a"_s).watch(),
    };
    const struct
    {
        const char *name;
        const ProviderBase *provider;
    } rows[] = {
        { "songListProvider", &state.songListProvider },
        { "totalSongCountProvider", &state.totalSongCountProvider },
        { "allKeysProvider", &state.allKeysProvider },
        { "allAuthorsProvider", &state.allAuthorsProvider },
        { "tagsWithCountsProvider", &state.tagsWithCountsProvider },
        { "songByIdProvider", &state.songByIdProvider(1) },
        { "parsedSongProvider", &state.parsedSongProvider(1) },
        { "playlistsListProvider", &state.playlistsListProvider },
        { "playlistTagsProvider", &state.playlistTagsProvider },
        { "tagNamesProvider", &state.tagNamesProvider },
        { "playlistSongsProvider", &state.playlistSongsProvider(1) },
        { "playlistSongCountProvider", &state.playlistSongCountProvider(1) },
        { "playlistDetailProvider", &state.playlistDetailProvider(1) },
        { "playlistLibrarySearchProvider", &state.playlistLibrarySearchProvider(u"a"_s) },
    };
    std::vector<std::uint64_t> before;
    for (const auto &row : rows)
        before.push_back(row.provider->revision());
    // Revisions are compared right after the call, so invalidating the database must raise every
    // downstream revision at once, not later.
    state.appDatabaseProvider.invalidate();
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_GT(rows[i].provider->revision(), before[i]) << rows[i].name;
}

// The filter reset empties keys, artists and tags while the starred switch and the sort order keep
// their values.
TEST_F(AppStateTest, ClearingFiltersKeepsTheStarredSwitchAndTheSort)
{
    state.starredOnlyProvider.set(true);
    state.sortOrderProvider.set(SongSort::createdAt);
    state.selectedKeysProvider.set({ u"C"_s });
    state.selectedAuthorsProvider.set({ 1 });
    state.selectedTagsProvider.set({ 2 });

    clearAllFilters(state);
    EXPECT_TRUE(state.selectedKeysProvider.value().isEmpty());
    EXPECT_TRUE(state.selectedAuthorsProvider.value().isEmpty());
    EXPECT_TRUE(state.selectedTagsProvider.value().isEmpty());
    EXPECT_TRUE(state.starredOnlyProvider.value());
    EXPECT_EQ(state.sortOrderProvider.value(), SongSort::createdAt);
}

TEST_F(AppStateTest, TheTotalCountIgnoresSearchAndFiltersAndFollowsInvalidation)
{
    addSong(u"{title: One}\n{key: C}\n"_s);
    addSong(u"{title: Two}\n{key: D}\n"_s);
    Watch total = state.totalSongCountProvider.watch();
    Watch list = state.songListProvider.watch();
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 2);

    // Filtering the list must leave the total current, since it does not depend on filters.
    state.selectedKeysProvider.set({ u"C"_s });
    EXPECT_EQ(dataOf(state.songListProvider).size(), 1);
    EXPECT_TRUE(state.totalSongCountProvider.isCurrent());
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 2);

    // The song is written straight through the repository, which does not notify providers, so the
    // cached total stays at 2 until the library providers are invalidated.
    addSong(u"{title: Three}\n"_s);
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 2) << "cached until invalidated";
    invalidateLibraryProviders(state);
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 3);
}

TEST_F(AppStateTest, LibraryInvalidationRefreshesKeysArtistsAndTagCounts)
{
    Watch keys = state.allKeysProvider.watch();
    Watch authors = state.allAuthorsProvider.watch();
    Watch tags = state.tagsWithCountsProvider.watch();
    // A fresh library has no keys, artists or tags.
    EXPECT_TRUE(dataOf(state.allKeysProvider).isEmpty());
    EXPECT_TRUE(dataOf(state.allAuthorsProvider).isEmpty());
    EXPECT_TRUE(dataOf(state.tagsWithCountsProvider).isEmpty());

    // One song brings its key, its artist and its tag, and each aggregate shows up only after the
    // invalidation.
    addSong(u"{title: One}\n{key: Em}\n{artist: Ann}\n{tag: live}\n"_s);
    invalidateLibraryProviders(state);
    EXPECT_THAT(dataOf(state.allKeysProvider), ElementsAre(u"Em"_s));
    ASSERT_EQ(dataOf(state.allAuthorsProvider).size(), 1);
    EXPECT_EQ(dataOf(state.allAuthorsProvider).at(0).name, u"Ann"_s);
    ASSERT_EQ(dataOf(state.tagsWithCountsProvider).size(), 1);
    EXPECT_EQ(dataOf(state.tagsWithCountsProvider).at(0).name, u"live"_s);
}

TEST_F(AppStateTest, ASongAndItsParsedFormFollowEditsAndDeletion)
{
    const std::int64_t id = addSong(u"{title: Before}\n[C]la\n"_s);
    Watch row = state.songByIdProvider(id).watch();
    Watch parsed = state.parsedSongProvider(id).watch();
    ASSERT_TRUE(dataOf(state.parsedSongProvider(id)).has_value());
    EXPECT_EQ(dataOf(state.parsedSongProvider(id))->title(), u"Before"_s);

    onSongs([id](SongsRepository &songs) {
        songs.updateChordpro(id, u"{title: After}\n[D]la\n"_s);
        return 0;
    });
    invalidateSongProviders(state, id);
    // Waits for the new title itself rather than for any settled value, so a value computed before
    // the edit cannot pass.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto &value = state.parsedSongProvider(id).value();
            return value.hasData() && value.value() && value.value()->title() == u"After"_s;
        },
        waitMs));
    EXPECT_EQ(dataOf(state.songByIdProvider(id))->title, u"After"_s);

    // Deleting makes both providers settle to an empty optional for the id.
    onSongs([id](SongsRepository &songs) { return songs.deleteMany({ id }); });
    invalidateSongProviders(state, id);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto &value = state.parsedSongProvider(id).value();
            return value.hasData() && !value.value().has_value();
        },
        waitMs))
        << "a deleted song parses as none, not as an error";
    EXPECT_FALSE(dataOf(state.songByIdProvider(id)).has_value());
}

TEST_F(AppStateTest, SongFamiliesAreReleasedWhenTheLastScreenStopsWatching)
{
    // Only parsedSongProvider is watched, yet songByIdProvider also gains the id, because
    // computing the parsed song creates it. Ending the Watch at the closing brace drops both
    // entries.
    const std::int64_t id = addSong(u"{title: One}\n"_s);
    {
        Watch parsed = state.parsedSongProvider(id).watch();
        ASSERT_TRUE(dataOf(state.parsedSongProvider(id)).has_value());
        EXPECT_TRUE(state.songByIdProvider.contains(id));
    }
    EXPECT_FALSE(state.parsedSongProvider.contains(id));
    EXPECT_FALSE(state.songByIdProvider.contains(id));
}

// Fresh ids from the new database let the playlist detail and count families be keyed by the id
// returned here.
TEST_F(AppStateTest, PlaylistInvalidationRecomputesTheSongListAndTagCounts)
{
    const std::int64_t song = addSong(u"{title: One}\n"_s);
    const std::int64_t playlist = onPlaylists([song](PlaylistsRepository &playlists) {
        const std::int64_t id = playlists.createPlaylist(u"Gig"_s);
        playlists.addSongToPlaylist(id, song);
        return id;
    });
    Watch lists = state.playlistsListProvider.watch();
    Watch count = state.playlistSongCountProvider(playlist).watch();
    Watch songs = state.playlistSongsProvider(playlist).watch();
    Watch tags = state.tagsWithCountsProvider.watch();
    Watch list = state.songListProvider.watch();
    EXPECT_EQ(dataOf(state.playlistSongCountProvider(playlist)), 1);
    EXPECT_TRUE(dataOf(state.tagsWithCountsProvider).isEmpty());

    // Tagging the playlist tags its songs; no song row changes.
    const std::int64_t second = addSong(u"{title: Two}\n"_s);
    // The song is added and the tags are set in one repository call. After the playlist
    // invalidation, the count and songs follow, and the tag count of 2 covers both of the
    // playlist's songs.
    onPlaylists([playlist, second](PlaylistsRepository &playlists) {
        playlists.setTags(playlist, { u"live"_s });
        return playlists.addSongToPlaylist(playlist, second);
    });
    invalidatePlaylistProviders(state, playlist);
    EXPECT_EQ(dataOf(state.playlistSongCountProvider(playlist)), 2);
    EXPECT_THAT(titlesOf(dataOf(state.playlistSongsProvider(playlist))),
                ElementsAre(u"One"_s, u"Two"_s));
    ASSERT_EQ(dataOf(state.tagsWithCountsProvider).size(), 1);
    const TagCount live = dataOf(state.tagsWithCountsProvider).at(0);
    EXPECT_EQ(live.count, 2);

    // Filtering by the playlist's tag id lists both songs, so tags given through a playlist work
    // as song filters.
    state.selectedTagsProvider.set({ live.id });
    EXPECT_EQ(dataOf(state.songListProvider).size(), 2);
}

TEST_F(AppStateTest, PlaylistListFollowsItsSortAndTheDetailFamilyIsKept)
{
    // With the default sort, "b" (created first) comes before "A"; sorting by name puts "A" first.
    onPlaylists([](PlaylistsRepository &playlists) {
        playlists.createPlaylist(u"b"_s);
        return playlists.createPlaylist(u"A"_s);
    });
    Watch lists = state.playlistsListProvider.watch();
    auto names = [&] {
        QStringList result;
        for (const Playlist &playlist : dataOf(state.playlistsListProvider))
            result.append(playlist.name);
        return result;
    };
    EXPECT_THAT(names(), ElementsAre(u"b"_s, u"A"_s));
    state.playlistSortProvider.set(PlaylistSort::name);
    EXPECT_THAT(names(), ElementsAre(u"A"_s, u"b"_s));

    {
        // Id 1 is the first playlist made in this fresh database. Unlike the song families, this
        // detail instance stays after its last Watch ends.
        Watch detail = state.playlistDetailProvider(1).watch();
        ASSERT_TRUE(dataOf(state.playlistDetailProvider(1)).has_value());
    }
    EXPECT_TRUE(state.playlistDetailProvider.contains(1));
}

TEST_F(AppStateTest, ReplacingTheDatabaseRecomputesEveryProvider)
{
    // Another library file, made by a second state over its own folder.
    test::TempDir otherDir;
    const QString otherFile = otherDir.filePath(u"other.sqlite"_s);
    {
        // The block ends this second state before its file is copied into the watched state.
        AppState other(AppStateOptions { .databaseFile = otherFile,
                                         .preferencesFile = otherDir.filePath(u"p.ini"_s),
                                         .launchArgs = {} });
        other.songsRepositoryProvider
            .run([](SongsRepository &songs) {
                songs.upsertFromChordPro(u"{title: Restored one}\n"_s);
                return songs.upsertFromChordPro(u"{title: Restored two}\n"_s);
            })
            .waitForFinished();
    }

    // In the other file, the id returned here names its first song, so after the swap
    // songByIdProvider(id) shows "Restored one".
    const std::int64_t id = addSong(u"{title: Mine}\n"_s);
    Watch list = state.songListProvider.watch();
    Watch total = state.totalSongCountProvider.watch();
    Watch row = state.songByIdProvider(id).watch();
    Watch lists = state.playlistsListProvider.watch();
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)), ElementsAre(u"Mine"_s));
    EXPECT_EQ(dataOf(state.songByIdProvider(id))->title, u"Mine"_s);

    // The callback gets the live database path; it removes that file and copies the other library
    // into its place.
    QFuture<void> replaced
        = state.appDatabaseProvider.replaceDatabase([&otherFile](const QString &target) {
              QFile::remove(target);
              if (!QFile::copy(otherFile, target))
                  throw std::runtime_error("copy failed");
          });
    // Waits while events keep running, then calls waitForFinished, which rethrows any exception
    // the callback raised.
    ASSERT_TRUE(test::waitUntil([&] { return replaced.isFinished(); }, waitMs));
    replaced.waitForFinished();

    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)),
                ElementsAre(u"Restored one"_s, u"Restored two"_s));
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 2);
    EXPECT_EQ(dataOf(state.songByIdProvider(id))->title, u"Restored one"_s);
    EXPECT_TRUE(dataOf(state.playlistsListProvider).isEmpty());
}

TEST_F(AppStateTest, AFailedReplacementStillRecomputesAndReportsTheFailure)
{
    addSong(u"{title: Mine}\n"_s);
    Watch list = state.songListProvider.watch();
    ASSERT_EQ(dataOf(state.songListProvider).size(), 1);

    // The callback throws before touching the file; the future carries the exception and the list
    // is recomputed over the unchanged library.
    QFuture<void> replaced = state.appDatabaseProvider.replaceDatabase(
        [](const QString &) { throw std::runtime_error("disk full"); });
    ASSERT_TRUE(test::waitUntil([&] { return replaced.isFinished(); }, waitMs));
    EXPECT_THROW(replaced.waitForFinished(), std::runtime_error);
    // The old file is opened again.
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)), ElementsAre(u"Mine"_s));
}

TEST_F(AppStateTest, ADamagedLibraryFileShowsAsAnErrorThatInvalidationRetries)
{
    Watch list = state.songListProvider.watch();
    ASSERT_TRUE(dataOf(state.songListProvider).isEmpty());
    // Fills the database path with 4096 bytes that are not a database, so opening it fails and the
    // watched list turns into an error.
    QFuture<void> broken = state.appDatabaseProvider.replaceDatabase([](const QString &target) {
        QFile::remove(target);
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096)
            throw std::runtime_error("write failed");
    });
    ASSERT_TRUE(test::waitUntil([&] { return state.songListProvider.value().hasError(); }, waitMs));
    EXPECT_FALSE(state.songListProvider.value().errorMessage().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return broken.isFinished(); }, waitMs));

    // Only removing the file yields an empty library, and the list recovers from its error to
    // empty data.
    QFuture<void> repaired = state.appDatabaseProvider.replaceDatabase(
        [](const QString &target) { QFile::remove(target); });
    ASSERT_TRUE(test::waitUntil([&] { return repaired.isFinished(); }, waitMs));
    EXPECT_TRUE(dataOf(state.songListProvider).isEmpty());
}

TEST_F(AppStateTest, SwappingInABackupShowsItsLibraryAndABadOneLeavesTheLibraryAlone)
{
    addSong(u"{title: Kept}\n"_s);
    // The backup is taken while only "Kept" exists, so restoring it later drops the song added
    // after it.
    const QByteArray backup = state.appDatabaseProvider
                                  .run([tmp = dir.path()](Library &library) {
                                      return LibraryBackup::create(library.database, tmp);
                                  })
                                  .result();
    addSong(u"{title: Added later}\n"_s);
    Watch list = state.songListProvider.watch();
    Watch total = state.totalSongCountProvider.watch();
    ASSERT_EQ(dataOf(state.totalSongCountProvider), 2);

    // Bytes that are not a backup are refused with BackupException, and the total stays 2.
    QFuture<void> refused = swapLibrary(state, QByteArray("not a backup"), dir.path());
    ASSERT_TRUE(test::waitUntil([&] { return refused.isFinished(); }, waitMs));
    EXPECT_THROW(refused.waitForFinished(), BackupException);
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 2);

    QFuture<void> restored = swapLibrary(state, backup, dir.path());
    ASSERT_TRUE(test::waitUntil([&] { return restored.isFinished(); }, waitMs));
    restored.waitForFinished();
    EXPECT_THAT(titlesOf(dataOf(state.songListProvider)), ElementsAre(u"Kept"_s));
    EXPECT_EQ(dataOf(state.totalSongCountProvider), 1);
}

TEST_F(AppStateTest, ServiceProvidersRunTheirServiceOverTheCurrentDatabase)
{
    // The exported file is named after the song's title with a .chordpro extension in the target
    // folder.
    const std::int64_t id = addSong(u"{title: Exported}\n[C]la\n"_s);
    const QString folder = dir.filePath(u"out"_s);
    const ExportResult result = state.exportServiceProvider
                                    .run([id, folder](ExportService &exporter) {
                                        return exporter.exportSongs({ id }, folder);
                                    })
                                    .result();
    EXPECT_EQ(result.exported, 1);
    EXPECT_TRUE(QFile::exists(folder + u"/Exported.chordpro"_s));
}

// Registering the fonts adds exactly one entry, which lists the three families in this order, and
// its text loader yields the licence text.
TEST(LicenseRegistryTest, TheFontLicenceCoversTheThreeFamiliesAndLoadsItsText)
{
    LicenseRegistry registry;
    registerFontLicenses(registry);
    ASSERT_EQ(registry.entries().size(), 1);
    const LicenseEntry &fonts = registry.entries().first();
    EXPECT_THAT(fonts.packages, ElementsAre(u"Noto Sans"_s, u"Noto Sans Mono"_s, u"Noto Music"_s));
    ASSERT_TRUE(fonts.loadText);
    EXPECT_TRUE(fonts.loadText().contains(u"SIL Open Font License"_s));
}

TEST(AppStateOptionsTest, TheDataFolderVariableMovesTheLibraryThePreferencesAndTheSocketName)
{
    test::TempDir first;
    test::TempDir second;
    // qgetenv returns a null array when the variable is unset, which tells "unset" from "set to
    // empty" when restoring it below.
    const QByteArray previous = qgetenv("MIRL_CHORDS_DATA_DIR");
    qputenv("MIRL_CHORDS_DATA_DIR", first.path().toUtf8());
    const AppStateOptions options = AppStateOptions::forThisUser({ u"a.cho"_s });
    // The name is read again after each change of the variable, so it is derived from the variable
    // at call time.
    const QString firstName = defaultInstanceServerName();
    qputenv("MIRL_CHORDS_DATA_DIR", second.path().toUtf8());
    const QString secondName = defaultInstanceServerName();
    // The variable is restored before any expectation, so the process environment is back to
    // normal whatever the outcome.
    if (previous.isNull())
        qunsetenv("MIRL_CHORDS_DATA_DIR");
    else
        qputenv("MIRL_CHORDS_DATA_DIR", previous);

    EXPECT_EQ(options.databaseFile, first.filePath(u"mirl_chords.sqlite"_s));
    EXPECT_EQ(options.preferencesFile, first.filePath(u"mirl_chords.ini"_s));
    EXPECT_THAT(options.launchArgs, ElementsAre(u"a.cho"_s));
    EXPECT_NE(firstName, secondName);
    EXPECT_TRUE(QFileInfo(firstName).fileName().startsWith(u"mirl-chords-"_s));
    // The server name changes with the folder but does not contain the folder's path.
    EXPECT_FALSE(firstName.contains(first.path())) << "no readable paths in a shared folder";
}

} // namespace
} // namespace mirl
