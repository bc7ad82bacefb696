/*
 * Shows the playlists as a searchable, sortable list of tiles with a selection mode, driven by
 * shared AppState providers. The constructor wires the widgets, gestures and shortcuts. It also
 * watches the list, tags, selection and sort providers, and later each loaded playlist's song
 * count, so every change goes through scheduleSync. sync rebuilds the bars and the model from the
 * providers: the loaded list, arranged by a pending order while one is set, minus hidden ids and
 * search misses. Selection mode is simply a non-empty selection, so each handler checks
 * inSelectionMode when it runs. Tile-menu choices re-read the playlist and hand off to the tile
 * actions.
 */
#include "ui/playlists/playlists_list_screen.h"
#include "ui/playlists/ordered_by_ids.h"

#include "state/app_state.h"
#include "ui/actions/playlist_picker.h"
#include "ui/lists/gesture_list_view.h"
#include "ui/navigation/active_tab.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/playlists/playlist_detail_screen.h"
#include "ui/playlists/playlist_tile_actions.h"
#include "ui/playlists/playlist_tile_delegate.h"
#include "ui/playlists/playlists_list_model.h"
#include "ui/settings/settings_entry.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/floating_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_parts.h"
#include "ui/widgets/selection_bar.h"

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

using PlaylistSelection
    = std::remove_cvref_t<decltype(std::declval<AppState &>().playlistSelectionProvider.value())>;

// One sort menu entry. The array order is the menu order, and each label also forms its action's
// object name.
struct SortChoice
{
    PlaylistSort sort;
    const char16_t *label;
};

constexpr SortChoice sortChoices[] = {
    { PlaylistSort::custom, u"Custom" },          { PlaylistSort::name, u"Name" },
    { PlaylistSort::createdAt, u"Date created" }, { PlaylistSort::updatedAt, u"Last edited" },
    { PlaylistSort::playCount, u"Most played" },  { PlaylistSort::playedAt, u"Last played" },
};

// Returns an empty string for a sort missing from sortChoices.
QString sortLabel(PlaylistSort sort)
{
    for (const SortChoice &choice : sortChoices) {
        if (choice.sort == sort)
            return QString::fromUtf16(choice.label);
    }
    return {};
}

} // namespace

