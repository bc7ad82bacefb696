/*
 * Drives one import action for a screen as a chain of asynchronous steps, each of which returns a
 * QFuture<void>. Every step is backed by a QPromise made with newPromise and kept in m_promises. A
 * step settles its promise whichever way it ends, so callers waiting on it are released; the
 * destructor settles any promise still open. After each wait, isShown checks the screen through a
 * QPointer before any dialog is opened. Paths are sorted into loose files, archives and folders,
 * and each kind runs its own sub-flow. Every sub-flow ends in run, which shows the progress
 * dialog, optionally builds playlists from a folder scan, refreshes the providers and shows the
 * summary. Archives are unpacked into temporary folders, which are removed when their import ends
 * or when the flow is destroyed.
 */
#include "ui/importing/import_flow.h"

#include "domain/log_categories.h"
#include "exchange/archive_unpacker.h"
#include "exchange/import_file_types.h"
#include "exchange/import_service.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "state/library_services.h"
#include "ui/async/background_task.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/importing/import_progress_dialog.h"
#include "ui/importing/import_questions.h"
#include "ui/importing/import_summary_dialog.h"
#include "ui/widgets/transient_message.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Each path becomes its own FileImportSource, held by shared_ptr in a list the size of `files`.
ImportSources fileSources(const QStringList &files)
{
    ImportSources sources;
    sources.reserve(files.size());
    for (const QString &file : files)
        sources.append(std::make_shared<FileImportSource>(file));
    return sources;
}

// Used only for the debug log. For example, two imported results and one failed give "2 imported,
// 0 skipped, 1 failed".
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

// Held by shared_ptr so that the remaining steps and the promise outlive each wait between steps;
// runNext takes steps off the front.
struct ImportFlow::Sequence
{
    QList<Step> steps;
    PromisePtr done;
};

ImportFlow::ImportFlow(QWidget *context, AppState &state)
    : QObject(context), m_context(context), m_state(state)
{ }

// Settling releases anything still waiting on this flow. Folders left in m_temporaryFolders are
// ones whose import never reached removeTemporaryFolder.
ImportFlow::~ImportFlow()
{
    // The screen went away mid-action: whoever waits is released, and nothing unpacked stays.
    for (const PromisePtr &promise : std::as_const(m_promises))
        settle(promise);
    for (const QString &folder : std::as_const(m_temporaryFolders))
        QDir(folder).removeRecursively();
}

ImportFlow::BatchHandler ImportFlow::chainHandler(QWidget *home, AppState &state)
{
    // A QPointer lets a handler that outlives the home screen see that the screen is gone and
    // return an empty future without making a flow.
    QPointer<QWidget> context(home);
    return [context, &state](const QStringList &paths, bool fromOutside) -> QFuture<void> {
        if (!context)
            return {};
        // The flow is a QObject child of the screen, so it is also destroyed if the screen goes
        // before the action ends.
        auto *flow = new ImportFlow(context, state);
        QFuture<void> done = fromOutside ? flow->importOpened(paths) : flow->importPaths(paths);
        flow->deleteWhenFinished(done);
        return done;
    };
}

void ImportFlow::deleteWhenFinished(const QFuture<void> &action)
{
    // deleteLater defers the deletion to the event loop, so the flow is not destroyed while one of
    // its own callbacks is still running.
    afterFinished(action, this, [this] { deleteLater(); });
}

ImportFlow::PromisePtr ImportFlow::newPromise()
{
    auto promise = std::make_shared<QPromise<void>>();
    // The promise is started and recorded so that the destructor can settle it if the flow goes
    // first.
    promise->start();
    m_promises.append(promise);
    return promise;
}

void ImportFlow::settle(const PromisePtr &promise)
{
    // Settling twice is harmless: a finished promise is left as it is, so several paths may settle
    // the same one.
    if (!promise->future().isFinished())
        promise->finish();
}

void ImportFlow::settleAfter(const QFuture<void> &step, const PromisePtr &done)
{
    // The steps report their own failures: whichever way one ends, this one is over.
    afterFinished(step, this, [this, done] { settle(done); });
}

void ImportFlow::report(const QString &what)
{
    // With the screen gone, the failure is reported with no parent window.
    reportFailure(isShown() ? m_context.data() : nullptr, u"Import"_s, what);
}

QFuture<void> ImportFlow::sequence(QList<Step> steps)
{
    auto state = std::make_shared<Sequence>(Sequence { std::move(steps), newPromise() });
    runNext(state);
    return state->done->future();
}

