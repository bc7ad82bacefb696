/*
 * Builds the application's shared state: the options that locate the library and preferences
 * files, the local-socket name for a running instance, and the AppState constructor that wires
 * every provider together. All repository and service providers sit over one database provider.
 * Each computed value is a lambda that reads the current state values and then posts its query to
 * the worker through a repository provider. The constructor body and the per-key setup callbacks
 * declare each value's inputs with dependOn, so a changed input or a replaced database makes it
 * recompute.
 */
#include "state/app_state.h"

#include "data/app_database.h"
#include "domain/chordpro_parser.h"
#include "state/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Reads USER and falls back to USERNAME. The result is empty when neither is set; the server name
// is then still a digest, only without a user part.
QString currentUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

} // namespace

AppStateOptions AppStateOptions::forThisUser(QStringList launchArgs)
{
    AppStateOptions options;
    options.databaseFile = mirl::databaseFile();
    // The INI always goes into the folder of the database file, so a database at D/library gives
    // D/mirl_chords.ini and the two stay side by side.
    options.preferencesFile = QFileInfo(options.databaseFile).dir().filePath(u"mirl_chords.ini"_s);
    options.launchArgs = std::move(launchArgs);
    return options;
}

QString defaultInstanceServerName()
{
    // Local socket names may land in a folder every user can list, so the name carries no
    // readable user data: a digest of the user and the library folder.
    const QString identity
        = currentUserName() + QChar(u'\n') + resolvedLibraryFolder(databaseFile());
    // The newline keeps the user and the folder apart. The same user and library folder always
    // give the same digest, so a later start computes the name of the running one.
    const QByteArray digest
        = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The hex SHA-256 digest is 64 characters. Keeping the first 24 (96 bits) gives a name of 12 +
    // 24 = 36 characters: "mirl-chords-" followed by 24 hex digits.
    const QString name = u"mirl-chords-"_s + QString::fromLatin1(digest.left(24));
#ifdef Q_OS_UNIX
    // In the user's own runtime folder, where no other user can put a socket in the way.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder the bare name is returned, and the local socket layer decides where
    // it lives.
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name);
#endif
    return name;
}