PlaylistsListScreen::PlaylistsListScreen(AppState &state, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_bar(new AppBar(u"Playlists"_s, this)),
      m_selectionBar(new SelectionBar(this)),
      m_sortButton(new IconButton(u"sort"_s, this)),
      m_exportButton(new IconButton(u"save_alt"_s, this)),
      m_shareButton(new IconButton(u"share"_s, this)),
      m_deleteButton(new IconButton(u"delete"_s, this)),
      m_pages(new QStackedWidget(this)),
      m_status(centredText(u"emptyStateText"_s, this)),
      m_list(new GestureListView(this)),
      m_model(new PlaylistsListModel(this)),
      m_delegate(new PlaylistTileDelegate(this))
{
    setObjectName(u"playlistsListScreen"_s);
    QVBoxLayout *layout = pageColumn(this);

    m_sortButton->setObjectName(u"sortButton"_s);
    m_exportButton->setObjectName(u"exportSelectedButton"_s);
    m_exportButton->setToolTip(u"Export selected"_s);
    m_shareButton->setObjectName(u"shareSelectedButton"_s);
    m_shareButton->setToolTip(u"Share selected"_s);
    m_deleteButton->setObjectName(u"deleteSelectedButton"_s);
    m_deleteButton->setToolTip(withShortcut(u"Delete selected"_s, u"Delete"_s));
    m_bar->addActionWidget(m_sortButton);
    for (IconButton *button : { m_exportButton, m_shareButton, m_deleteButton })
        m_selectionBar->addActionWidget(button);
    // The normal bar and the selection bar share one stacked slot, which syncBar switches between.
    m_bars = new QStackedWidget(this);
    m_bars->setObjectName(u"playlistsBars"_s);
    m_bars->addWidget(m_bar);
    m_bars->addWidget(m_selectionBar);
    m_bars->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_bars);

    SearchField *search = addSearchRow(layout, this, u"Search playlists"_s);
    m_list->setObjectName(u"playlistsList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setSwipeEnabled(true);
    m_list->setLongPressEnabled(true);
    // Hit tests go through the delegate, so a tap uses the same rectangles that are painted. The
    // index is ignored.
    m_list->setPartAt([this](const QRect &rowRect, const QModelIndex &, const QPoint &position) {
        return m_delegate->partAt(rowRect, position);
    });
    m_pages->addWidget(m_status);
    m_pages->addWidget(m_list);
    layout->addWidget(m_pages, 1);

    m_createButton = new FloatingButton(u"add"_s, this);
    m_createButton->setObjectName(u"newPlaylistButton"_s);
    m_createButton->setToolTip(withShortcut(u"New playlist"_s, u"Ctrl+N"_s));
    m_createButton->keepClearOf(m_list);

    // The raw text is stored and lowered only where compared.
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        scheduleSync();
    });
    connect(m_createButton, &QToolButton::clicked, this, &PlaylistsListScreen::createPlaylist);
    connect(m_sortButton, &QToolButton::clicked, this, &PlaylistsListScreen::showSortMenu);
    connect(m_selectionBar, &SelectionBar::cancelRequested, this,
            &PlaylistsListScreen::clearSelection);
    connect(m_selectionBar, &SelectionBar::selectAllToggled, this,
            &PlaylistsListScreen::selectAllShown);
    connect(m_exportButton, &QToolButton::clicked, this, &PlaylistsListScreen::exportSelection);
    connect(m_shareButton, &QToolButton::clicked, this, &PlaylistsListScreen::shareSelection);
    connect(m_deleteButton, &QToolButton::clicked, this,
            &PlaylistsListScreen::confirmDeleteSelection);
    connect(m_list, &GestureListView::rowClicked, this, &PlaylistsListScreen::onRowClicked);
    connect(m_list, &GestureListView::rowLongPressed, this, &PlaylistsListScreen::onLongPress);
    connect(m_list, &GestureListView::swipeCommitted, this, &PlaylistsListScreen::onSwipe);
    connect(m_list, &GestureListView::reorderRequested, this, &PlaylistsListScreen::onReorder);
    // sync skips model updates during a drag, so it must run once the drag ends.
    connect(m_list, &GestureListView::dragFinished, this, &PlaylistsListScreen::scheduleSync);
    connect(m_list, &GestureListView::contextMenuRequested, this,
            &PlaylistsListScreen::showTileMenu);
    // In selection mode this is ignored, because the Delete shortcut acts on the whole selection
    // instead.
    connect(m_list, &GestureListView::deleteRequested, this, [this](std::int64_t id) {
        if (!inSelectionMode())
            confirmDeleteOne(id);
    });

    // Bound once: each key checks the mode when it is pressed.
    const auto selecting = [this] { return inSelectionMode(); };
    const auto browsing = [this] { return !inSelectionMode(); };
    m_shortcuts = new ScreenShortcuts(
        this,
        {
            { KeyActivator::single(Qt::Key_Escape),
              [this] {
                  // Escape leaves selection mode first; only outside it does it take focus from
                  // the search field.
                  if (inSelectionMode())
                      clearSelection();
                  else if (searchHasFocus())
                      unfocusSearch();
              } },
            { KeyActivator::single(Qt::Key_F, Qt::ControlModifier), [this] { focusSearch(); },
              browsing },
            { KeyActivator::single(Qt::Key_N, Qt::ControlModifier), [this] { createPlaylist(); },
              browsing },
            { KeyActivator::single(Qt::Key_A, Qt::ControlModifier),
              [this] {
                  // Replaces the selection with exactly the shown ids, so playlists filtered out
                  // by search end up unselected. Unlike selectAllShown, it never deselects.
                  PlaylistSelection replaced;
                  for (std::int64_t id : shownIds())
                      replaced.insert(id);
                  m_state.playlistSelectionProvider.set(replaced);
              },
              selecting },
            { KeyActivator::single(Qt::Key_Delete), [this] { confirmDeleteSelection(); },
              selecting },
            { KeyActivator::character(u"?"_s), [this] { showShortcutsHelp(this); } },
        });
    // Each returned watch is stored in m_watches next to the count watches.
    for (ProviderBase *provider : std::initializer_list<ProviderBase *> {
             &m_state.playlistsListProvider, &m_state.playlistTagsProvider,
             &m_state.playlistSelectionProvider, &m_state.playlistSortProvider,
             &m_state.playlistSortAscendingProvider })
        m_watches.push_back(provider->watch([this] { scheduleSync(); }));
    // The first sync fills the screen from whatever the providers already hold.
    sync();
}

