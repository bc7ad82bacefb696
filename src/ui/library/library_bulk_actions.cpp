// The bulk actions of the library screen on the selected songs: delete, add to a playlist,
// export, share and print. The actions themselves are the shared library actions; the screen
// says which songs and keeps its rows and selection in step.

#include "state/app_state.h"
#include "ui/actions/library_actions.h"
#include "ui/actions/print_songs.h"
#include "ui/async/on_finished.h"
#include "ui/library/library_screen.h"

namespace mirl {

void LibraryScreen::confirmDelete()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    onFinished(deleteSongs(this, m_state, ids, [this, ids] { hideRows(ids); }), this,
               [this, ids](bool deleted) { finishDelete(ids, deleted); });
}

void LibraryScreen::hideRows(const QList<std::int64_t> &ids)
{
    // The rows go at once; they come back only if the delete fails.
    for (const std::int64_t id : ids)
        m_hiddenIds.insert(id);
    syncList();
}

void LibraryScreen::finishDelete(const QList<std::int64_t> &ids, bool deleted)
{
    if (!deleted) {
        unhide(ids);
        return;
    }
    clearSelection();
    // The rows stay hidden until the list without them has arrived.
    afterFinished(m_state.songListProvider.future(), this, [this, ids] { unhide(ids); });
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
    onFinished(addSongsToPlaylist(this, m_state, ids), this, [this](bool added) {
        if (added)
            clearSelection();
    });
}

void LibraryScreen::exportSelection()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    onFinished(exportSongs(this, m_state, ids, ActionScope::selection), this,
               [this](bool exported) {
                   if (exported)
                       clearSelection();
               });
}

void LibraryScreen::shareSelection()
{
    const QList<std::int64_t> ids = selectedIds();
    if (ids.isEmpty())
        return;
    onFinished(shareSongs(this, m_state, ids, ActionScope::selection), this, [this](bool shared) {
        if (shared)
            clearSelection();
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
