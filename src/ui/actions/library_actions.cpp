/*
 * Runs the library's song and playlist actions (export, share, add to playlist, delete) as small
 * self-deleting objects parented to the screen that started them. Each public function creates a
 * run and calls its start, which waits on a dialog, picker or background job through onFinished
 * and continues in the run's member functions. Each step either starts the next wait or ends the
 * run. Ending adds one result to the run's promise (true for done, false for cancelled or failed)
 * and schedules deletion. The returned future finishes when the run is destroyed, even if the
 * screen goes first.
 */
#include "ui/actions/library_actions.h"

#include "state/app_state.h"
#include "state/library_list_state.h"
#include "state/library_services.h"
#include "ui/actions/action_texts.h"
#include "ui/actions/playlist_picker.h"
#include "ui/actions/share_sheet.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/platform/file_pickers.h"
#include "ui/widgets/transient_message.h"

#include <QDir>
#include <QPromise>
#include <QWidget>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// One run of an action: a child of the screen that started it, so every step after a wait
// runs only while that screen is still there. Its steps are member functions of the subclass;
// the run deletes itself when it ends, whichever way.
class ActionRun : public QObject
{
public:
    // The promise is started here, so the future that start hands out is already running before
    // the first wait begins.
    ActionRun(QWidget *context, AppState &state, QList<std::int64_t> ids)
        : QObject(context), m_context(context), m_state(state), m_ids(std::move(ids))
    {
        m_done.start();
    }

    // Finishing here also closes the future when the context widget deletes the run before it
    // ended; the future then holds no result.
    ~ActionRun() override { m_done.finish(); }

    QFuture<bool> future() { return m_done.future(); }

protected:
    void succeed() { end(true); }
    // The user cancelled: nothing to say.
    void stop() { end(false); }
    // Reports the error on the context widget before ending with false.
    void fail(const QString &action, const QString &error)
    {
        reportFailure(m_context, action, error);
        end(false);
    }
    // An error handler for onFinished that ends the run as a failure of `action`.
    auto failsAs(QString action)
    {
        // The action name is moved into the handler, so its text lives as long as the handler
        // does.
        return [this, action = std::move(action)](const QString &error) { fail(action, error); };
    }
    void say(const QString &text) const { TransientMessage::showMessage(m_context, text); }

    QWidget *const m_context;
    AppState &m_state;
    const QList<std::int64_t> m_ids;

private:
    // The flag lets only the first end add a result. deleteLater defers the deletion until control
    // returns to the event loop, so the callback that called end can still finish using members.
    void end(bool done)
    {
        if (!m_ended) {
            m_ended = true;
            m_done.addResult(done);
        }
        deleteLater();
    }

    QPromise<bool> m_done;
    bool m_ended = false;
};

// Asks for a folder, writes the songs or playlists into it and says how it went; what is said
// is the subclass's.
class ExportRun : public ActionRun
{
public:
    // exportSongs or exportPlaylists of the service.
    using Writer = ExportResult (ExportService::*)(const QList<std::int64_t> &, const QString &);

    ExportRun(QWidget *context, AppState &state, QList<std::int64_t> ids, ActionScope scope,
              Writer writer)
        : ActionRun(context, state, std::move(ids)), m_scope(scope), m_writer(writer)
    { }

    QFuture<bool> start(const QString &pickerTitle)
    {
        onFinished(
            pickFolder(m_context, pickerTitle), this,
            [this](const QString &folder) { onPicked(folder); }, failsAs(u"Export"_s));
        return future();
    }

protected:
    virtual void onExported(const ExportResult &result) = 0;

    const ActionScope m_scope;
    QString m_folder;

private:
    const Writer m_writer;

    // An empty folder means the picker was cancelled, which ends the run with nothing said.
    void onPicked(const QString &folder)
    {
        if (folder.isEmpty())
            return stop();
        m_folder = folder;
        // The job captures copies of the ids, folder and writer rather than `this`, since it runs
        // through the export service provider; the result comes back through onExported.
        onFinished(
            m_state.exportServiceProvider.run(
                [ids = m_ids, folder, writer = m_writer](ExportService &exporter) {
                    // Calls through the member pointer, which is either exportSongs or
                    // exportPlaylists.
                    return (exporter.*writer)(ids, folder);
                }),
            this, [this](const ExportResult &result) { onExported(result); }, failsAs(u"Export"_s));
    }
};