PlaylistsListScreen::~PlaylistsListScreen() = default;

bool PlaylistsListScreen::inSelectionMode() const
{
    return !m_state.playlistSelectionProvider.value().isEmpty();
}

bool PlaylistsListScreen::isReorderEnabled() const
{
    // Dragging applies only to the full list in custom order: any search text or any selection
    // turns it off.
    return m_state.playlistSortProvider.value() == PlaylistSort::custom
        && m_searchText.toLower().isEmpty() && !inSelectionMode();
}

// Empty until the list has loaded. While m_pendingOrder is set, the loaded playlists are arranged
// by it, so a drop shows its order before the store finishes.
QList<Playlist> PlaylistsListScreen::baseList() const
{
    const auto &value = m_state.playlistsListProvider.value();
    if (!value.hasValue())
        return {};
    const QList<Playlist> &loaded = value.value();
    if (!m_pendingOrder)
        return loaded;
    // While a new order is being stored it is what shows.
    return orderedByIds(loaded, *m_pendingOrder);
}

// Hidden ids are dropped first, then names are matched as case-insensitive substrings. Example:
// "Rock" keeps "Soft rock" and drops "Jazz".
QList<Playlist> PlaylistsListScreen::shownList() const
{
    const QString query = m_searchText.toLower();
    QList<Playlist> shown;
    for (const Playlist &playlist : baseList()) {
        if (m_hiddenIds.contains(playlist.id))
            continue;
        if (!query.isEmpty() && !playlist.name.toLower().contains(query))
            continue;
        shown.append(playlist);
    }
    return shown;
}

QList<std::int64_t> PlaylistsListScreen::shownIds() const
{
    QList<std::int64_t> ids;
    for (const Playlist &playlist : shownList())
        ids.append(playlist.id);
    return ids;
}

// Searches the loaded list, ignoring search, hidden ids and pending order. Returns nullopt until
// the list loads or when the id is gone.
std::optional<Playlist> PlaylistsListScreen::loadedPlaylist(std::int64_t id) const
{
    const auto &value = m_state.playlistsListProvider.value();
    if (value.hasValue()) {
        for (const Playlist &playlist : value.value()) {
            if (playlist.id == id)
                return playlist;
        }
    }
    return std::nullopt;
}

// Shows the song count text once loaded, "…" while loading, and nothing on error. Then come " · "
// and the tags joined by ", ", as in the row struct's example.
QString PlaylistsListScreen::subtitleOf(const Playlist &playlist) const
{
    QString subtitle;
    if (const auto *count = m_state.playlistSongCountProvider.find(playlist.id)) {
        const auto &value = count->value();
        if (value.hasValue() && !value.hasError())
            subtitle = songCountText(value.value());
        else if (!value.hasError())
            subtitle = u"…"_s;
    }
    const auto &tags = m_state.playlistTagsProvider.value();
    if (tags.hasValue()) {
        const QStringList names = tags.value().value(playlist.id);
        if (!names.isEmpty())
            subtitle += u" · "_s + names.join(u", "_s);
    }
    return subtitle;
}

