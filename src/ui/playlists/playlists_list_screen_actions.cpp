// The actions of the playlists list that store something: create, delete, reorder, and the
// export and share of the selection.
#include "ui/playlists/playlists_list_screen.h"

#include "data/library_worker.h"
#include "domain/log_categories.h"
#include "state/app_state.h"
#include "state/library_services.h"
#include "ui/common/dialogs.h"
#include "ui/common/error_text.h"
#include "ui/common/file_pickers.h"
#include "ui/common/share_sheet.h"
#include "ui/common/transient_message.h"
#include "ui/playlists/gesture_list_view.h"
#include "ui/playlists/playlists_list_model.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace mirl {

void PlaylistsListScreen::createPlaylist()
{
    whenFinished(promptForName(this, u"New playlist"_s, u"Create"_s, u"Playlist name"_s), this,
                 [this](QFuture<std::optional<QString>> answer) {
                     const std::optional<QString> name = answer.result();
                     if (!name || name->trimmed().isEmpty())
                         return;
                     whenFinished(m_state.playlistsRepositoryProvider.run(
                                      [name = name->trimmed()](PlaylistsRepository &playlists) {
                                          playlists.createPlaylist(name);
                                      }),
                                  this, [this](QFuture<void> created) {
                                      m_state.playlistsListProvider.invalidate();
                                      reportFailure(created);
                                  });
                 });
}

void PlaylistsListScreen::confirmDeleteSelection()
{
    const auto &selection = m_state.playlistSelectionProvider.value();
    if (selection.isEmpty())
        return;
    const OrderedSet<std::int64_t> ids = selection;
    const QString title = ids.size() == 1
        ? u"Delete this playlist?"_s
        : u"Delete "_s + QString::number(ids.size()) + u" playlists?"_s;
    whenFinished(confirmAction(this, title, u"Songs themselves are not deleted."_s, u"Delete"_s,
                               Consequence::destructive),
                 this, [this, ids](QFuture<bool> answer) {
                     if (answer.result())
                         deletePlaylists(ids);
                 });
}

void PlaylistsListScreen::confirmDeleteOne(std::int64_t id)
{
    const std::optional<Playlist> playlist = loadedPlaylist(id);
    const QString name = playlist ? playlist->name : QString();
    whenFinished(confirmAction(this, u"Delete \""_s + name + u"\"?"_s,
                               u"Songs themselves are not deleted."_s, u"Delete"_s,
                               Consequence::destructive),
                 this, [this, id](QFuture<bool> answer) {
                     if (answer.result())
                         deletePlaylists({ id });
                     else
                         m_list->closeSwipe();
                 });
}

void PlaylistsListScreen::onSwipe(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_list->closeSwipe();
        return;
    }
    confirmDeleteOne(m_model->rows().at(row).id);
}

void PlaylistsListScreen::deletePlaylists(const OrderedSet<std::int64_t> &ids)
{
    for (std::int64_t id : ids)
        m_hiddenIds.insert(id);
    m_list->closeSwipe();
    sync();
    whenFinished(m_state.playlistsRepositoryProvider.run([ids](PlaylistsRepository &playlists) {
        return playlists.deletePlaylists(ids);
    }),
                 this, [this, ids](QFuture<int> deleted) {
                     try {
                         deleted.waitForFinished();
                     } catch (const std::exception &error) {
                         for (std::int64_t id : ids)
                             m_hiddenIds.remove(id);
                         sync();
                         qCWarning(logs::uiPlaylists)
                             << "deleting playlists failed:" << error.what();
                         TransientMessage::showMessage(this, u"Failed: "_s + errorText(error));
                         return;
                     }
                     m_state.playlistsListProvider.invalidate();
                     m_state.playlistTagsProvider.invalidate();
                     m_state.songListProvider.invalidate();
                     m_state.tagsWithCountsProvider.invalidate();
                     clearSelection();
                     whenFinished(m_state.playlistsListProvider.future(), this,
                                  [this, ids](QFuture<QList<Playlist>>) {
                                      for (std::int64_t id : ids)
                                          m_hiddenIds.remove(id);
                                      scheduleSync();
                                  });
                 });
}

