/*
 * Shows one playlist: an app bar with perform, print, export, share and more actions, a search
 * row, and a stacked area that holds either a status text or the song list. sync rebuilds the rows
 * from the playlist's songs provider, and also from the library search results while a query is
 * active. It runs whenever a watched provider changes. Adds, removals and reorders go through the
 * playlists repository, and their effect shows at once through local overrides:
 * m_addedDuringSearch, m_hiddenIds and m_pendingOrder. Each override is dropped only when the
 * reloaded data holds the change or the write fails.
 */
#include "ui/playlists/playlist_detail_screen.h"
#include "domain/log_categories.h"
#include "ui/playlists/ordered_by_ids.h"

#include "data/fold_for_search.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/actions/library_actions.h"
#include "ui/actions/print_songs.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/lists/gesture_list_view.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/playlists/entry_stage_dialog.h"
#include "ui/playlists/playlist_song_delegate.h"
#include "ui/playlists/playlist_songs_model.h"
#include "ui/routes/song_route.h"
#include "ui/settings/settings_entry.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_parts.h"
#include "ui/widgets/transient_message.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The strip over the list that tells how rows are moved and removed: a grip icon in the star
// colour over a light tint of it, with a hairline under it. Painted from the palette each time,
// so it follows a change of theme.
class DragHintBanner : public QWidget
{
public:
    explicit DragHintBanner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"dragHintBanner"_s);
        auto *layout = new QHBoxLayout(this);
        // The left margin is 16 + 18 + 10 = 44 px, so the text starts just after the 18 px grip
        // icon, which is painted at x = 16 and followed by a 10 px gap.
        layout->setContentsMargins(16 + iconSize + 10, 8, 16, 9);
        auto *text = new QLabel(u"Drag to reorder · swipe a row left to remove it from this "
                                u"playlist (the song stays in your library)."_s,
                                this);
        text->setObjectName(u"dragHintText"_s);
        text->setWordWrap(true);
        text->setFont(textFont(12));
        layout->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MirlPalette palette = MirlPalette::of(this);
        QPainter painter(this);
        // The opaque surface is painted first so the translucent star tint on top looks the same
        // whatever lies behind the banner.
        painter.fillRect(rect(), palette.surface);
        painter.fillRect(rect(), withAlpha(palette.star, 40));
        painter.fillRect(QRect(0, height() - 1, width(), 1), palette.rule);
        painter.drawPixmap(QRect(16, (height() - iconSize) / 2, iconSize, iconSize),
                           icons::pixmap(u"drag_indicator"_s, palette.star, iconSize,
                                         icons::IconStyle::filled, devicePixelRatioF()));
    }

private:
    static constexpr int iconSize = 18;
};

// Row numbers are 1-based and supplied by the caller. The stage summary and the first line of the
// entry's note come from the playlist entry, not from the song.
PlaylistSongRow playlistRow(const PlaylistSongItem &song, int number)
{
    return { PlaylistSongRow::Kind::playlistSong, song.id, song.title,
             song.subtitle.value_or(QString()),   number,  stageSummary(song.songKey, song.stage),
             song.stage.noteFirstLine() };
}

} // namespace