// Keeps one count watch per loaded playlist. Existing watches move into the new map and new ids
// get a fresh watch. Watches for ids no longer loaded stay in the old map, which is then replaced.
void PlaylistsListScreen::syncCountWatches(const QList<Playlist> &playlists)
{
    std::map<std::int64_t, Watch> kept;
    for (const Playlist &playlist : playlists) {
        if (auto found = m_countWatches.find(playlist.id); found != m_countWatches.end())
            kept.emplace(playlist.id, std::move(found->second));
        else
            kept.emplace(playlist.id, m_state.playlistSongCountProvider(playlist.id).watch([this] {
                scheduleSync();
            }));
    }
    m_countWatches = std::move(kept);
}

void PlaylistsListScreen::syncBar(bool selectionMode)
{
    m_bars->setCurrentWidget(selectionMode ? static_cast<QWidget *>(m_selectionBar) : m_bar);
    m_createButton->setVisible(!selectionMode);
    if (selectionMode) {
        const auto &selection = m_state.playlistSelectionProvider.value();
        const QList<std::int64_t> shown = shownIds();
        // All-selected is judged over the shown ids only, and is true when nothing is shown. The
        // last argument tells the bar whether there is anything to select.
        bool allSelected = true;
        for (std::int64_t id : shown)
            allSelected = allSelected && selection.contains(id);
        m_selectionBar->showCounts(selection.size(), allSelected, !shown.isEmpty());
    } else {
        const PlaylistSort sort = m_state.playlistSortProvider.value();
        const bool ascending = m_state.playlistSortAscendingProvider.value();
        // Custom order has no direction, so it gets the plain icon. Other sorts show an arrow for
        // their direction.
        if (sort == PlaylistSort::custom) {
            m_sortButton->setIconName(u"sort"_s);
            m_sortButton->setToolTip(u"Sort · Custom"_s);
        } else {
            m_sortButton->setIconName(ascending ? u"arrow_upward"_s : u"arrow_downward"_s);
            m_sortButton->setToolTip(u"Sort · "_s + sortLabel(sort) + u" · "_s
                                     + (ascending ? u"ascending"_s : u"descending"_s));
        }
    }
}

void PlaylistsListScreen::sync()
{
    const bool selectionMode = inSelectionMode();
    // The bars update even during a drag, so selection and sort changes still show.
    syncBar(selectionMode);

    // A row being dragged moves in the model itself; updates wait for the drop.
    if (m_list->isDragging())
        return;

    const auto &value = m_state.playlistsListProvider.value();
    // Count watches follow the full loaded list, including rows hidden by search.
    if (value.hasValue())
        syncCountWatches(value.value());
    if (value.hasError()) {
        m_status->setText(u"Failed: "_s + value.errorMessage());
        m_pages->setCurrentWidget(m_status);
        return;
    }
    if (!value.hasValue()) {
        m_status->setText(u"Loading…"_s);
        m_pages->setCurrentWidget(m_status);
        return;
    }

    const QList<Playlist> shown = shownList();
    // The model is cleared too, so no stale rows remain behind the status page. The message tells
    // an empty library apart from a search with no matches.
    if (shown.isEmpty()) {
        m_status->setText(value.value().isEmpty()
                              ? u"No playlists yet. Tap + to create one."_s
                              : u"No playlists match \""_s + m_searchText.toLower() + u"\"."_s);
        m_pages->setCurrentWidget(m_status);
        m_model->setRows({});
        return;
    }

    // The delegate and list flags are set before the rows, so the repaint below uses the current
    // mode.
    const bool reorder = isReorderEnabled();
    m_delegate->setSelectionMode(selectionMode);
    m_delegate->setShowHandles(reorder);
    m_list->setReorderEnabled(reorder);
    m_list->setSwipeEnabled(!selectionMode);
    m_list->setLongPressEnabled(!selectionMode);

    const auto &selection = m_state.playlistSelectionProvider.value();
    QList<PlaylistTileRow> rows;
    rows.reserve(shown.size());
    for (const Playlist &playlist : shown)
        rows.append({ playlist.id, playlist.name, playlist.color, subtitleOf(playlist),
                      selection.contains(playlist.id) });
    // The current row is remembered by id and the scroll position by value before the rows change.
    // Both are restored only when setRows reset the model, and the row only if its id is still
    // present.
    const QModelIndex current = m_list->currentIndex();
    const std::int64_t currentId
        = current.isValid() ? m_model->rows().at(current.row()).id : std::int64_t { -1 };
    const int scroll = m_list->verticalScrollBar()->value();
    if (m_model->setRows(std::move(rows))) {
        const QList<std::int64_t> ids = m_model->ids();
        if (const qsizetype row = ids.indexOf(currentId); row >= 0)
            m_list->setCurrentIndex(m_model->index(static_cast<int>(row)));
        m_list->verticalScrollBar()->setValue(scroll);
    }
    // The repaint is needed even without a reset, since mode flags may change while no row does.
    m_list->viewport()->update();
    m_pages->setCurrentWidget(m_list);
}

