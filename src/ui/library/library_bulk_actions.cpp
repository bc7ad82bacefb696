// The bulk actions of the library screen on the selected songs: delete, add to a playlist,
// export, share and print.

#include "domain/log_categories.h"
#include "exchange/export_service.h"
#include "exchange/share_service.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/common/dialogs.h"
#include "ui/common/error_text.h"
#include "ui/common/file_pickers.h"
#include "ui/common/print_songs.h"
#include "ui/common/share_sheet.h"
#include "ui/common/transient_message.h"
#include "ui/library/library_screen.h"
#include "ui/library/library_texts.h"
#include "ui/playlists/playlist_picker.h"

#include <QDir>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace { } // namespace

void LibraryScreen::confirmDelete()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    whenFinished(confirmAction(this, library_texts::deleteTitle(ids.size()),
                               u"This cannot be undone."_s, u"Delete"_s, Consequence::destructive),
                 this, [this, ids](const QFuture<bool> &answer) {
                     if (answer.resultCount() > 0 && answer.result())
                         deleteSongs(ids);
                 });
}

void LibraryScreen::deleteSongs(const QList<std::int64_t> &ids)
{
    // The rows go at once; they come back only if the delete fails.
    for (const std::int64_t id : ids)
        m_hiddenIds.insert(id);
    syncList();
    OrderedSet<std::int64_t> idSet;
    for (const std::int64_t id : ids)
        idSet.insert(id);
    const auto deleted = m_state.songsRepositoryProvider.run(
        [idSet](SongsRepository &songs) { return songs.deleteMany(idSet); });
    whenFinished(deleted, this, [this, ids](const QFuture<int> &finished) {
        QString error;
        if (!resultOrError(finished, error)) {
            qCWarning(logs::uiLibrary) << "Delete failed:" << error;
            unhide(ids);
            return;
        }
        invalidateLibraryProviders(m_state);
        m_state.playlistSongCountProvider.invalidateAll();
        m_state.playlistSongsProvider.invalidateAll();
        clearSelection();
        // The rows stay hidden until the list without them has arrived.
        whenFinished(m_state.songListProvider.future(), this,
                     [this, ids](const auto &) { unhide(ids); });
    });
}

void LibraryScreen::unhide(const QList<std::int64_t> &ids)
{
    for (const std::int64_t id : ids)
        m_hiddenIds.remove(id);
    scheduleSync();
}

void LibraryScreen::addSelectionToPlaylist()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    whenFinished(showPlaylistPicker(this, m_state, ids), this,
                 [this, count = ids.size()](const QFuture<std::optional<std::int64_t>> &picked) {
                     QString error;
                     const auto answer = resultOrError(picked, error);
                     if (!answer || !*answer)
                         return;
                     const std::int64_t playlistId = **answer;
                     const auto playlist = m_state.playlistsRepositoryProvider.run(
                         [playlistId](PlaylistsRepository &playlists) {
                             return playlists.getPlaylist(playlistId);
                         });
                     whenFinished(
                         playlist, this,
                         [this, count, playlistId](const QFuture<std::optional<Playlist>> &read) {
                             QString readError;
                             const auto found = resultOrError(read, readError);
                             std::optional<QString> name;
                             if (found && *found)
                                 name = (*found)->name;
                             invalidatePlaylistProviders(m_state, playlistId);
                             clearSelection();
                             TransientMessage::showMessage(
                                 this, library_texts::addedToPlaylist(count, name));
                         });
                 });
}

void LibraryScreen::exportSelection()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    whenFinished(
        pickFolder(this, u"Export songs to"_s), this, [this, ids](const QFuture<QString> &picked) {
            const QString folder = picked.resultCount() > 0 ? picked.result() : QString();
            if (folder.isEmpty())
                return;
            const auto written
                = m_state.exportServiceProvider.run([ids, folder](ExportService &exporter) {
                      return exporter.exportSongs(ids, folder);
                  });
            whenFinished(written, this, [this](const QFuture<ExportResult> &finished) {
                QString error;
                const auto result = resultOrError(finished, error);
                if (!result) {
                    TransientMessage::showMessage(this, u"Export failed: "_s + error);
                    return;
                }
                clearSelection();
                TransientMessage::showMessage(this,
                                              library_texts::exported(result->exported,
                                                                      result->skipped.size(),
                                                                      result->failed.size()));
            });
        });
}

void LibraryScreen::shareSelection()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    const QString directory = QDir::tempPath();
    const auto written = m_state.shareServiceProvider.run(
        [ids, directory](ShareService &sharer) { return sharer.songFiles(ids, directory); });
    whenFinished(written, this, [this](const QFuture<QStringList> &finished) {
        QString error;
        const auto files = resultOrError(finished, error);
        if (!files) {
            TransientMessage::showMessage(this, u"Share failed: "_s + error);
            return;
        }
        clearSelection();
        shareFiles(this, *files, library_texts::shareSubject(files->size()));
    });
}

void LibraryScreen::printSelection()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    // The selection stays: the user may print again or act on the same songs.
    printSongs(this, m_state, ids);
}

} // namespace mirl