PlaylistDetailScreen::PlaylistDetailScreen(AppState &state, std::int64_t playlistId,
                                           QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_playlistId(playlistId),
      m_bar(new AppBar(u"Playlist"_s, this)),
      m_pages(new QStackedWidget(this)),
      m_status(centredText(u"emptyStateText"_s, this)),
      m_list(new GestureListView(this)),
      m_model(new PlaylistSongsModel(this)),
      m_delegate(new PlaylistSongDelegate(this))
{
    setObjectName(u"playlistDetailScreen"_s);
    QVBoxLayout *layout = pageColumn(this);

    auto *back = new IconButton(u"arrow_back"_s);
    back->setObjectName(u"backButton"_s);
    back->setToolTip(u"Back"_s);
    m_bar->setLeading(back);
    auto *exportButton = new IconButton(u"save_alt"_s, this);
    exportButton->setObjectName(u"exportPlaylistButton"_s);
    exportButton->setToolTip(u"Export playlist"_s);
    auto *shareButton = new IconButton(u"share"_s, this);
    shareButton->setObjectName(u"sharePlaylistButton"_s);
    shareButton->setToolTip(u"Share playlist"_s);
    auto *performButton = new IconButton(u"play_circle_filled"_s, this);
    performButton->setObjectName(u"performButton"_s);
    performButton->setToolTip(withShortcut(u"Perform"_s, u"F5"_s));
    auto *moreButton = new IconButton(u"more_vert"_s, this);
    moreButton->setObjectName(u"moreButton"_s);
    moreButton->setToolTip(u"More"_s);
    m_moreButton = moreButton;
    auto *printButton = new IconButton(u"print"_s, this);
    printButton->setObjectName(u"printSetListButton"_s);
    printButton->setToolTip(u"Print set list"_s);
    m_bar->addActionWidget(performButton);
    m_bar->addActionWidget(printButton);
    m_bar->addActionWidget(exportButton);
    m_bar->addActionWidget(shareButton);
    m_bar->addActionWidget(moreButton);
    layout->addWidget(m_bar);

    SearchField *search = addSearchRow(layout, this, u"Search songs"_s);
    search->clearAction()->setToolTip(u"Clear search"_s);

    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_banner = new DragHintBanner(content);
    contentLayout->addWidget(m_banner);
    m_list->setObjectName(u"playlistSongsList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Hit testing is handed to the delegate. This is how a click on the trailing part of a library
    // row reaches onRowClicked as RowPart::trailing.
    m_list->setPartAt(
        [this](const QRect &rowRect, const QModelIndex &index, const QPoint &position) {
            return m_delegate->partAt(rowRect, index, position);
        });
    contentLayout->addWidget(m_list, 1);
    m_pages->addWidget(m_status);
    m_pages->addWidget(content);
    layout->addWidget(m_pages, 1);

    connect(back, &QToolButton::clicked, this, &PlaylistDetailScreen::close);
    connect(performButton, &QToolButton::clicked, this, &PlaylistDetailScreen::perform);
    connect(moreButton, &QToolButton::clicked, this, &PlaylistDetailScreen::openMoreMenu);
    connect(exportButton, &QToolButton::clicked, this, &PlaylistDetailScreen::exportPlaylist);
    connect(printButton, &QToolButton::clicked, this,
            [this] { printSetList(this, m_state, m_playlistId); });
    connect(shareButton, &QToolButton::clicked, this, &PlaylistDetailScreen::sharePlaylist);
    connect(search, &QLineEdit::textChanged, this, &PlaylistDetailScreen::onSearchTextChanged);
    connect(m_list, &GestureListView::rowClicked, this, &PlaylistDetailScreen::onRowClicked);
    connect(m_list, &GestureListView::reorderRequested, this, &PlaylistDetailScreen::onReorder);
    // sync does nothing while a drag is running, so the rows are rebuilt once the drag ends.
    connect(m_list, &GestureListView::dragFinished, this, &PlaylistDetailScreen::scheduleSync);
    connect(m_list, &GestureListView::swipeCommitted, this, &PlaylistDetailScreen::onSwipe);
    connect(m_list, &GestureListView::contextMenuRequested, this,
            &PlaylistDetailScreen::showRowMenu);
    // The delete key removes only songs in the playlist. Headings and library rows are ignored.
    connect(m_list, &GestureListView::deleteRequested, this, [this](std::int64_t songId) {
        const std::optional<PlaylistSongRow> row = shownRow(songId);
        if (row && row->kind == PlaylistSongRow::Kind::playlistSong)
            confirmRemove(songId);
    });

    m_shortcuts = new ScreenShortcuts(
        this,
        { { KeyActivator::single(Qt::Key_F, Qt::ControlModifier), [this] { focusSearch(); } },
          { KeyActivator::single(Qt::Key_F5), [this] { perform(); } },
          { KeyActivator::single(Qt::Key_Escape), [this] { escape(); } },
          { KeyActivator::character(u"?"_s), [this] { showShortcutsHelp(this); } } });

    // Both watches only schedule a sync. The direct sync below fills the screen at once from
    // whatever values the providers already hold.
    m_detailWatch = m_state.playlistDetailProvider(m_playlistId).watch([this] { scheduleSync(); });
    m_songsWatch = m_state.playlistSongsProvider(m_playlistId).watch([this] { scheduleSync(); });
    sync();
}

PlaylistDetailScreen::~PlaylistDetailScreen() = default;

// The query and every searched field pass through this same step, so matching is a
// case-insensitive, folded substring test.
QString PlaylistDetailScreen::normalize(const QString &text)
{
    return foldForSearch(text.trimmed()).toLower();
}

void PlaylistDetailScreen::onSearchTextChanged(const QString &text)
{
    const QString query = normalize(text);
    if (query == m_query) {
        scheduleSync(); // the trimmed text in the empty-result message may differ
        return;
    }
    // A new query forgets the songs added under the previous one, since they are kept only to hold
    // their place in that search's upper section.
    m_query = query;
    m_addedDuringSearch.clear();
    watchLibrarySearch();
    scheduleSync();
}

void PlaylistDetailScreen::watchLibrarySearch()
{
    // An empty query drops the library watch and its results, so no library section is built.
    if (m_query.isEmpty()) {
        m_libraryWatch.reset();
        m_lastLibraryResults.clear();
        m_librarySearching = false;
        return;
    }
    auto &search = m_state.playlistLibrarySearchProvider(m_query);
    // m_lastLibraryResults is replaced only when data arrives, so the library section keeps its
    // previous results while a new search loads.
    const auto take = [this, &search] {
        const auto &value = search.value();
        m_librarySearching = value.isLoading();
        if (value.hasData())
            m_lastLibraryResults = value.value();
        scheduleSync();
    };
    m_libraryWatch = search.watch(take);
    // Called once right away so a value the provider already holds is used without waiting for a
    // change.
    take();
}

QList<PlaylistSongItem> PlaylistDetailScreen::playlistRows() const
{
    const auto &value = m_state.playlistSongsProvider(m_playlistId).value();
    // Until the songs have loaded this yields no rows. Once they have, a pending reorder is
    // applied first, and then rows being removed are dropped.
    if (!value.hasValue())
        return {};
    QList<PlaylistSongItem> rows
        = m_pendingOrder ? orderedByIds(value.value(), *m_pendingOrder) : value.value();
    rows.removeIf([this](const PlaylistSongItem &row) { return m_hiddenIds.contains(row.id); });
    return rows;
}

void PlaylistDetailScreen::sync()
{
    const auto &detail = m_state.playlistDetailProvider(m_playlistId).value();
    m_bar->setTitle(detail.hasValue() && detail.value() ? detail.value()->name : u"Playlist"_s);
    // The title is updated even during a drag. Rebuilding the model, though, would disturb the
    // rows being dragged.
    if (m_list->isDragging())
        return;

    const auto &songs = m_state.playlistSongsProvider(m_playlistId).value();
    if (songs.hasError()) {
        m_status->setText(u"Failed: "_s + songs.errorMessage());
        m_pages->setCurrentWidget(m_status);
        return;
    }
    if (!songs.hasValue()) {
        m_status->setText(u"Loading…"_s);
        m_pages->setCurrentWidget(m_status);
        return;
    }

    const QList<PlaylistSongItem> rows = playlistRows();
    QList<PlaylistSongRow> shown;
    const bool searching = !m_query.isEmpty();
    if (!searching) {
        int number = 0;
        for (const PlaylistSongItem &row : rows)
            shown.append(playlistRow(row, ++number));
    } else {
        QList<PlaylistSongRow> upper;
        QSet<std::int64_t> inPlaylist;
        int number = 0;
        // number counts every playlist row, matching or not, so a match keeps its place in the
        // set. If only the third song matches, it is shown as 3.
        for (const PlaylistSongItem &row : rows) {
            ++number;
            inPlaylist.insert(row.id);
            const bool matches = normalize(row.title).contains(m_query)
                || normalize(row.subtitle.value_or(QString())).contains(m_query)
                || normalize(row.lyricsText).contains(m_query);
            if (matches || m_addedDuringSearch.contains(row.id))
                upper.append(playlistRow(row, number));
        }
        // Songs just added stay in the upper section until the list holds them.
        QList<PlaylistSongRow> lower;
        for (const SongListItem &row : m_lastLibraryResults) {
            // Library hits already in the playlist, or hidden while their removal runs, are left
            // out of the library section.
            if (inPlaylist.contains(row.id) || m_hiddenIds.contains(row.id))
                continue;
            // A song added during this search but not yet in the loaded list joins the upper
            // section with the next number. With five songs in the playlist it is shown as 6.
            if (m_addedDuringSearch.contains(row.id)) {
                upper.append({ PlaylistSongRow::Kind::playlistSong, row.id, row.title,
                               row.subtitle.value_or(QString()), ++number });
                continue;
            }
            lower.append({ PlaylistSongRow::Kind::librarySong, row.id, row.title,
                           row.subtitle.value_or(QString()), 0 });
        }
        // A section heading is added only when its section has rows.
        if (!upper.isEmpty()) {
            shown.append({ PlaylistSongRow::Kind::heading, 0, u"In this playlist"_s, {}, 0 });
            shown.append(upper);
        }
        if (!lower.isEmpty()) {
            shown.append({ PlaylistSongRow::Kind::heading, 0, u"From your library"_s, {}, 0 });
            shown.append(lower);
        }
    }

    // Search mode turns off the drag handles and reordering and hides the banner. Swiping stays on
    // in both modes, and onSwipe refuses rows that are not playlist songs.
    m_delegate->setHandlesEnabled(!searching);
    m_list->setReorderEnabled(!searching);
    m_list->setSwipeEnabled(true);
    m_banner->setVisible(!searching);

    // Three empty states: an empty playlist, a blank text while the library search is still
    // loading, or a "no match" message quoting the trimmed raw text.
    if (shown.isEmpty()) {
        m_model->setRows({});
        if (!searching) {
            m_status->setText(u"This playlist is empty.\nSearch above to add songs from your "
                              u"library."_s);
        } else if (m_librarySearching) {
            m_status->setText(QString());
        } else {
            m_status->setText(u"No songs match \""_s + searchText().trimmed() + u"\"."_s);
        }
        m_pages->setCurrentWidget(m_status);
        return;
    }

    // The list keeps its current row and scroll position across a reset.
    m_model->setRows(std::move(shown));
    m_list->viewport()->update();
    // Index 1 is the content page, because m_status was added to the stack first.
    m_pages->setCurrentIndex(1);
}

// Only rows in the model are searched, so a song the current search hides is not found.
std::optional<PlaylistSongRow> PlaylistDetailScreen::shownRow(std::int64_t songId) const
{
    // Headings carry no song.
    const QList<PlaylistSongRow> &rows = m_model->rows();
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [songId](const auto &row) {
        return row.id == songId && row.kind != PlaylistSongRow::Kind::heading;
    });
    return found == rows.cend() ? std::nullopt : std::optional(*found);
}

void PlaylistDetailScreen::onRowClicked(std::int64_t songId, RowPart part, Qt::KeyboardModifiers)
{
    const std::optional<PlaylistSongRow> clicked = shownRow(songId);
    if (!clicked)
        return;
    switch (clicked->kind) {
    case PlaylistSongRow::Kind::heading:
        return;
    case PlaylistSongRow::Kind::playlistSong:
        openSong(songId);
        return;
    case PlaylistSongRow::Kind::librarySong:
        // On a library row, the trailing part adds the song to the playlist, and any other part
        // opens it.
        if (part == RowPart::trailing)
            addFromLibrary(songId);
        else
            openLibrarySong(songId);
        return;
    }
}

void PlaylistDetailScreen::openSong(std::int64_t songId)
{
    // Opening a song counts as a play of the playlist, once per visit.
    recordPlayOnce();
    openSongScreen(this, m_state, songId, m_playlistId, {});
}

void PlaylistDetailScreen::perform()
{
    // The set as it stands, whatever the search shows.
    const auto &songs = m_state.playlistSongsProvider(m_playlistId).value();
    if (!songs.hasValue())
        return;
    // The pending order is applied so a reorder still being saved is performed as shown.
    const QList<PlaylistSongItem> rows
        = m_pendingOrder ? orderedByIds(songs.value(), *m_pendingOrder) : songs.value();
    if (rows.isEmpty()) {
        TransientMessage::showMessage(this, u"This playlist is empty."_s);
        return;
    }
    recordPlayOnce();
    // The set is performed starting from its first song.
    performSetList(this, m_state, m_playlistId, rows.first().id);
}

void PlaylistDetailScreen::openMoreMenu()
{
    // Not exec(): a nested event loop would run inside a screen that an incoming file or a
    // restore can delete meanwhile.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"playlistMoreMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *perform = menu->addAction(u"Perform\tF5"_s);
    perform->setObjectName(u"performAction"_s);
    connect(perform, &QAction::triggered, this, &PlaylistDetailScreen::perform);
    StageSettingsNotifier &stage = m_state.stageSettingsProvider;
    QAction *clock = menu->addAction(u"Show the set clock when performing"_s);
    clock->setObjectName(u"setClockAction"_s);
    clock->setCheckable(true);
    clock->setChecked(stage.setClockShown());
    // The toggle writes the setting straight to the stage settings, and the menu's checked state
    // is read from the same place when it opens.
    connect(clock, &QAction::toggled, this,
            [&stage](bool shown) { stage.setSetClockShown(shown); });
    const QSize size = menu->sizeHint();
    // The menu's right edge lines up with the button's right edge, just below the button: x =
    // button width − menu width.
    menu->popup(m_moreButton->mapToGlobal(
        QPoint(m_moreButton->width() - size.width(), m_moreButton->height())));
}

void PlaylistDetailScreen::recordPlayOnce()
{
    // The flag is set before the write starts, so opening songs again during the same visit does
    // not count another play.
    if (!m_playRecorded) {
        // One play per visit, counted without waiting for it.
        m_playRecorded = true;
        onFinished(
            m_state.playlistsRepositoryProvider.run(
                [id = m_playlistId](PlaylistsRepository &playlists) { playlists.recordPlay(id); }),
            this, [this] { m_state.playlistsListProvider.invalidate(); },
            [this](const QString &error) {
                reportFailure(this, u"Counting the play"_s, error);
                m_state.playlistsListProvider.invalidate();
            });
    }
}

void PlaylistDetailScreen::openLibrarySong(std::int64_t songId)
{
    if (Navigator *navigator = Navigator::of(this)) {
        // The flag makes the topChanged handler act only once: the first time this screen is back
        // on top after the song screen was opened from the library results.
        if (!m_libraryScreenOpen) {
            m_libraryScreenOpen = true;
            // When the song screen closes again, the results may reflect an edit made there.
            connect(navigator, &Navigator::topChanged, this, [this](QWidget *top) {
                if (m_libraryScreenOpen && Navigator::routeOf(this) == top) {
                    m_libraryScreenOpen = false;
                    m_state.playlistLibrarySearchProvider.invalidateAll();
                }
            });
        }
    }
    openSongScreen(this, m_state, songId, std::nullopt, { songId });
}

void PlaylistDetailScreen::addFromLibrary(std::int64_t songId)
{
    // The song is marked before the write and the list is synced at once, so the row moves to the
    // upper section right away.
    m_addedDuringSearch.insert(songId);
    sync();
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [id = m_playlistId, songId](PlaylistsRepository &playlists) {
                return playlists.addSongToPlaylist(id, songId);
            }),
        this, [this](int) { refreshAfterAdd(); },
        [this, songId](const QString &error) {
            // On failure the mark is removed, so the row goes back to the library section after
            // the refresh.
            m_addedDuringSearch.remove(songId);
            reportFailure(this, u"Add"_s, error);
            refreshAfterAdd();
        });
}

