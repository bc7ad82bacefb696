#include "ui/importing/import_flow.h"

#include "data/library_worker.h"
#include "domain/log_categories.h"
#include "exchange/archive_unpacker.h"
#include "exchange/import_file_types.h"
#include "exchange/import_service.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "state/library_services.h"
#include "ui/common/background_task.h"
#include "ui/common/dialogs.h"
#include "ui/common/error_text.h"
#include "ui/common/transient_message.h"
#include "ui/importing/import_progress_dialog.h"
#include "ui/importing/import_questions.h"
#include "ui/importing/import_summary_dialog.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

ImportSources fileSources(const QStringList &files)
{
    ImportSources sources;
    sources.reserve(files.size());
    for (const QString &file : files)
        sources.append(std::make_shared<FileImportSource>(file));
    return sources;
}

QString summaryLine(const QList<ImportResult> &results)
{
    int imported = 0;
    int skipped = 0;
    int failed = 0;
    for (const ImportResult &result : results) {
        imported += result.isImported() ? 1 : 0;
        skipped += result.isSkipped() ? 1 : 0;
        failed += result.isFailed() ? 1 : 0;
    }
    return u"%1 imported, %2 skipped, %3 failed"_s.arg(imported).arg(skipped).arg(failed);
}

} // namespace

struct ImportFlow::Sequence
{
    QList<Step> steps;
    PromisePtr done;
};

ImportFlow::ImportFlow(QWidget *context, AppState &state)
    : QObject(context), m_context(context), m_state(state)
{ }

ImportFlow::~ImportFlow()
{
    // The screen went away mid-action: whoever waits is released, and nothing unpacked stays.
    for (const PromisePtr &promise : std::as_const(m_promises))
        settle(promise);
    for (const QString &folder : std::as_const(m_temporaryFolders))
        QDir(folder).removeRecursively();
}

ImportChain::Handler ImportFlow::chainHandler(QWidget *home, AppState &state)
{
    QPointer<QWidget> context(home);
    return [context, &state](const QStringList &paths, bool fromOutside) -> QFuture<void> {
        if (!context)
            return {};
        auto *flow = new ImportFlow(context, state);
        QFuture<void> done = fromOutside ? flow->importOpened(paths) : flow->importPaths(paths);
        flow->deleteWhenFinished(done);
        return done;
    };
}

void ImportFlow::deleteWhenFinished(const QFuture<void> &action)
{
    whenFinished(action, this, [this](const QFuture<void> &) { deleteLater(); });
}

ImportFlow::PromisePtr ImportFlow::newPromise()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_promises.append(promise);
    return promise;
}

void ImportFlow::settle(const PromisePtr &promise)
{
    if (!promise->future().isFinished())
        promise->finish();
}

void ImportFlow::report(const QString &what)
{
    qCWarning(logs::uiImporting) << "Import failed:" << what;
    if (isShown())
        TransientMessage::showMessage(m_context, u"Import failed: "_s + what);
}

QFuture<void> ImportFlow::sequence(QList<Step> steps)
{
    auto state = std::make_shared<Sequence>(Sequence { std::move(steps), newPromise() });
    runNext(state);
    return state->done->future();
}

void ImportFlow::runNext(const std::shared_ptr<Sequence> &state)
{
    if (state->steps.isEmpty() || !isShown()) {
        settle(state->done);
        return;
    }
    const Step step = state->steps.takeFirst();
    whenFinished(step(), this, [this, state](const QFuture<void> &finished) {
        if (const QString error = failureOf(finished); !error.isEmpty()) {
            report(error);
            settle(state->done);
            return;
        }
        runNext(state);
    });
}

QFuture<void> ImportFlow::importPaths(const QStringList &paths)
{
    QStringList folders;
    QStringList archives;
    QStringList files;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            folders.append(path);
        else if (fileExtension(QFileInfo(path).fileName()) == u".zip"_s)
            archives.append(path);
        else
            files.append(path);
    }

    QList<Step> steps;
    if (!files.isEmpty())
        steps.append([this, files] { return run(fileSources(files), std::nullopt); });
    if (!archives.isEmpty())
        steps.append([this, archives] { return importArchives(archives); });
    for (const QString &folder : std::as_const(folders))
        steps.append([this, folder] { return importFolder(folder); });
    return sequence(std::move(steps));
}

QFuture<void> ImportFlow::importFolder(const QString &path)
{
    const PromisePtr done = newPromise();
    whenFinished(runInBackground([path] { return walkFolder(path); }), this,
                 [this, done](const QFuture<FolderScan> &walked) {
                     QString error;
                     const std::optional<FolderScan> scan = resultOrError(walked, error);
                     if (!scan) {
                         report(error);
                         settle(done);
                         return;
                     }
                     if (!isShown()) {
                         settle(done);
                         return;
                     }
                     whenFinished(importScan(*scan), this,
                                  [this, done](const QFuture<void> &) { settle(done); });
                 });
    return done->future();
}

QFuture<void> ImportFlow::importScan(const FolderScan &scan, const ImportSources &unwritten)
{
    if (scan.sources().isEmpty() && unwritten.isEmpty()) {
        if (isShown())
            TransientMessage::showMessage(m_context, u"No chord sheets found in folder"_s);
        return sequence({});
    }
    const PromisePtr done = newPromise();
    whenFinished(askImportAsPlaylists(m_context, scan), this,
                 [this, done, scan, unwritten](const QFuture<std::optional<bool>> &asked) {
                     const std::optional<bool> answer = asked.result();
                     if (!answer || !isShown()) {
                         settle(done);
                         return;
                     }
                     const auto playlistsFrom = *answer ? std::optional(scan) : std::nullopt;
                     whenFinished(run(scan.sources() + unwritten, playlistsFrom), this,
                                  [this, done](const QFuture<void> &) { settle(done); });
                 });
    return done->future();
}