void ImportFlow::runNext(const std::shared_ptr<Sequence> &state)
{
    // With no steps left, or with the screen gone, the sequence ends; the steps still queued are
    // dropped.
    if (state->steps.isEmpty() || !isShown()) {
        settle(state->done);
        return;
    }
    const Step step = state->steps.takeFirst();
    // The next step starts only after the previous one finishes. A failure is reported and ends
    // the whole sequence, so later steps never run.
    onFinished(
        step(), this, [this, state] { runNext(state); },
        [this, state](const QString &error) {
            report(error);
            settle(state->done);
        });
}

QFuture<void> ImportFlow::importPaths(const QStringList &paths)
{
    QStringList folders;
    QStringList archives;
    QStringList files;
    for (const QString &path : paths) {
        // For example, ["a.cho", "b.zip", "songs/"] makes three steps: one run for a.cho, one
        // archive step for b.zip, then the folder step.
        if (QFileInfo(path).isDir())
            folders.append(path);
        else if (fileExtension(QFileInfo(path).fileName()) == u".zip"_s)
            archives.append(path);
        else
            files.append(path);
    }

    QList<Step> steps;
    // All loose files go into one run, so they share one progress dialog and one summary.
    if (!files.isEmpty())
        steps.append([this, files] { return run(fileSources(files), std::nullopt); });
    if (!archives.isEmpty())
        steps.append([this, archives] { return importArchives(archives); });
    // Each folder is a step of its own, with its own playlist question.
    for (const QString &folder : std::as_const(folders))
        steps.append([this, folder] { return importFolder(folder); });
    return sequence(std::move(steps));
}

QFuture<void> ImportFlow::importFolder(const QString &path)
{
    const PromisePtr done = newPromise();
    onFinished(
        runInBackground([path] { return walkFolder(path); }), this,
        [this, done](const FolderScan &scan) {
            // The folder is walked off the window's thread; by the time the scan arrives, the
            // screen may be gone.
            if (isShown())
                settleAfter(importScan(scan), done);
            else
                settle(done);
        },
        [this, done](const QString &error) {
            report(error);
            settle(done);
        });
    return done->future();
}

QFuture<void> ImportFlow::importScan(const FolderScan &scan, const ImportSources &unwritten)
{
    // When nothing was found, sequence({}) returns a future that is already settled, after an
    // optional message.
    if (scan.sources().isEmpty() && unwritten.isEmpty()) {
        if (isShown())
            TransientMessage::showMessage(m_context, u"No chord sheets found in folder"_s);
        return sequence({});
    }
    const PromisePtr done = newPromise();
    onFinished(
        askImportAsPlaylists(m_context, scan), this,
        [this, done, scan, unwritten](const std::optional<bool> &asPlaylists) {
            // An empty answer means the question was dismissed, so nothing is imported.
            if (!asPlaylists || !isShown()) {
                settle(done);
                return;
            }
            // The scan goes on only when its folders should become playlists; takeResults uses it
            // to decide.
            const auto playlistsFrom = *asPlaylists ? std::optional(scan) : std::nullopt;
            settleAfter(run(scan.sources() + unwritten, playlistsFrom), done);
        },
        [this, done](const QString &) { settle(done); });
    return done->future();
}

QFuture<void> ImportFlow::importOpened(const QStringList &paths)
{
    QStringList files;
    // Only files need a confirmation. A batch of folders alone goes straight to importPaths.
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir())
            files.append(path);
    }
    if (files.isEmpty())
        return importPaths(paths);

    const PromisePtr done = newPromise();
    onFinished(
        confirmOpened(files), this,
        [this, done, paths](bool yes) {
            if (yes && isShown())
                settleAfter(importPaths(paths), done);
            else
                settle(done);
        },
        [this, done](const QString &) { settle(done); });
    return done->future();
}

QFuture<bool> ImportFlow::confirmOpened(const QStringList &files)
{
    // The promise is not in m_promises. It is always answered by ask, with false when the screen
    // is gone or the question fails.
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    const auto counted = m_state.songsRepositoryProvider.run(
        [files](SongsRepository &songs) { return countReplacing(songs, files); });
    onFinished(
        counted, this, [this, answer, files](int replacing) { ask(answer, files, replacing); },
        // A library that cannot be read replaces nothing the user is told about; the import
        // itself then reports what went wrong.
        [this, answer, files](const QString &) { ask(answer, files, 0); });
    return answer->future();
}