void PlaylistDetailScreen::refreshAfterAdd()
{
    invalidatePlaylistProviders(m_state, m_playlistId);
    scheduleSync();
}

void PlaylistDetailScreen::confirmRemove(std::int64_t songId)
{
    // When the confirmation is declined, the swiped row slides back instead of staying open.
    onFinished(confirmAction(this, u"Remove from playlist?"_s, u"The song stays in your library."_s,
                             u"Remove"_s, Consequence::destructive),
               this, [this, songId](bool confirmed) {
                   if (confirmed)
                       remove(songId);
                   else
                       m_list->closeSwipe();
               });
}

void PlaylistDetailScreen::onSwipe(std::int64_t songId)
{
    const std::optional<PlaylistSongRow> row = shownRow(songId);
    // A swipe on a heading or a library row is undone, since only playlist songs can be removed.
    if (!row || row->kind != PlaylistSongRow::Kind::playlistSong) {
        m_list->closeSwipe();
        return;
    }
    confirmRemove(songId);
}

void PlaylistDetailScreen::remove(std::int64_t songId)
{
    // The row is hidden and the view synced before the write starts, so it disappears at once.
    m_hiddenIds.insert(songId);
    m_list->closeSwipe();
    sync();
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [id = m_playlistId, songId](PlaylistsRepository &playlists) {
                return playlists.removeSongFromPlaylist(id, songId);
            }),
        this, [this, songId](int) { onRemoved(songId); },
        [this, songId](const QString &error) { onRemoveFailed(songId, error); });
}

