#pragma once

// Every shared value of the application, as named providers that screens watch.
//
// One `AppState` lives as long as the application window; `main` makes it and hands it to the
// home screen. Screens never issue SQL and never patch a cached list: they ask a repository
// provider to do the work on the library worker and then call the invalidation helpers of
// library_list_state.h, and every list that depends on what changed queries again.
//
// Reading a value: keep a `Watch` as a member of the screen and read `value()` in its callback,
//
//     m_songsWatch = state.songListProvider.watch([this] { showSongs(); });
//     ...
//     const auto &songs = state.songListProvider.value(); // AsyncValue<QList<SongListItem>>
//
// and for a family, watch the instance of one key: `state.songByIdProvider(id).watch(...)`.
// Changing a state value: `state.starredOnlyProvider.set(true)`; the search field calls
// `state.searchQueryProvider.update(text)` on every keystroke.

#include "data/ordered_set.h"
#include "data/playlists_repository.h"
#include "data/records.h"
#include "data/song_list_item.h"
#include "data/song_queries.h"
#include "data/songs_repository.h"
#include "domain/song.h"
#include "state/database_provider.h"
#include "state/family_provider.h"
#include "state/future_provider.h"
#include "state/incoming_files.h"
#include "state/library_tour_notifier.h"
#include "state/license_registry.h"
#include "state/page_turn_notifier.h"
#include "state/preference_store.h"
#include "state/reading_strip_notifier.h"
#include "state/search_query.h"
#include "state/stage_settings_notifier.h"
#include "state/state_provider.h"
#include "state/sync_service.h"
#include "state/theme_variant_notifier.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mirl {

struct AppStateOptions
{
    QString databaseFile; // the library file
    QString preferencesFile; // the INI file of the preferences
    QStringList launchArgs; // the command-line arguments without the program name

    // The library file of this user (or of MIRL_CHORDS_DATA_DIR) with the preferences beside it.
    static AppStateOptions forThisUser(QStringList launchArgs);
};

// The name of the local socket through which a later start of the application hands its files
// to the running one: one per user and library folder (on Unix a path in the user's runtime
// folder).
QString defaultInstanceServerName();

class AppState
{
public:
    explicit AppState(AppStateOptions options);
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;
    ~AppState();

    // Members are destroyed in reverse order: every provider goes before what it depends on,
    // and the worker with the database goes last.

    // The library: the worker thread with the one database, and the repositories over it.
    // Replacing the file (a restore: swapLibrary in library_restore.h) goes through
    // appDatabaseProvider and recomputes everything.
    DatabaseProvider appDatabaseProvider;
    ServiceProvider<SongsRepository> songsRepositoryProvider;
    ServiceProvider<PlaylistsRepository> playlistsRepositoryProvider;
    // The import, export, share and PDF services; like the repositories they run on the worker.
    ServiceProvider<ImportService> importServiceProvider;
    ServiceProvider<ExportService> exportServiceProvider;
    ServiceProvider<ShareService> shareServiceProvider;
    ServiceProvider<PdfService> pdfServiceProvider;

    // Start and preferences.
    StateProvider<QStringList> launchArgsProvider;
    // What the licence page lists; `main` registers the font licence (registerFontLicenses).
    LicenseRegistry licenses;
    IncomingFiles incomingFilesProvider;
    PreferenceStore preferences;
    ThemeVariantNotifier themeVariantProvider;
    ReadingStripNotifier readingStripProvider;
    PageTurnNotifier pageTurnProvider;
    StageSettingsNotifier stageSettingsProvider;
    LibraryTourNotifier libraryTourDoneProvider;

    // The library list: search, filters, sort and selection. None of them is persisted. The
    // filters and the selection keep the order in which values were chosen: the filter rail
    // shows them in that order, and bulk actions pass the selected songs on in that order
    // (`selectionProvider.value().values()`).
    SearchQuery searchQueryProvider;
    StateProvider<bool> starredOnlyProvider { false };
    StateProvider<OrderedSet<QString>> selectedKeysProvider;
    StateProvider<OrderedSet<std::int64_t>> selectedAuthorsProvider;
    StateProvider<OrderedSet<std::int64_t>> selectedTagsProvider;
    StateProvider<SongSort> sortOrderProvider { SongSort::title };
    StateProvider<bool> sortAscendingProvider { true };
    StateProvider<OrderedSet<std::int64_t>> selectionProvider;

    // Library values computed on the worker. Lists carry slim records; the whole row of one
    // song comes from songByIdProvider.
    FutureProvider<QList<SongListItem>> songListProvider;
    // The size of the whole library; searching, filtering and sorting never recompute it.
    FutureProvider<int> totalSongCountProvider;
    FutureProvider<QStringList> allKeysProvider;
    FutureProvider<QList<Author>> allAuthorsProvider;
    FutureProvider<QList<TagCount>> tagsWithCountsProvider;
    // Released when unwatched. None for an id without a row.
    FamilyProvider<std::int64_t, std::optional<SongRow>> songByIdProvider;
    FamilyProvider<std::int64_t, std::optional<Song>> parsedSongProvider;

    // Playlists.
    StateProvider<PlaylistSort> playlistSortProvider { PlaylistSort::custom };
    StateProvider<bool> playlistSortAscendingProvider { true };
    StateProvider<OrderedSet<std::int64_t>> playlistSelectionProvider;
    FutureProvider<QList<Playlist>> playlistsListProvider;
    FutureProvider<QMap<std::int64_t, QStringList>> playlistTagsProvider;
    FutureProvider<QStringList> tagNamesProvider;
    // Kept per playlist id. The songs carry their lyric text for the playlist screen's filter.
    FamilyProvider<std::int64_t, QList<PlaylistSongItem>> playlistSongsProvider;
    FamilyProvider<std::int64_t, int> playlistSongCountProvider;
    FamilyProvider<std::int64_t, std::optional<Playlist>> playlistDetailProvider;
    // Released when unwatched, per search text.
    FamilyProvider<QString, QList<SongListItem>> playlistLibrarySearchProvider;

    // Sync with other computers through a shared folder; last, so it goes first, before the
    // providers it refreshes and the worker it runs on.
    SyncService syncService;
};

} // namespace mirl
