/*
 * Imports a list of sources into the song library in batches and groups the imported songs into
 * playlists. importSources walks the sources in order and wraps each batch in one database
 * transaction. A batch closes after batchSize files or once maxBatchMilliseconds have passed. Each
 * file goes through importOne, which reads it with prepareSheet and upserts its songs inside their
 * own savepoint. The set storedInRun carries the ids stored so far across batches and is restored
 * when a batch's transaction throws. planPlaylists groups successful results by folder, and
 * populatePlaylists writes those plans in a single transaction.
 */
#include "exchange/import_service.h"

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "data/sqlite.h"
#include "exchange/import_limits.h"
#include "exchange/import_sheet.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// A batch is also closed after this long, so results of slow files still arrive steadily.
constexpr qint64 maxBatchMilliseconds = 200;

// Turns the exception's message, read as UTF-8, into the failure text of a result.
QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

QList<ImportResult> ImportService::importSources(const ImportSources &sources,
                                                 const ResultSink &onResult,
                                                 const std::atomic_bool *cancel)
{
    const ImportSources snapshot = sources;
    // A null cancel pointer means the import cannot be cancelled; the flag is checked before each
    // batch and before each file.
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    // Songs stored earlier in this run are never replaced by title and artist, so two sheets
    // of one import cannot end up in the same song.
    QSet<std::int64_t> storedInRun;
    QList<ImportResult> reported;
    // Song ids only grow (AUTOINCREMENT): every song made by this import lies above it.
    const std::int64_t lastIdBefore
        = m_database.connection()
              .queryInt64(u"SELECT seq FROM sqlite_sequence WHERE name = 'songs'")
              .value_or(0);

    // Index of the first source not yet attempted; it carries across batches. When sqlite_sequence
    // has no row for songs, lastIdBefore is 0 and every stored song counts as new.
    qsizetype next = 0;
    while (next < snapshot.size() && !cancelled()) {
        const qsizetype batchStart = next;
        // Kept so the set can be put back if this batch's transaction throws, since the songs of a
        // rolled-back batch no longer exist.
        const QSet<std::int64_t> storedBeforeBatch = storedInRun;
        QList<ImportResult> batch;
        QElapsedTimer clock;
        clock.start();
        try {
            m_database.transaction([&] {
                // The batch.isEmpty() test lets every batch take at least one file even when the
                // clock has already run out. Otherwise a file that finishes past 200 ms ends the
                // batch.
                while (next < snapshot.size() && batch.size() < import_limits::batchSize
                       && !cancelled()
                       && (batch.isEmpty() || clock.elapsed() < maxBatchMilliseconds)) {
                    // importOne turns std::exception failures into a failed result instead of
                    // throwing, so one bad file does not end the batch.
                    batch.append(importOne(*snapshot.at(next), storedInRun, lastIdBefore));
                    ++next;
                    // Ids are recorded right away so later files in this run cannot be upserted
                    // onto them.
                    if (const auto id = batch.constLast().songId())
                        storedInRun.insert(*id);
                    for (const std::int64_t id : batch.constLast().moreSongIds())
                        storedInRun.insert(id);
                }
            });
        } catch (const std::exception &error) {
            // The batch never reached the file: none of its songs is stored.
            const QString text = errorText(error);
            // An empty batch means the failure happened before any file was recorded. It is
            // charged to the source at next and that source is passed over, so the outer loop
            // moves on instead of retrying the same file.
            if (batch.isEmpty()) {
                batch.append(ImportResult::failed(*snapshot.at(next), text));
                ++next;
            }
            storedInRun = storedBeforeBatch;
            // Only imported results are rewritten with the transaction's error; skipped and failed
            // ones keep their own reason. batchStart + i maps an entry back to its source, e.g.
            // batchStart 40 and i 2 give source 42.
            for (qsizetype i = 0; i < batch.size(); ++i) {
                if (batch.at(i).isImported())
                    batch[i] = ImportResult::failed(*snapshot.at(batchStart + i), text);
            }
        }
        // Results leave only after the transaction has ended, so onResult never sees a file whose
        // batch might still be rolled back.
        for (const ImportResult &result : std::as_const(batch)) {
            reported.append(result);
            if (onResult)
                onResult(result);
        }
    }
    return reported;
}