bool PlaylistsListScreen::handleBack()
{
    // Back only leaves selection mode when an ActiveTab is found for this screen. Otherwise it
    // returns false and leaves back to its caller.
    if (inSelectionMode() && ActiveTab::of(this)) {
        clearSelection();
        return true;
    }
    return false;
}

// In selection mode, a tap on any part toggles. Otherwise the menu part opens the tile menu at the
// button's bottom-left corner in global coordinates. Any other tap, or a row the list can't find,
// opens the playlist.
void PlaylistsListScreen::onRowClicked(std::int64_t id, RowPart part, Qt::KeyboardModifiers)
{
    if (inSelectionMode()) {
        toggleSelected(id);
        return;
    }
    const int row = m_list->rowOf(id);
    if (part == RowPart::trailing && row >= 0) {
        const QRect menu = m_delegate->menuRect(m_list->visualRect(m_model->index(row)));
        showTileMenu(id, m_list->viewport()->mapToGlobal(menu.bottomLeft()));
        return;
    }
    openPlaylist(id);
}

void PlaylistsListScreen::onLongPress(std::int64_t id)
{
    // A long press starts selecting; once selecting, it toggles like a tap (Space does both).
    if (inSelectionMode()) {
        toggleSelected(id);
        return;
    }
    // Entering selection mode replaces the selection with just this id.
    PlaylistSelection only;
    only.insert(id);
    m_state.playlistSelectionProvider.set(only);
}

void PlaylistsListScreen::toggleSelected(std::int64_t id)
{
    // The set is copied, changed and set back as one value.
    auto selection = m_state.playlistSelectionProvider.value();
    if (selection.contains(id))
        selection.remove(id);
    else
        selection.insert(id);
    m_state.playlistSelectionProvider.set(selection);
}

// Toggles as a whole: if every shown id is selected, they are all removed; otherwise the missing
// ones are added. Selected ids that are not shown stay selected. With nothing shown, nothing
// changes.
void PlaylistsListScreen::selectAllShown()
{
    auto selection = m_state.playlistSelectionProvider.value();
    const QList<std::int64_t> shown = shownIds();
    bool allSelected = !shown.isEmpty();
    for (std::int64_t id : shown)
        allSelected = allSelected && selection.contains(id);
    for (std::int64_t id : shown) {
        if (allSelected)
            selection.remove(id);
        else
            selection.insert(id);
    }
    m_state.playlistSelectionProvider.set(selection);
}

void PlaylistsListScreen::clearSelection()
{
    m_state.playlistSelectionProvider.set({});
}

// Does nothing when no Navigator is found for this screen.
void PlaylistsListScreen::openPlaylist(std::int64_t id)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new PlaylistDetailScreen(m_state, id));
}