class ExportSongsRun : public ExportRun
{
public:
    using ExportRun::ExportRun;

private:
    void onExported(const ExportResult &result) override
    {
        // A selection always ends as success with a count summary, even when some songs failed.
        if (m_scope == ActionScope::selection) {
            say(action_texts::exported(result.exported, result.skipped.size(),
                                       result.failed.size()));
            return succeed();
        }
        // For the shown song, any result other than exactly one export is reported as an error
        // when a failure was recorded. With nothing exported and no failure (a skip, for
        // instance), a short failure message is shown and the run ends as cancelled.
        if (result.exported != 1 && !result.failed.isEmpty())
            return fail(u"Export"_s, result.failed.first());
        say(action_texts::exportedSong(result, m_folder));
        if (result.exported == 1)
            succeed();
        else
            stop();
    }
};

// Writes the files on the library's thread, then opens the share sheet with them.
class ShareRun : public ActionRun
{
public:
    using ActionRun::ActionRun;

    // `written`: the subject and the files.
    QFuture<bool> start(const QFuture<std::pair<QString, QStringList>> &written)
    {
        onFinished(
            written, this,
            [this](const std::pair<QString, QStringList> &shared) {
                onWritten(shared.first, shared.second);
            },
            failsAs(u"Share"_s));
        return future();
    }

private:
    void onWritten(const QString &subject, const QStringList &files)
    {
        // The files were already written on the database provider's side; only the sheet is opened
        // here.
        shareFiles(m_context, files, subject);
        succeed();
    }
};

class AddToPlaylistRun : public ActionRun
{
public:
    using ActionRun::ActionRun;

    QFuture<bool> start()
    {
        // The sheet stores the songs itself and says so when that fails.
        onFinished(
            showPlaylistPicker(m_context, m_state, m_ids), this,
            [this](std::optional<std::int64_t> playlistId) { onPicked(playlistId); },
            failsAs(u"Add to playlist"_s));
        return future();
    }

private:
    void onPicked(std::optional<std::int64_t> playlistId)
    {
        // No playlist id means the sheet was closed without a choice.
        if (!playlistId)
            return stop();
        m_playlistId = *playlistId;
        // The name lookup serves only the message: if it fails, onNamed still runs with no name
        // and the run succeeds.
        onFinished(
            m_state.playlistsRepositoryProvider.run(
                [id = *playlistId](PlaylistsRepository &playlists) {
                    return playlists.getPlaylist(id);
                }),
            this, [this](const std::optional<Playlist> &playlist) { onNamed(playlist); },
            // The songs were added: only the name is missing from the message.
            [this](const QString &) { onNamed(std::nullopt); });
    }

    void onNamed(const std::optional<Playlist> &playlist)
    {
        // The playlist's cached views are refreshed whether or not its name was found.
        invalidatePlaylistProviders(m_state, m_playlistId);
        say(action_texts::addedToPlaylist(
            m_ids.size(), playlist ? std::optional<QString>(playlist->name) : std::nullopt));
        succeed();
    }

    std::int64_t m_playlistId = 0;
};

class DeleteSongsRun : public ActionRun
{
public:
    DeleteSongsRun(QWidget *context, AppState &state, QList<std::int64_t> ids,
                   std::function<void()> onConfirmed)
        : ActionRun(context, state, std::move(ids)), m_onConfirmed(std::move(onConfirmed))
    { }

    QFuture<bool> start()
    {
        onFinished(
            confirmAction(m_context, action_texts::deleteTitle(m_ids.size()),
                          u"This cannot be undone."_s, u"Delete"_s, Consequence::destructive),
            this, [this](bool confirmed) { onAnswered(confirmed); }, failsAs(u"Delete"_s));
        return future();
    }

private:
    void onAnswered(bool confirmed)
    {
        if (!confirmed)
            return stop();
        // Called after confirmation and before the deletion starts, so the caller acts while the
        // songs still exist.
        if (m_onConfirmed)
            m_onConfirmed();
        // deleteMany takes an OrderedSet, so the ids are copied into one, and the job lambda
        // captures that set by value.
        OrderedSet<std::int64_t> ids;
        for (const std::int64_t id : m_ids)
            ids.insert(id);
        onFinished(
            m_state.songsRepositoryProvider.run(
                [ids](SongsRepository &songs) { return songs.deleteMany(ids); }),
            this, [this](int) { onDeleted(); }, failsAs(u"Delete"_s));
    }