ImportResult ImportService::importOne(const ImportSource &source,
                                      const QSet<std::int64_t> &notMatching,
                                      std::int64_t lastIdBefore)
{
    try {
        // prepareSheet can throw reading errors; the catch clauses below turn them into a failed
        // result.
        const PreparedSheet sheet = prepareSheet(source);
        if (sheet.skipReason)
            return ImportResult::skipped(source, *sheet.skipReason);
        // A sheet with neither an error nor ChordPro text still fails, with the generic text.
        if (sheet.error || !sheet.chordpro)
            return ImportResult::failed(source, sheet.error.value_or(u"cannot read file"_s));
        // Its own savepoint: a file that fails to store is undone alone, the batch goes on.
        QList<std::int64_t> more;
        // savepoint returns the lambda's value. If any upsert throws, this file's songs are undone
        // and the exception reaches the catch clauses below, which discard more.
        const std::int64_t songId = m_database.connection().savepoint([&] {
            // The songs of one file never replace one another.
            QSet<std::int64_t> stored = notMatching;
            const std::int64_t first
                = m_songs.upsertFromChordPro(*sheet.chordpro, UpsertOptions { true, stored });
            stored.insert(first);
            for (const QString &song : sheet.moreSongs) {
                more.append(m_songs.upsertFromChordPro(song, UpsertOptions { true, stored }));
                stored.insert(more.last());
            }
            return first;
        });
        // With lastIdBefore 120, an upsert that returns 87 reused an existing song (true), while
        // one that returns 121 made a new song (false).
        return ImportResult::imported(source, songId, songId <= lastIdBefore, sheet.note)
            .withMoreSongs(std::move(more));
    } catch (const ImportSourceError &error) {
        return ImportResult::failed(source, error.message());
    } catch (const std::exception &error) {
        return ImportResult::failed(source, errorText(error));
    }
}

QList<PlaylistPlan> ImportService::planPlaylists(const FolderScan &scan,
                                                 const QList<ImportResult> &results)
{
    // The root's manifest is stored under the empty folder key, matching what relativeSubdir gives
    // root files.
    const bool rootCounts = !scan.hasSubfolders() || scan.manifests().contains(QString());

    // Folders in the order they first appear, each with its songs in result order.
    std::vector<std::pair<QString, QList<std::int64_t>>> groups;
    // The song each file of a folder became, for the manifest's entries.
    QHash<QString, std::int64_t> songOfFile;
    for (const ImportResult &result : results) {
        // Skipped and failed results hold no song and join no playlist.
        if (!result.songId())
            continue;
        const QString folder = result.relativeSubdir().value_or(QString());
        if (folder.isEmpty() && !rootCounts)
            continue;
        // A linear search keeps folders in order of first appearance, which a hash would not.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto &entry) { return entry.first == folder; });
        if (group == groups.end())
            group = groups.insert(groups.end(), { folder, {} });
        group->second.append(*result.songId());
        // A song book's further songs follow its first song in the same playlist.
        group->second.append(result.moreSongIds());
        // Keyed by folder and file name, so the same file name in two folders stays apart; a
        // repeated name within one folder keeps the last song.
        songOfFile.insert(folder + u'\n' + result.displayName(), *result.songId());
    }

    QList<PlaylistPlan> plans;
    for (auto &[folder, songIds] : groups) {
        std::optional<PlaylistManifest> manifest;
        if (const auto found = scan.manifests().find(folder); found != scan.manifests().end())
            manifest = found->second;
        // Name order: the manifest's name, else the folder path with "/" shown as " / " (so
        // "gigs/2019" becomes "gigs / 2019"), else the scan's name for the root.
        QString name;
        if (manifest)
            name = manifest->name();
        else if (!folder.isEmpty())
            name = folder.split(u'/').join(u" / "_s);
        else
            name = scan.name();
        QList<std::pair<std::int64_t, EntryStage>> stages;
        if (manifest) {
            // Manifest entries whose file produced no song are left out of the stages.
            for (const ManifestEntry &entry : manifest->entries()) {
                if (const auto song = songOfFile.find(folder + u'\n' + entry.file);
                    song != songOfFile.end())
                    stages.append({ *song, entry.stage });
            }
        }
        plans.append(PlaylistPlan { std::move(manifest), std::move(name), std::move(songIds),
                                    std::move(stages) });
    }
    return plans;
}

void ImportService::populatePlaylists(PlaylistsRepository &playlists,
                                      const QList<PlaylistPlan> &plans)
{
    m_database.transaction([&] {
        for (const PlaylistPlan &plan : plans) {
            const bool byGuid = plan.manifest && plan.manifest->guid();
            const std::int64_t id = byGuid
                ? playlists.upsertByGuid(*plan.manifest->guid(), plan.name)
                : playlists.upsertByName(plan.name);
            // Stages are set after the contents are replaced, so they apply to the entries the
            // playlist now holds.
            playlists.replacePlaylistContents(id, plan.songIds);
            for (const auto &[songId, stage] : plan.stages)
                playlists.setEntryStage(id, songId, stage);
            // Without a manifest, the colour and tags of an existing playlist are not set here.
            if (plan.manifest) {
                playlists.setColor(id, plan.manifest->color());
                playlists.setTags(id, plan.manifest->tags());
            }
        }
    });
}

} // namespace mirl
