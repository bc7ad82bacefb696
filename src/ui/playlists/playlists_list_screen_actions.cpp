// The actions of the playlists list that store something: create, delete, reorder, and the
// export and share of the selection.
#include "ui/playlists/playlists_list_screen.h"

#include "state/app_state.h"
#include "ui/actions/library_actions.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/lists/gesture_list_view.h"
#include "ui/playlists/playlists_list_model.h"

using namespace Qt::StringLiterals;

namespace mirl {

void PlaylistsListScreen::createPlaylist()
{
    // The dialog's result arrives later: a dismissed dialog gives no name, and a name made only of
    // spaces is dropped, so neither stores anything.
    onFinished(promptForName(this, u"New playlist"_s, u"Create"_s, u"Playlist name"_s), this,
               [this](const std::optional<QString> &name) {
                   if (name && !name->trimmed().isEmpty())
                       storeNewPlaylist(name->trimmed());
               });
}

void PlaylistsListScreen::storeNewPlaylist(const QString &name)
{
    // Success and failure both invalidate the list provider, so the list reloads from the
    // repository either way; a failure is also reported.
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [name](PlaylistsRepository &playlists) { playlists.createPlaylist(name); }),
        this, [this] { m_state.playlistsListProvider.invalidate(); },
        [this](const QString &error) {
            m_state.playlistsListProvider.invalidate();
            reportFailure(this, u"Create"_s, error);
        });
}

void PlaylistsListScreen::confirmDeleteSelection()
{
    const auto &selection = m_state.playlistSelectionProvider.value();
    if (selection.isEmpty())
        return;
    // The selection is copied so the confirm handler deletes exactly the set that was asked about,
    // even if the selection changes while the dialog is open.
    const OrderedSet<std::int64_t> ids = selection;
    // One selected id gives "Delete this playlist?"; three give "Delete 3 playlists?".
    const QString title = ids.size() == 1
        ? u"Delete this playlist?"_s
        : u"Delete "_s + QString::number(ids.size()) + u" playlists?"_s;
    onFinished(confirmAction(this, title, u"Songs themselves are not deleted."_s, u"Delete"_s,
                             Consequence::destructive),
               this, [this, ids](bool confirmed) {
                   if (confirmed)
                       deletePlaylists(ids);
               });
}

void PlaylistsListScreen::confirmDeleteOne(std::int64_t id)
{
    const std::optional<Playlist> playlist = loadedPlaylist(id);
    // When the id is not among the loaded playlists, the name is empty and the title reads Delete
    // "".
    const QString name = playlist ? playlist->name : QString();
    onFinished(confirmAction(this, u"Delete \""_s + name + u"\"?"_s,
                             u"Songs themselves are not deleted."_s, u"Delete"_s,
                             Consequence::destructive),
               this, [this, id](bool confirmed) {
                   // Cancelling closes the swipe so the swiped tile slides back; confirming leaves
                   // the closing to deletePlaylists.
                   if (confirmed)
                       deletePlaylists({ id });
                   else
                       m_list->closeSwipe();
               });
}

void PlaylistsListScreen::onSwipe(std::int64_t id)
{
    confirmDeleteOne(id);
}

void PlaylistsListScreen::deletePlaylists(const OrderedSet<std::int64_t> &ids)
{
    // The tiles are hidden and synced at once, before the repository answers, so they vanish on
    // confirm; a failure unhides them and reports the error.
    for (std::int64_t id : ids)
        m_hiddenIds.insert(id);
    m_list->closeSwipe();
    sync();
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [ids](PlaylistsRepository &playlists) { return playlists.deletePlaylists(ids); }),
        this, [this, ids](int) { onDeleted(ids); },
        [this, ids](const QString &error) {
            unhide(ids);
            reportFailure(this, u"Delete"_s, error);
        });
}

void PlaylistsListScreen::onDeleted(const OrderedSet<std::int64_t> &ids)
{
    // A deleted playlist can change tags, songs and tag counts, so each of those providers is
    // reloaded, not only the list.
    m_state.playlistsListProvider.invalidate();
    m_state.playlistTagsProvider.invalidate();
    m_state.songListProvider.invalidate();
    m_state.tagsWithCountsProvider.invalidate();
    clearSelection();
    // The tiles stay hidden until the list without them has arrived.
    afterFinished(m_state.playlistsListProvider.future(), this, [this, ids] { unhide(ids); });
}

void PlaylistsListScreen::unhide(const OrderedSet<std::int64_t> &ids)
{
    for (std::int64_t id : ids)
        m_hiddenIds.remove(id);
    // Goes through the coalesced call, so several unhides in a row lead to one sync.
    scheduleSync();
}

void PlaylistsListScreen::onReorder()
{
    // The model already shows the row where it was dropped: that order is the one to store.
    const QList<std::int64_t> ids = m_model->ids();
    // The ids are read before this check. When no manual order applies, the model's rows are
    // cleared before sync runs, so the dropped order is not kept.
    if (!isReorderEnabled()) {
        // A drop where no manual order applies changes nothing.
        m_pendingOrder.reset();
        m_model->setRows({});
        sync();
        return;
    }
    // The pending order is kept while the store runs; it is reset only once the reloaded list has
    // arrived or the store has failed.
    m_pendingOrder = ids;
    sync();
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [ids](PlaylistsRepository &playlists) { playlists.reorderPlaylists(ids); }),
        this, [this] { onReordered(); }, [this](const QString &error) { onReorderFailed(error); });
}

void PlaylistsListScreen::onReordered()
{
    m_state.playlistsListProvider.invalidate();
    // The pending order stays until the list in that order has arrived.
    afterFinished(m_state.playlistsListProvider.future(), this, [this] {
        m_pendingOrder.reset();
        scheduleSync();
    });
}

void PlaylistsListScreen::onReorderFailed(const QString &error)
{
    // Back to the order the library really holds.
    m_pendingOrder.reset();
    // The list is rebuilt at once, then the error is reported and the list reloaded from the
    // repository.
    sync();
    reportFailure(this, u"Reorder"_s, error);
    m_state.playlistsListProvider.invalidate();
}

void PlaylistsListScreen::exportSelection()
{
    // In the order the playlists were selected.
    const QList<std::int64_t> ids = m_state.playlistSelectionProvider.value().values();
    // An empty selection returns without opening any export dialog.
    if (ids.isEmpty())
        return;
    onFinished(exportPlaylists(this, m_state, ids, ActionScope::selection), this,
               [this](bool exported) {
                   // The selection is cleared only when the export succeeds; a cancelled or failed
                   // export keeps it for another try.
                   if (exported)
                       clearSelection();
               });
}

void PlaylistsListScreen::shareSelection()
{
    // In the order the playlists were selected.
    const QList<std::int64_t> ids = m_state.playlistSelectionProvider.value().values();
    if (ids.isEmpty())
        return;
    // As with export, only a completed share clears the selection.
    onFinished(sharePlaylists(this, m_state, ids), this, [this](bool shared) {
        if (shared)
            clearSelection();
    });
}

} // namespace mirl