void PlaylistsListScreen::onReorder(int from, int to)
{
    if (from == to)
        return;
    // The model already shows the row where it was dropped: that order is the one to store.
    const QList<std::int64_t> ids = m_model->ids();
    if (!isReorderEnabled()) {
        // A drop where no manual order applies changes nothing.
        m_pendingOrder.reset();
        m_model->setRows({});
        sync();
        return;
    }
    m_pendingOrder = ids;
    sync();
    whenFinished(m_state.playlistsRepositoryProvider.run(
                     [ids](PlaylistsRepository &playlists) { playlists.reorderPlaylists(ids); }),
                 this, [this](QFuture<void> stored) {
                     try {
                         stored.waitForFinished();
                     } catch (const std::exception &error) {
                         // Back to the order the library really holds.
                         m_pendingOrder.reset();
                         sync();
                         qCWarning(logs::uiPlaylists)
                             << "reordering playlists failed:" << error.what();
                         TransientMessage::showMessage(this, u"Failed: "_s + errorText(error));
                         m_state.playlistsListProvider.invalidate();
                         return;
                     }
                     m_state.playlistsListProvider.invalidate();
                     whenFinished(m_state.playlistsListProvider.future(), this,
                                  [this](QFuture<QList<Playlist>>) {
                                      m_pendingOrder.reset();
                                      scheduleSync();
                                  });
                 });
}

void PlaylistsListScreen::exportSelection()
{
    // In the order the playlists were selected.
    const QList<std::int64_t> ids = m_state.playlistSelectionProvider.value().values();
    if (ids.isEmpty())
        return;
    whenFinished(
        pickFolder(this, u"Export playlists"_s), this, [this, ids](QFuture<QString> picked) {
            const QString folder = picked.result();
            if (folder.isEmpty())
                return;
            whenFinished(m_state.exportServiceProvider.run([ids, folder](ExportService &exporter) {
                return exporter.exportPlaylists(ids, folder);
            }),
                         this, [this, count = ids.size()](QFuture<ExportResult> done) {
                             try {
                                 const ExportResult result = done.result();
                                 clearSelection();
                                 TransientMessage::showMessage(
                                     this,
                                     u"Exported "_s + QString::number(result.exported)
                                         + u" songs across "_s + QString::number(count)
                                         + (count == 1 ? u" playlist"_s : u" playlists"_s));
                             } catch (const std::exception &error) {
                                 TransientMessage::showMessage(
                                     this, u"Export failed: "_s + errorText(error));
                             }
                         });
        });
}

void PlaylistsListScreen::shareSelection()
{
    // In the order the playlists were selected.
    const QList<std::int64_t> ids = m_state.playlistSelectionProvider.value().values();
    if (ids.isEmpty())
        return;
    const QString temporary = QDir::tempPath();
    whenFinished(m_state.appDatabaseProvider.run([ids, temporary](Library &library) {
        LibraryServices services(library.database);
        QString name = QString::number(ids.size()) + u" playlists"_s;
        if (ids.size() == 1) {
            const std::optional<Playlist> playlist = services.playlists.getPlaylist(ids.first());
            name = playlist ? playlist->name : u"Playlist"_s;
        }
        return std::pair(name, services.sharer.playlistsArchive(ids, name, temporary));
    }),
                 this, [this](QFuture<std::pair<QString, QString>> built) {
                     try {
                         const auto [name, file] = built.result();
                         clearSelection();
                         shareFiles(this, { file }, name);
                     } catch (const std::exception &error) {
                         TransientMessage::showMessage(this,
                                                       u"Share failed: "_s + errorText(error));
                     }
                 });
}

void PlaylistsListScreen::reportFailure(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (const std::exception &error) {
        TransientMessage::showMessage(this, u"Failed: "_s + errorText(error));
    }
}

} // namespace mirl