// Members are built in declaration order, not in the order written here, so the state values and
// repository providers that the lambdas read already exist. The lambdas run only when a provider
// is first watched or asked for its future.
AppState::AppState(AppStateOptions options)
    : appDatabaseProvider(options.databaseFile),
      songsRepositoryProvider(appDatabaseProvider),
      playlistsRepositoryProvider(appDatabaseProvider),
      importServiceProvider(appDatabaseProvider),
      exportServiceProvider(appDatabaseProvider),
      shareServiceProvider(appDatabaseProvider),
      pdfServiceProvider(appDatabaseProvider),

      launchArgsProvider(options.launchArgs),
      incomingFilesProvider(options.launchArgs),
      preferences(options.preferencesFile),
      themeVariantProvider(preferences),
      readingStripProvider(preferences),
      pageTurnProvider(preferences),
      stageSettingsProvider(preferences),
      libraryTourDoneProvider(preferences),
      songListProvider([this] {
          // Every input is read on this thread when the computation starts, and the work below
          // captures it by value. The worker therefore never reads a provider, and a later change
          // starts a new computation rather than altering this one.
          SongListOptions listOptions;
          listOptions.ascending = sortAscendingProvider.value();
          if (!searchQueryProvider.value().isEmpty())
              listOptions.query = searchQueryProvider.value();
          listOptions.requiredTagIds = selectedTagsProvider.value();
          listOptions.requiredAuthorIds = selectedAuthorsProvider.value();
          listOptions.requiredKeys = selectedKeysProvider.value();
          listOptions.starredOnly = starredOnlyProvider.value();
          return songsRepositoryProvider.run(
              [sort = sortOrderProvider.value(), listOptions](SongsRepository &songs) {
                  return songs.listSongs(sort, listOptions);
              });
      }),
      totalSongCountProvider([this] {
          // A count, not a listing: the whole library's texts are not read to count them.
          return songsRepositoryProvider.run(
              [](SongsRepository &songs) { return songs.countSongs(); });
      }),
      allKeysProvider([this] {
          // Like the count, the keys, authors and tag counts depend only on the repository
          // provider, so changing the search, filters or sort never recomputes them.
          return songsRepositoryProvider.run(
              [](SongsRepository &songs) { return songs.listKeys(); });
      }),
      allAuthorsProvider([this] {
          return songsRepositoryProvider.run(
              [](SongsRepository &songs) { return songs.listAuthors(); });
      }),
      tagsWithCountsProvider([this] {
          return songsRepositoryProvider.run(
              [](SongsRepository &songs) { return songs.listTagsWithCounts(); });
      }),
      songByIdProvider(
          FamilyLifetime::releasedWhenUnwatched,
          [this](const std::int64_t &id) {
              // An instance per id. It is dropped when its last watcher goes, and a later request
              // makes a new one that reads the row afresh.
              return songsRepositoryProvider.run(
                  [id](SongsRepository &songs) { return songs.getById(id); });
          },
          [this](FutureProvider<std::optional<SongRow>> &instance, const std::int64_t &) {
              // Runs once per new instance and ties it to the repository provider, so a database
              // replacement reloads every live song row.
              instance.dependOn(songsRepositoryProvider);
          }),
      parsedSongProvider(
          FamilyLifetime::releasedWhenUnwatched,
          [this](const std::int64_t &id) {
              // Parsed on a pool thread: a row that is already there would otherwise be parsed
              // at once on the screen's thread.
              return songByIdProvider(id).future().then(
                  QtFuture::Launch::Async,
                  [](const std::optional<SongRow> &row) -> std::optional<Song> {
                      // An id without a row gives none, and the parser is never called.
                      if (!row)
                          return std::nullopt;
                      return ChordProParser::parse(row->chordpro);
                  });
          },
          [this](FutureProvider<std::optional<Song>> &instance, const std::int64_t &id) {
              // dependOn watches songByIdProvider(id), which keeps that released instance alive as
              // long as this parsed one exists. Any invalidation of the row, including one after a
              // database replacement, then reparses it.
              instance.dependOn(songByIdProvider(id));
          }),
      playlistsListProvider([this] {
          return playlistsRepositoryProvider.run(
              [sort = playlistSortProvider.value(),
               ascending = playlistSortAscendingProvider.value()](PlaylistsRepository &playlists) {
                  return playlists.listPlaylists(sort, ascending);
              });
      }),
      playlistTagsProvider([this] {
          return playlistsRepositoryProvider.run(
              [](PlaylistsRepository &playlists) { return playlists.tagsByPlaylist(); });
      }),
      tagNamesProvider([this] {
          return playlistsRepositoryProvider.run(
              [](PlaylistsRepository &playlists) { return playlists.listTagNames(); });
      }),
      playlistSongsProvider(
          FamilyLifetime::kept,
          [this](const std::int64_t &id) {
              // The playlist families are kept: an instance outlives its last watcher, so a
              // playlist opened again shows its last songs, count and detail at once.
              return playlistsRepositoryProvider.run(
                  [id](PlaylistsRepository &playlists) { return playlists.listPlaylistSongs(id); });
          },
          [this](FutureProvider<QList<PlaylistSongItem>> &instance, const std::int64_t &) {
              instance.dependOn(playlistsRepositoryProvider);
          }),
      playlistSongCountProvider(
          FamilyLifetime::kept,
          [this](const std::int64_t &id) {
              return playlistsRepositoryProvider.run([id](PlaylistsRepository &playlists) {
                  return playlists.getPlaylistSongCount(id);
              });
          },
          [this](FutureProvider<int> &instance, const std::int64_t &) {
              instance.dependOn(playlistsRepositoryProvider);
          }),
      playlistDetailProvider(
          FamilyLifetime::kept,
          [this](const std::int64_t &id) {
              return playlistsRepositoryProvider.run(
                  [id](PlaylistsRepository &playlists) { return playlists.getPlaylist(id); });
          },
          [this](FutureProvider<std::optional<Playlist>> &instance, const std::int64_t &) {
              instance.dependOn(playlistsRepositoryProvider);
          }),
      playlistLibrarySearchProvider(
          FamilyLifetime::releasedWhenUnwatched,
          [this](const QString &text) {
              // One instance per search text, dropped when unwatched, so texts typed and left
              // behind do not accumulate.
              return songsRepositoryProvider.run(
                  [text](SongsRepository &songs) { return songs.searchSongs(text); });
          },
          [this](FutureProvider<QList<SongListItem>> &instance, const QString &) {
              instance.dependOn(songsRepositoryProvider);
          }),
      syncService(appDatabaseProvider, preferences)
{
    // What each list is made from, in the order it reads them.
    for (ProviderBase *source : std::initializer_list<ProviderBase *> {
             &searchQueryProvider, &sortOrderProvider, &sortAscendingProvider,
             &selectedTagsProvider, &selectedAuthorsProvider, &selectedKeysProvider,
             &starredOnlyProvider, &songsRepositoryProvider })
        songListProvider.dependOn(*source);
    // These four recompute only when the repository provider's revision moves, which happens only
    // when the database is replaced.
    totalSongCountProvider.dependOn(songsRepositoryProvider);
    allKeysProvider.dependOn(songsRepositoryProvider);
    allAuthorsProvider.dependOn(songsRepositoryProvider);
    tagsWithCountsProvider.dependOn(songsRepositoryProvider);

    playlistsListProvider.dependOn(playlistSortProvider);
    playlistsListProvider.dependOn(playlistSortAscendingProvider);
    playlistsListProvider.dependOn(playlistsRepositoryProvider);
    playlistTagsProvider.dependOn(playlistsRepositoryProvider);
    tagNamesProvider.dependOn(playlistsRepositoryProvider);
}

AppState::~AppState() = default;

} // namespace mirl