void PlaylistDetailScreen::onRemoved(std::int64_t songId)
{
    invalidatePlaylistProviders(m_state, m_playlistId);
    // The row stays hidden until the list without it has arrived.
    afterFinished(m_state.playlistSongsProvider(m_playlistId).future(), this, [this, songId] {
        m_hiddenIds.remove(songId);
        scheduleSync();
    });
}

void PlaylistDetailScreen::onRemoveFailed(std::int64_t songId, const QString &error)
{
    // On failure the row is shown again and the providers are reloaded, so the screen matches the
    // stored playlist.
    m_hiddenIds.remove(songId);
    sync();
    reportFailure(this, u"Remove"_s, error);
    invalidatePlaylistProviders(m_state, m_playlistId);
}

void PlaylistDetailScreen::onReorder()
{
    if (!m_query.isEmpty()) {
        // No manual order in the search view: put the rows back as they were.
        m_model->setRows({});
        sync();
        return;
    }
    // The ids are read from the model in the order the drag left them. They stay applied as the
    // pending order while the whole contents are replaced.
    const QList<std::int64_t> ids = m_model->playlistSongIds();
    m_pendingOrder = ids;
    sync();
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [id = m_playlistId, ids](PlaylistsRepository &playlists) {
                playlists.replacePlaylistContents(id, ids);
            }),
        this, [this] { onReordered(); }, [this](const QString &error) { onReorderFailed(error); });
}

