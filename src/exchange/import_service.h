#pragma once

#include "exchange/folder_scan.h"
#include "exchange/import_result.h"
#include "exchange/playlist_manifest.h"

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace mirl {

class AppDatabase;
class PlaylistsRepository;
class SongsRepository;

// A playlist to make from the songs of one folder of an import.
struct PlaylistPlan
{
    std::optional<PlaylistManifest> manifest;
    QString name;
    QList<std::int64_t> songIds;
    // The set list's own key, capo and note of songs the manifest names by file.
    QList<std::pair<std::int64_t, EntryStage>> stages {};

    friend bool operator==(const PlaylistPlan &, const PlaylistPlan &) = default;
};

// Brings chord-sheet files into the library, one after another, with an outcome per file.
// Synchronous: it runs on the library worker thread, next to the repositories it calls.
class ImportService
{
public:
    using ResultSink = std::function<void(const ImportResult &)>;

    ImportService(AppDatabase &database, SongsRepository &songs)
        : m_database(database), m_songs(songs)
    { }

    // Imports the sources in order and hands each result to `onResult` in that order. Files
    // are stored in batches that share one transaction, each file in its own savepoint, so a
    // failing file is undone alone and a result reaches `onResult` only once its batch is
    // committed. Setting `cancel` stops the import after the file in progress; what was
    // imported until then is kept and reported. Returns every result reported.
    QList<ImportResult> importSources(const ImportSources &sources, const ResultSink &onResult = {},
                                      const std::atomic_bool *cancel = nullptr);

    // Turns the folders of a scan into playlists: one per folder that holds imported songs;
    // files in the root count only when there are no sub-folders or the root has a manifest.
    static QList<PlaylistPlan> planPlaylists(const FolderScan &scan,
                                             const QList<ImportResult> &results);

    // Stores the plans in order: each playlist is found by its manifest's guid, else by
    // name, or made; it then holds exactly the plan's songs and takes the manifest's colour
    // and tags. All plans are stored in one transaction, so a database error (thrown) leaves
    // every playlist as it was rather than some of them half changed. `playlists` works on
    // the same database as this service.
    void populatePlaylists(PlaylistsRepository &playlists, const QList<PlaylistPlan> &plans);

private:
    // `lastIdBefore`: the highest song id the library had given out when the import began; a
    // song at or below it was replaced, a song above it is new.
    ImportResult importOne(const ImportSource &source, const QSet<std::int64_t> &notMatching,
                           std::int64_t lastIdBefore);

    AppDatabase &m_database;
    SongsRepository &m_songs;
};

} // namespace mirl
