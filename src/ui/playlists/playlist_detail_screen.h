#pragma once

#include "data/records.h"
#include "data/song_list_item.h"
#include "state/provider.h"
#include "ui/async/coalesced_call.h"
#include "ui/navigation/navigator.h"
#include "ui/widgets/search_field.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QStackedWidget;

namespace mirl {

struct EntryStage;

class AppBar;
class AppState;
class GestureListView;
enum class RowPart;
class PlaylistSongDelegate;
struct PlaylistSongRow;
class PlaylistSongsModel;
class ScreenShortcuts;

// One playlist's songs in their order: drag to reorder, swipe (or Delete) to remove, open a
// song to play through the playlist, and search to add songs from the library. The bar
// exports or shares the whole playlist.
class PlaylistDetailScreen : public QWidget, public SearchFieldMixin
{
    Q_OBJECT

public:
    PlaylistDetailScreen(AppState &state, std::int64_t playlistId, QWidget *parent = nullptr);
    ~PlaylistDetailScreen() override;

    std::int64_t playlistId() const { return m_playlistId; }
    GestureListView *listView() const { return m_list; }
    PlaylistSongsModel *model() const { return m_model; }
    // The normalised search text.
    const QString &query() const { return m_query; }
    bool playRecorded() const { return m_playRecorded; }

    // Trims, folds and lower-cases a search text.
    static QString normalize(const QString &text);

    void openSong(std::int64_t songId);
    // Plays the set from its first song in the locked full-screen performance.
    void perform();
    void openMoreMenu();
    // The set list's own key, capo and note for one of its songs (the row menu).
    void editStage(std::int64_t songId);
    void openLibrarySong(std::int64_t songId);
    void addFromLibrary(std::int64_t songId);
    void confirmRemove(std::int64_t songId);
    void exportPlaylist();
    void sharePlaylist();

private:
    void onSearchTextChanged(const QString &text);
    void watchLibrarySearch();
    void scheduleSync() { m_syncCall.schedule(); }
    void sync();
    QList<PlaylistSongItem> playlistRows() const;
    std::optional<PlaylistSongRow> shownRow(std::int64_t songId) const;
    void onRowClicked(std::int64_t songId, RowPart part, Qt::KeyboardModifiers modifiers);
    void onReorder();
    void onSwipe(std::int64_t songId);
    void showRowMenu(std::int64_t songId, const QPoint &globalPosition);
    void remove(std::int64_t songId);
    void onRemoved(std::int64_t songId);
    void onRemoveFailed(std::int64_t songId, const QString &error);
    void onReordered();
    void onReorderFailed(const QString &error);
    void refreshAfterAdd();
    void openRow(std::int64_t songId);
    void recordPlayOnce();
    void storeStage(std::int64_t songId, const EntryStage &stage);
    void escape();
    void close();

    AppState &m_state;
    std::int64_t m_playlistId;
    AppBar *m_bar;
    QWidget *m_moreButton;
    QStackedWidget *m_pages;
    QLabel *m_status;
    QWidget *m_banner;
    GestureListView *m_list;
    PlaylistSongsModel *m_model;
    PlaylistSongDelegate *m_delegate;
    ScreenShortcuts *m_shortcuts;

    QString m_query;
    QList<SongListItem> m_lastLibraryResults;
    bool m_librarySearching = false;
    QSet<std::int64_t> m_hiddenIds;
    QSet<std::int64_t> m_addedDuringSearch;
    std::optional<QList<std::int64_t>> m_pendingOrder;
    bool m_playRecorded = false;
    bool m_libraryScreenOpen = false;
    CoalescedCall m_syncCall { this, [this] { sync(); } };

    Watch m_detailWatch;
    Watch m_songsWatch;
    Watch m_libraryWatch;
};

} // namespace mirl