void PlaylistDetailScreen::onReordered()
{
    // Only the songs provider is reloaded, because a reorder leaves the playlist's details alone.
    m_state.playlistSongsProvider.invalidate(m_playlistId);
    // The pending order stays until the list in that order has arrived.
    afterFinished(m_state.playlistSongsProvider(m_playlistId).future(), this, [this] {
        m_pendingOrder.reset();
        scheduleSync();
    });
}

void PlaylistDetailScreen::onReorderFailed(const QString &error)
{
    // Back to the order the library really holds.
    m_pendingOrder.reset();
    sync();
    reportFailure(this, u"Reorder"_s, error);
    m_state.playlistSongsProvider.invalidate(m_playlistId);
}

void PlaylistDetailScreen::showRowMenu(std::int64_t songId, const QPoint &globalPosition)
{
    const std::optional<PlaylistSongRow> row = shownRow(songId);
    if (!row)
        return;
    // The row is copied and the actions capture only its id, so they still work after the model
    // changes while the menu is open.
    const PlaylistSongRow clicked = *row;
    // Not exec(): a nested event loop would run inside a screen that an incoming file or a
    // restore can delete meanwhile.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"rowMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(u"Open"_s), &QAction::triggered, this,
            [this, id = clicked.id] { openRow(id); });
    if (clicked.kind == PlaylistSongRow::Kind::playlistSong) {
        connect(menu->addAction(u"Key, capo and note…"_s), &QAction::triggered, this,
                [this, id = clicked.id] { editStage(id); });
        connect(menu->addAction(u"Remove from playlist"_s), &QAction::triggered, this,
                [this, id = clicked.id] { confirmRemove(id); });
    } else {
        connect(menu->addAction(u"Add to playlist"_s), &QAction::triggered, this,
                [this, id = clicked.id] { addFromLibrary(id); });
    }
    menu->popup(globalPosition);
}

