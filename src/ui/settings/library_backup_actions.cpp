/*
 * Runs the library backup and restore as chains of asynchronous steps. Each step is started
 * through onFinished with the run object as its context, and the next step is chained from its
 * callback. A backup builds its bytes through the database provider, asks for a save path, then
 * writes the file in the background. A restore asks for a file, reads and inspects it in the
 * background, asks for confirmation, then swaps the library. Every way out of a run ends in
 * deleteLater. The run's destructor then finishes the promise whose future the two public
 * functions return.
 */
#include "ui/settings/library_backup_actions.h"

#include "data/library_backup.h"
#include "domain/log_categories.h"
#include "exchange/export_files.h"
#include "state/app_state.h"
#include "state/library_restore.h"
#include "ui/async/background_task.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/platform/file_pickers.h"
#include "ui/widgets/transient_message.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressDialog>
#include <QPromise>
#include <QStandardPaths>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

QString temporaryDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

// The error text comes back as an optional and is rethrown as an exception, so the background task
// ends on its failure path and the run's fail() reports the text.
void writeBackup(const QString &path, const QByteArray &bytes)
{
    // Written beside the chosen name and renamed at the end: a failure leaves no partial file
    // under that name.
    if (const std::optional<QString> error = writeFileAtomically(path, bytes))
        throw std::runtime_error(error->toStdString());
}

// The restore dialog lists only backup files, so a name typed without the extension gets it.
QString withBackupExtension(const QString &path)
{
    const QString suffix = u".mirlbackup"_s;
    // "set.mirlbackup" and "set.MIRLBACKUP" stay as they are, because the comparison ignores case;
    // "set" becomes "set.mirlbackup".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    // A failed open and a failed read both throw the file's errorString. The restore shows that
    // text in its "Could not open file" message.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    return bytes;
}

// One run of the backup action. It lives as a child of the screen that started it, so every
// step after a wait runs only while that screen is still there.
class BackUpRun : public QObject
{
public:
    BackUpRun(QWidget *context, AppState &state)
        : QObject(context), m_context(context), m_state(state)
    {
        // The promise is started as soon as the run exists, so the future handed out by start() is
        // already running. Only the destructor finishes it.
        m_done.start();
    }

    QFuture<void> start()
    {
        // The scratch directory is looked up on the calling thread and captured by value, so the
        // database job touches nothing of the run object.
        const QString scratch = temporaryDirectory();
        onFinished(
            m_state.appDatabaseProvider.run([scratch](Library &library) {
                return LibraryBackup::create(library.database, scratch);
            }),
            this, [this](const QByteArray &bytes) { onCreated(bytes); },
            [this](const QString &error) { fail(error); });
        return m_done.future();
    }

    // This runs after deleteLater and also when the parent screen destroys its child run. The
    // returned future therefore completes on success, on cancel, on failure and on the screen
    // closing.
    ~BackUpRun() override { m_done.finish(); }

private:
    void onCreated(const QByteArray &bytes)
    {
        // The bytes are kept on the run because the save dialog is a wait between creating them
        // and writing them.
        m_bytes = bytes;
        onFinished(pickSaveFile(m_context, u"Back up library"_s,
                                backupFilename(QDateTime::currentDateTime()), FileTypeGroup {}),
                   this, [this](const QString &picked) { onPicked(picked); });
    }

    void onPicked(const QString &picked)
    {
        // An empty path means the save dialog was cancelled. The run ends with nothing written and
        // no message shown.
        if (picked.isEmpty()) {
            deleteLater();
            return;
        }
        const QString path = withBackupExtension(picked);
        // The path and the bytes are captured by value, so the background write reads no member of
        // the run.
        onFinished(
            runInBackground([path, bytes = m_bytes] { writeBackup(path, bytes); }), this,
            [this] { onWritten(); }, [this](const QString &error) { fail(error); });
    }

    void onWritten()
    {
        TransientMessage::showMessage(m_context, u"Library backed up"_s);
        deleteLater();
    }

    void fail(const QString &error)
    {
        reportFailure(m_context, u"Backup"_s, error);
        deleteLater();
    }

    QWidget *m_context;
    AppState &m_state;
    QByteArray m_bytes;
    QPromise<void> m_done;
};

// One run of the restore action, a child of the screen that started it like BackUpRun.
class RestoreRun : public QObject
{
public:
    RestoreRun(QWidget *context, AppState &state)
        : QObject(context), m_context(context), m_state(state)
    {
        m_done.start();
    }

    ~RestoreRun() override
    {
        // The progress dialog is parented to the window, not to the run, so the run deletes it
        // itself. The QPointer is null if the window already destroyed the dialog, and deleting
        // null does nothing.
        delete m_progress;
        m_done.finish();
    }