void PlaylistsListScreen::showSortMenu()
{
    // Menus pop up rather than exec(): no nested event loop in a screen that an incoming file
    // or a restore can delete meanwhile.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"sortMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const PlaylistSort current = m_state.playlistSortProvider.value();
    const bool ascending = m_state.playlistSortAscendingProvider.value();
    const QColor iconColor = MirlPalette::of(this).inkSoft;
    for (const SortChoice &choice : sortChoices) {
        QAction *action = menu->addAction(QString::fromUtf16(choice.label));
        action->setObjectName(u"sort_"_s + QString::fromUtf16(choice.label));
        // The current sort is bold. It carries a check for custom, otherwise an arrow for its
        // direction.
        if (choice.sort == current) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            const QString icon = current == PlaylistSort::custom
                ? u"check"_s
                : (ascending ? u"arrow_upward"_s : u"arrow_downward"_s);
            action->setIcon(icons::icon(icon, iconColor, 18));
        }
        // The sort is passed on as an int and cast back in chooseSort.
        connect(action, &QAction::triggered, this,
                [this, sort = choice.sort] { chooseSort(static_cast<int>(sort)); });
    }
    menu->popup(m_sortButton->mapToGlobal(QPoint(0, m_sortButton->height())));
}

// Picking the current sort flips its direction, except for custom, which has none. A different
// sort sets the direction: ascending for custom and name, descending for all others.
void PlaylistsListScreen::chooseSort(int chosen)
{
    const auto sort = static_cast<PlaylistSort>(chosen);
    if (sort == m_state.playlistSortProvider.value()) {
        if (sort != PlaylistSort::custom)
            m_state.playlistSortAscendingProvider.set(
                !m_state.playlistSortAscendingProvider.value());
        return;
    }
    m_state.playlistSortProvider.set(sort);
    m_state.playlistSortAscendingProvider.set(sort == PlaylistSort::custom
                                              || sort == PlaylistSort::name);
}

void PlaylistsListScreen::showTileMenu(std::int64_t id, const QPoint &globalPosition)
{
    // Not offered in selection mode or for an id that is no longer loaded. The menu actions
    // capture only the id.
    if (inSelectionMode())
        return;
    const std::optional<Playlist> playlist = loadedPlaylist(id);
    if (!playlist)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(u"tileMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(u"Rename"_s), &QAction::triggered, this,
            [this, id] { onTileMenuChoice(id, TileChoice::rename); });
    connect(menu->addAction(u"Colour"_s), &QAction::triggered, this,
            [this, id] { onTileMenuChoice(id, TileChoice::colour); });
    connect(menu->addAction(u"Tags"_s), &QAction::triggered, this,
            [this, id] { onTileMenuChoice(id, TileChoice::tags); });
    connect(menu->addAction(u"Delete"_s), &QAction::triggered, this,
            [this, id] { onTileMenuChoice(id, TileChoice::remove); });
    menu->popup(globalPosition);
}

void PlaylistsListScreen::onTileMenuChoice(std::int64_t id, TileChoice choice)
{
    // Read again: the list may have changed while the menu was open.
    const std::optional<Playlist> playlist = loadedPlaylist(id);
    if (!playlist)
        return;
    switch (choice) {
    case TileChoice::rename:
        renamePlaylist(this, m_state, *playlist);
        break;
    case TileChoice::colour:
        recolorPlaylist(this, m_state, *playlist);
        break;
    case TileChoice::tags: {
        // The dialog starts from the tags provider's entry for this playlist, or no tags while the
        // provider has no value.
        const auto &allTags = m_state.playlistTagsProvider.value();
        editTagsOfPlaylist(this, m_state, *playlist,
                           allTags.hasValue() ? allTags.value().value(playlist->id)
                                              : QStringList());
        break;
    }
    case TileChoice::remove:
        confirmDeleteOne(playlist->id);
        break;
    }
}

} // namespace mirl