    void onDeleted()
    {
        // Besides the library lists, every playlist's count and song list is invalidated, since
        // any playlist may have held a deleted song.
        invalidateLibraryProviders(m_state);
        m_state.playlistSongCountProvider.invalidateAll();
        m_state.playlistSongsProvider.invalidateAll();
        succeed();
    }

    std::function<void()> m_onConfirmed;
};

class ExportPlaylistsRun : public ExportRun
{
public:
    using ExportRun::ExportRun;

private:
    void onExported(const ExportResult &result) override
    {
        // Always ends as success; failures show up only in the message.
        say(action_texts::exportedPlaylists(result, m_ids.size(), m_scope == ActionScope::shown));
        succeed();
    }
};

} // namespace

QFuture<bool> exportSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds,
                          ActionScope scope)
{
    // Ownership passes to `context` as the QObject parent, and the run deletes itself when it
    // ends.
    return (new ExportSongsRun(context, state, songIds, scope, &ExportService::exportSongs))
        ->start(scope == ActionScope::shown ? u"Export to folder"_s : u"Export songs to"_s);
}

QFuture<bool> shareSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds,
                         ActionScope scope)
{
    // The song's title becomes the subject only for the one song a screen shows.
    const bool titled = scope == ActionScope::shown && songIds.size() == 1;
    // The temporary folder path is read here and passed by value; the job builds its own
    // LibraryServices on the database provider.
    const auto written = state.appDatabaseProvider.run(
        [ids = songIds, titled, temporary = QDir::tempPath()](Library &library) {
            LibraryServices services(library.database);
            const QStringList files = services.sharer.songFiles(ids, temporary);
            QString subject = action_texts::shareSubject(files.size());
            if (titled) {
                const std::optional<SongRow> row = services.songs.getById(ids.first());
                // A blank title keeps the counted subject, "Song" for one file.
                if (row && !row->title.trimmed().isEmpty())
                    subject = row->title;
            }
            return std::pair(subject, files);
        });
    return (new ShareRun(context, state, songIds))->start(written);
}

QFuture<bool> addSongsToPlaylist(QWidget *context, AppState &state,
                                 const QList<std::int64_t> &songIds)
{
    return (new AddToPlaylistRun(context, state, songIds))->start();
}

QFuture<bool> deleteSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds,
                          const std::function<void()> &onConfirmed)
{
    return (new DeleteSongsRun(context, state, songIds, onConfirmed))->start();
}

QFuture<bool> exportPlaylists(QWidget *context, AppState &state,
                              const QList<std::int64_t> &playlistIds, ActionScope scope)
{
    return (new ExportPlaylistsRun(context, state, playlistIds, scope,
                                   &ExportService::exportPlaylists))
        ->start(scope == ActionScope::shown ? u"Export playlist"_s : u"Export playlists"_s);
}

QFuture<bool> sharePlaylists(QWidget *context, AppState &state,
                             const QList<std::int64_t> &playlistIds)
{
    const auto written = state.appDatabaseProvider.run(
        [ids = playlistIds, temporary = QDir::tempPath()](Library &library) {
            LibraryServices services(library.database);
            std::optional<QString> onlyName;
            // Only a single playlist is named; when it is not found, the name falls back to
            // "Playlist".
            if (ids.size() == 1) {
                if (const std::optional<Playlist> playlist
                    = services.playlists.getPlaylist(ids.first()))
                    onlyName = playlist->name;
            }
            const QString name = action_texts::playlistsShareName(ids.size(), onlyName);
            // All the playlists go into one archive, so the share sheet receives a single file.
            return std::pair(
                name, QStringList { services.sharer.playlistsArchive(ids, name, temporary) });
        });
    return (new ShareRun(context, state, playlistIds))->start(written);
}

} // namespace mirl