void PlaylistDetailScreen::editStage(std::int64_t songId)
{
    // The entry is looked up in the playlist rows, not the model, because the stage data lives on
    // PlaylistSongItem.
    const QList<PlaylistSongItem> rows = playlistRows();
    const auto song = std::find_if(rows.begin(), rows.end(), [songId](const PlaylistSongItem &row) {
        return row.id == songId;
    });
    if (song == rows.end())
        return; // removed while the menu was open
    onFinished(editEntryStage(this, song->title, song->songKey, song->stage), this,
               [this, songId](const std::optional<EntryStage> &stage) {
                   // A dialog closed without an answer gives no stage, and nothing is written.
                   if (stage)
                       storeStage(songId, *stage);
               });
}

void PlaylistDetailScreen::storeStage(std::int64_t songId, const EntryStage &stage)
{
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [id = m_playlistId, songId, stage](PlaylistsRepository &playlists) {
                playlists.setEntryStage(id, songId, stage);
            }),
        this, [this] { invalidatePlaylistProviders(m_state, m_playlistId); },
        [this](const QString &error) {
            reportFailure(this, u"Saving the set list's key"_s, error);
        });
}

void PlaylistDetailScreen::openRow(std::int64_t songId)
{
    // The rows may have changed while the menu was open: the song is found by its id.
    onRowClicked(songId, RowPart::body, Qt::NoModifier);
}

void PlaylistDetailScreen::escape()
{
    // Escape works in steps: it first leaves the search field, then clears a non-empty search, and
    // only then closes the screen.
    if (searchHasFocus())
        unfocusSearch();
    else if (!searchText().isEmpty())
        searchField()->clear();
    else
        close();
}

void PlaylistDetailScreen::close()
{
    // Closing does nothing when the screen has no navigator.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

void PlaylistDetailScreen::exportPlaylist()
{
    exportPlaylists(this, m_state, { m_playlistId }, ActionScope::shown);
}

void PlaylistDetailScreen::sharePlaylist()
{
    sharePlaylists(this, m_state, { m_playlistId });
}

} // namespace mirl