QFuture<void> ImportFlow::importOpened(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir())
            files.append(path);
    }
    if (files.isEmpty())
        return importPaths(paths);

    const PromisePtr done = newPromise();
    whenFinished(confirmOpened(files), this, [this, done, paths](const QFuture<bool> &asked) {
        QString error;
        const std::optional<bool> yes = resultOrError(asked, error);
        if (!yes || !*yes || !isShown()) {
            settle(done);
            return;
        }
        whenFinished(importPaths(paths), this,
                     [this, done](const QFuture<void> &) { settle(done); });
    });
    return done->future();
}

QFuture<bool> ImportFlow::confirmOpened(const QStringList &files)
{
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    const auto counted = m_state.songsRepositoryProvider.run(
        [files](SongsRepository &songs) { return countReplacing(songs, files); });
    whenFinished(counted, this, [this, answer, files](const QFuture<int> &finished) {
        QString error;
        // A library that cannot be read replaces nothing the user is told about; the import
        // itself then reports what went wrong.
        const int replacing = resultOrError(finished, error).value_or(0);
        if (!isShown()) {
            answer->addResult(false);
            answer->finish();
            return;
        }
        const QString title = confirmOpenedTitle(files.size());
        const QFuture<bool> asked
            = confirmAction(m_context, title, confirmOpenedMessage(files, replacing), u"Import"_s);
        qCDebug(logs::uiImporting) << "Asking:" << title;
        whenFinished(asked, this, [answer](const QFuture<bool> &confirmed) {
            answer->addResult(confirmed.resultCount() > 0 && confirmed.result());
            answer->finish();
        });
    });
    return answer->future();
}

QFuture<void> ImportFlow::run(const ImportSources &sources,
                              const std::optional<FolderScan> &playlistsFrom)
{
    const PromisePtr done = newPromise();
    whenFinished(
        ImportProgressDialog::run(m_context, m_state, sources), this,
        [this, done, playlistsFrom](const QFuture<std::optional<QList<ImportResult>>> &finished) {
            const std::optional<QList<ImportResult>> results
                = finished.resultCount() > 0 ? finished.result() : std::nullopt;
            if (!isShown() || !results) {
                settle(done);
                return;
            }
            qCDebug(logs::uiImporting) << "Imported:" << summaryLine(*results);
            if (!playlistsFrom) {
                finishRun(*results, done);
                return;
            }
            const auto populated = m_state.appDatabaseProvider.run(
                [scan = *playlistsFrom, results = *results](Library &library) {
                    LibraryServices services(library.database);
                    services.importer.populatePlaylists(
                        services.playlists, ImportService::planPlaylists(scan, results));
                });
            whenFinished(populated, this, [this, done, results](const QFuture<void> &stored) {
                if (const QString error = failureOf(stored); !error.isEmpty())
                    report(error);
                m_state.playlistsListProvider.invalidate();
                m_state.playlistTagsProvider.invalidate();
                m_state.tagNamesProvider.invalidate();
                finishRun(*results, done);
            });
        });
    return done->future();
}

void ImportFlow::finishRun(const QList<ImportResult> &results, const PromisePtr &done)
{
    invalidateLibraryProviders(m_state);
    if (!isShown()) {
        settle(done);
        return;
    }
    whenFinished(ImportSummaryDialog::show(m_context, results), this,
                 [this, done](const QFuture<void> &) { settle(done); });
}

QFuture<void> ImportFlow::importArchives(const QStringList &archives)
{
    const PromisePtr done = newPromise();
    const QString parent = QDir::tempPath();
    whenFinished(runInBackground([archives, parent] { return unpackArchives(archives, parent); }),
                 this, [this, done](const QFuture<UnpackedArchives> &unpacking) {
                     QString error;
                     const std::optional<UnpackedArchives> unpacked
                         = resultOrError(unpacking, error);
                     if (!unpacked) {
                         report(error);
                         settle(done);
                         return;
                     }
                     const QString folder = unpacked->folder;
                     const ImportSources unwritten = unpacked->unwritten;
                     m_temporaryFolders.append(folder);
                     const auto finish = [this, done, folder] {
                         removeTemporaryFolder(folder);
                         settle(done);
                     };
                     whenFinished(runInBackground([folder] { return walkFolder(folder); }), this,
                                  [this, finish, unwritten](const QFuture<FolderScan> &walked) {
                                      QString walkError;
                                      const std::optional<FolderScan> scan
                                          = resultOrError(walked, walkError);
                                      if (!scan) {
                                          report(walkError);
                                          finish();
                                          return;
                                      }
                                      if (!isShown()) {
                                          finish();
                                          return;
                                      }
                                      // An archive with a manifest is a playlist by definition: no
                                      // question.
                                      const QFuture<void> imported = scan->manifests().empty()
                                          ? importScan(*scan, unwritten)
                                          : run(scan->sources() + unwritten, *scan);
                                      whenFinished(imported, this,
                                                   [finish](const QFuture<void> &) { finish(); });
                                  });
                 });
    return done->future();
}

void ImportFlow::removeTemporaryFolder(const QString &folder)
{
    m_temporaryFolders.removeAll(folder);
    if (!QDir(folder).removeRecursively())
        qCWarning(logs::uiImporting) << "Could not remove the temporary folder" << folder;
}

} // namespace mirl
