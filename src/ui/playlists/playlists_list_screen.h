#pragma once

#include "data/ordered_set.h"
#include "state/provider.h"
#include "ui/async/coalesced_call.h"
#include "ui/navigation/navigator.h"
#include "ui/widgets/search_field.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>

class QLabel;
class QStackedWidget;

namespace mirl {

class AppBar;
class SelectionBar;
class AppState;
class FloatingButton;
class GestureListView;
enum class RowPart;
class IconButton;
class PlaylistTileDelegate;
class PlaylistsListModel;
class ScreenShortcuts;
struct Playlist;

// The Playlists tab: the playlists with their avatars, counts and tags; search by name, the
// sort menu, drag reorder in the custom order, the tile menu (rename, colour, tags, delete),
// swipe to delete, and selection mode with export, share and delete of the selection.
class PlaylistsListScreen : public QWidget, public SearchFieldMixin, public BackHandler
{
    Q_OBJECT

public:
    explicit PlaylistsListScreen(AppState &state, QWidget *parent = nullptr);
    ~PlaylistsListScreen() override;

    GestureListView *listView() const { return m_list; }
    PlaylistsListModel *model() const { return m_model; }
    // The ids shown, in order.
    QList<std::int64_t> shownIds() const;
    bool isReorderEnabled() const;
    bool inSelectionMode() const;

    bool handleBack() override;

    // Opens the create dialog ("New playlist").
    void createPlaylist();
    // The confirmations and the delete itself.
    void confirmDeleteSelection();
    void confirmDeleteOne(std::int64_t id);
    void exportSelection();
    void shareSelection();

private:
    void scheduleSync() { m_syncCall.schedule(); }
    void sync();
    void syncBar(bool selectionMode);
    void syncCountWatches(const QList<Playlist> &playlists);
    QList<Playlist> baseList() const;
    QList<Playlist> shownList() const;
    std::optional<Playlist> loadedPlaylist(std::int64_t id) const;
    QString subtitleOf(const Playlist &playlist) const;

    void onRowClicked(std::int64_t id, RowPart part, Qt::KeyboardModifiers modifiers);
    void onLongPress(std::int64_t id);
    void onSwipe(std::int64_t id);
    void onReorder();
    void showTileMenu(std::int64_t id, const QPoint &globalPosition);
    enum class TileChoice { rename, colour, tags, remove };
    void onTileMenuChoice(std::int64_t id, TileChoice choice);
    void showSortMenu();
    void chooseSort(int sort);
    void toggleSelected(std::int64_t id);
    void selectAllShown();
    void clearSelection();
    void openPlaylist(std::int64_t id);
    void storeNewPlaylist(const QString &name);
    void deletePlaylists(const OrderedSet<std::int64_t> &ids);
    void onDeleted(const OrderedSet<std::int64_t> &ids);
    void unhide(const OrderedSet<std::int64_t> &ids);
    void onReordered();
    void onReorderFailed(const QString &error);

    AppState &m_state;
    // The normal bar and the selection bar, both built once; the stack shows one.
    AppBar *m_bar;
    SelectionBar *m_selectionBar;
    QStackedWidget *m_bars = nullptr;
    IconButton *m_sortButton;
    IconButton *m_exportButton;
    IconButton *m_shareButton;
    IconButton *m_deleteButton;
    QStackedWidget *m_pages;
    QLabel *m_status;
    GestureListView *m_list;
    PlaylistsListModel *m_model;
    PlaylistTileDelegate *m_delegate;
    FloatingButton *m_createButton;
    ScreenShortcuts *m_shortcuts;

    QString m_searchText;
    QSet<std::int64_t> m_hiddenIds;
    std::optional<QList<std::int64_t>> m_pendingOrder;
    CoalescedCall m_syncCall { this, [this] { sync(); } };

    std::vector<Watch> m_watches;
    std::map<std::int64_t, Watch> m_countWatches;
};

} // namespace mirl