void ImportFlow::ask(const std::shared_ptr<QPromise<bool>> &answer, const QStringList &files,
                     int replacing)
{
    // The result is added before finish, so whoever waits reads a value.
    const auto give = [answer](bool yes) {
        answer->addResult(yes);
        answer->finish();
    };
    if (!isShown()) {
        give(false);
        return;
    }
    const QString title = confirmOpenedTitle(files.size());
    const QFuture<bool> asked
        = confirmAction(m_context, title, confirmOpenedMessage(files, replacing), u"Import"_s);
    qCDebug(logs::uiImporting) << "Asking:" << title;
    onFinished(asked, this, give, [give](const QString &) { give(false); });
}

QFuture<void> ImportFlow::run(const ImportSources &sources,
                              const std::optional<FolderScan> &playlistsFrom)
{
    const PromisePtr done = newPromise();
    onFinished(
        ImportProgressDialog::run(m_context, m_state, sources), this,
        [this, done, playlistsFrom](const std::optional<QList<ImportResult>> &results) {
            // No results means the progress dialog ended without any; the flow then ends with no
            // summary.
            if (!isShown() || !results)
                settle(done);
            else
                takeResults(*results, playlistsFrom, done);
        },
        [this, done](const QString &) { settle(done); });
    return done->future();
}

void ImportFlow::takeResults(const QList<ImportResult> &results,
                             const std::optional<FolderScan> &playlistsFrom, const PromisePtr &done)
{
    qCDebug(logs::uiImporting) << "Imported:" << summaryLine(results);
    if (!playlistsFrom) {
        finishRun(results, done);
        return;
    }
    const auto populated
        = m_state.appDatabaseProvider.run([scan = *playlistsFrom, results](Library &library) {
              LibraryServices services(library.database);
              services.importer.populatePlaylists(services.playlists,
                                                  ImportService::planPlaylists(scan, results));
          });
    const auto stored = [this, done, results] {
        m_state.playlistsListProvider.invalidate();
        m_state.playlistTagsProvider.invalidate();
        m_state.tagNamesProvider.invalidate();
        finishRun(results, done);
    };
    // The songs are already imported when playlists fail, so the lists are still refreshed and the
    // summary still shown.
    onFinished(populated, this, stored, [this, stored](const QString &error) {
        report(error);
        stored();
    });
}

void ImportFlow::finishRun(const QList<ImportResult> &results, const PromisePtr &done)
{
    // The providers are invalidated before the screen check, so lists elsewhere refresh even when
    // this screen is gone.
    invalidateLibraryProviders(m_state);
    if (!isShown()) {
        settle(done);
        return;
    }
    // The action counts as done only once the summary dialog's future finishes.
    settleAfter(ImportSummaryDialog::show(m_context, results), done);
}

QFuture<void> ImportFlow::importArchives(const QStringList &archives)
{
    const PromisePtr done = newPromise();
    // The archives are unpacked off the window's thread, into a folder under the system's
    // temporary directory.
    const QString parent = QDir::tempPath();
    onFinished(
        runInBackground([archives, parent] { return unpackArchives(archives, parent); }), this,
        [this, done](const UnpackedArchives &unpacked) { walkUnpacked(unpacked, done); },
        [this, done](const QString &error) {
            report(error);
            settle(done);
        });
    return done->future();
}

void ImportFlow::walkUnpacked(const UnpackedArchives &unpacked, const PromisePtr &done)
{
    const QString folder = unpacked.folder;
    const ImportSources unwritten = unpacked.unwritten;
    // Recording the folder lets the destructor remove it if the flow goes before the import ends.
    m_temporaryFolders.append(folder);
    const auto finish = [this, done, folder] {
        removeTemporaryFolder(folder);
        settle(done);
    };
    onFinished(
        runInBackground([folder] { return walkFolder(folder); }), this,
        [this, finish, unwritten](const FolderScan &scan) {
            if (!isShown()) {
                finish();
                return;
            }
            // An archive with a manifest is a playlist by definition: no question.
            const QFuture<void> imported = scan.manifests().empty()
                ? importScan(scan, unwritten)
                : run(scan.sources() + unwritten, scan);
            // The temporary folder is removed after the import, however that import ended.
            afterFinished(imported, this, finish);
        },
        [this, finish](const QString &error) {
            report(error);
            finish();
        });
}

void ImportFlow::removeTemporaryFolder(const QString &folder)
{
    // The folder leaves the list first, so the destructor does not try again; a removal failure is
    // only logged.
    m_temporaryFolders.removeAll(folder);
    if (!QDir(folder).removeRecursively())
        qCWarning(logs::uiImporting) << "Could not remove the temporary folder" << folder;
}

} // namespace mirl