    QFuture<void> start()
    {
        onFinished(pickFile(m_context, u"Restore library"_s,
                            FileTypeGroup { u"Mirl Chords backup"_s, { u"mirlbackup"_s } }),
                   this, [this](const QString &picked) { onPicked(picked); });
        return m_done.future();
    }

private:
    void onPicked(const QString &path)
    {
        // An empty path means the file dialog was cancelled: no progress dialog has been shown
        // yet, and the run just ends.
        if (path.isEmpty()) {
            deleteLater();
            return;
        }
        showProgress(u"Checking the backup…"_s);
        onFinished(
            runInBackground([path] { return readWholeFile(path); }), this,
            [this](const QByteArray &bytes) { onRead(bytes); },
            [this](const QString &error) { onUnreadable(error); });
    }

    // A file that cannot be read gets a transient message rather than reportFailure.
    void onUnreadable(const QString &error)
    {
        hideProgress();
        TransientMessage::showMessage(m_context, u"Could not open file: "_s + error);
        deleteLater();
    }

    void onRead(const QByteArray &bytes)
    {
        m_bytes = bytes;
        onFinished(
            runInBackground([bytes = m_bytes, scratch = temporaryDirectory()] {
                return LibraryBackup::inspect(bytes, scratch);
            }),
            this, [this](const BackupInfo &info) { onInspected(info); },
            [this](const std::exception_ptr &error) { onRefused(error); });
    }

    void onRefused(const std::exception_ptr &error)
    {
        hideProgress();
        // A BackupException is a verdict on the file, and its own message is shown to the user.
        // Any other exception is only logged.
        try {
            std::rethrow_exception(error);
        } catch (const BackupException &refused) {
            TransientMessage::showMessage(m_context, refused.message());
        } catch (...) {
            // Not a verdict on the file: nothing to tell the user beyond the log.
            qCWarning(logs::uiSettings) << "checking the backup failed:" << errorText(error);
        }
        deleteLater();
    }

    void onInspected(const BackupInfo &info)
    {
        hideProgress();
        // plural(info.songs, "song") builds the song count of the message; for 12 songs and 3
        // playlists it reads "The backup has 12 songs and 3 playlists."
        const QString message = u"The backup has "_s + plural(info.songs, u"song"_s) + u" and "_s
            + plural(info.playlists, u"playlist"_s)
            + u". Every song, playlist and setting on this device will be replaced by it.\n\n"
              "Back up this library first if you might want it again."_s;
        onFinished(confirmAction(m_context, u"Replace this library?"_s, message, u"Replace"_s,
                                 Consequence::destructive),
                   this, [this](bool confirmed) {
                       // Declining ends the run and leaves the current library untouched.
                       if (confirmed)
                           swap();
                       else
                           deleteLater();
                   });
    }

    void swap()
    {
        showProgress(u"Restoring the library…"_s);
        onFinished(
            swapLibrary(m_state, m_bytes, temporaryDirectory()), this, [this] { onSwapped({}); },
            [this](const QString &error) { onSwapped(error); });
    }

    // `error`: empty when the library was restored.
    void onSwapped(const QString &error)
    {
        hideProgress();
        if (error.isEmpty())
            TransientMessage::showMessage(m_context, u"Library restored"_s);
        else
            reportFailure(m_context, u"Restore"_s, error);
        deleteLater();
    }

    // A busy dialog over the window while the work runs off its thread; it shows only when the
    // work takes longer than a moment.
    void showProgress(const QString &label)
    {
        if (!m_progress) {
            // The dialog is parented to the window, so WindowModal blocks that whole window and
            // not just the settings screen.
            m_progress = new QProgressDialog(m_context->window());
            m_progress->setObjectName(u"restoreProgress"_s);
            m_progress->setWindowTitle(u"Restore library"_s);
            m_progress->setCancelButton(nullptr);
            // The range 0..0 gives a busy indicator with no percentage. With the 400 ms minimum
            // duration, short steps finish before the dialog appears.
            m_progress->setRange(0, 0);
            m_progress->setWindowModality(Qt::WindowModal);
            m_progress->setMinimumDuration(400);
            // Auto close and auto reset are off, so setValue never hides the dialog; only
            // hideProgress does.
            m_progress->setAutoClose(false);
            m_progress->setAutoReset(false);
        }
        // The dialog is reused across steps: a later call only changes the label.
        m_progress->setLabelText(label);
        m_progress->setValue(0);
    }

    void hideProgress()
    {
        // reset() hides the dialog before it is deleted, and the pointer is cleared so the next
        // showProgress builds a fresh dialog.
        if (m_progress)
            m_progress->reset();
        delete m_progress;
        m_progress = nullptr;
    }

    QWidget *m_context;
    AppState &m_state;
    QByteArray m_bytes;
    QPointer<QProgressDialog> m_progress;
    QPromise<void> m_done;
};

} // namespace

QFuture<void> backUpLibrary(QWidget *context, AppState &state)
{
    // The run is parented to `context` and deletes itself when it ends, so the caller keeps only
    // the future.
    return (new BackUpRun(context, state))->start();
}

QFuture<void> restoreLibrary(QWidget *context, AppState &state)
{
    return (new RestoreRun(context, state))->start();
}

} // namespace mirl
