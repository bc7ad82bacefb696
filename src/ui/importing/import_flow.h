#pragma once

#include "exchange/folder_scan.h"
#include "exchange/import_result.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace mirl {

class AppState;
struct UnpackedArchives;

// The user's side of importing, for one action: sorts what was handed over (loose files, ZIP
// archives, folders), asks what needs asking, runs the progress dialog, refreshes the lists and
// ends with the summary. Dialogs and messages go over the window of the screen it was made for;
// every step after a wait first checks that this screen still exists and stops quietly if not.
//
// The flow is a child of its screen. `deleteWhenFinished` hands it the future of the action it
// was made for; when that action ends (or the screen goes) the flow goes too, and whatever it
// unpacked into the temporary folder is removed.
class ImportFlow : public QObject
{
    Q_OBJECT

public:
    ImportFlow(QWidget *context, AppState &state);
    ~ImportFlow() override;

    // Imports one batch of incoming paths; `fromOutside`: files from the command line or the
    // operating system, confirmed first. Done when its future is.
    using BatchHandler = std::function<QFuture<void>(const QStringList &paths, bool fromOutside)>;

    // The import handler of the home shell: every incoming batch gets its own flow, asking
    // first when the files came from outside.
    static BatchHandler chainHandler(QWidget *home, AppState &state);

    void deleteWhenFinished(const QFuture<void> &action);

    // Files and folders from a picker or a drop, imported without a question: the loose files
    // first, then the archives, then each folder.
    QFuture<void> importPaths(const QStringList &paths);
    // A scanned folder, asking whether its folders become playlists.
    // `unwritten` holds the entries of an unpacked archive that never reached the disk; they are
    // imported with the scan so the summary counts each of them as failed.
    QFuture<void> importScan(const FolderScan &scan, const ImportSources &unwritten = {});
    // Paths handed over by the operating system or the command line, after a confirmation when
    // there are files among them.
    QFuture<void> importOpened(const QStringList &paths);
    // Walks the folder (off the window's thread) and imports what it found (importScan).
    QFuture<void> importFolder(const QString &path);

private:
    using Step = std::function<QFuture<void>()>;
    struct Sequence;
    using PromisePtr = std::shared_ptr<QPromise<void>>;

    bool isShown() const { return !m_context.isNull(); }
    PromisePtr newPromise();
    void settle(const PromisePtr &promise);
    // Settles `done` once `step` has finished, whichever way.
    void settleAfter(const QFuture<void> &step, const PromisePtr &done);
    // Runs the steps one after another while the screen is shown.
    QFuture<void> sequence(QList<Step> steps);
    void runNext(const std::shared_ptr<Sequence> &sequence);
    // Tells the user about a failure that ends the action.
    void report(const QString &what);

    QFuture<bool> confirmOpened(const QStringList &files);
    void ask(const std::shared_ptr<QPromise<bool>> &answer, const QStringList &files,
             int replacing);
    QFuture<void> run(const ImportSources &sources, const std::optional<FolderScan> &playlistsFrom);
    void takeResults(const QList<ImportResult> &results,
                     const std::optional<FolderScan> &playlistsFrom, const PromisePtr &done);
    void finishRun(const QList<ImportResult> &results, const PromisePtr &done);
    QFuture<void> importArchives(const QStringList &archives);
    void walkUnpacked(const UnpackedArchives &unpacked, const PromisePtr &done);
    void removeTemporaryFolder(const QString &folder);

    QPointer<QWidget> m_context;
    AppState &m_state;
    QList<PromisePtr> m_promises;
    QStringList m_temporaryFolders;
};

} // namespace mirl
