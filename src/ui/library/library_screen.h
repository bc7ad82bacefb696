#pragma once

#include "data/song_list_item.h"
#include "state/provider.h"
#include "ui/async/coalesced_call.h"
#include "ui/navigation/navigator.h"
#include "ui/widgets/search_field.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace mirl {

class ActiveFiltersRail;
class AppBar;
class SelectionBar;
class AppState;
class FilterSidePanel;
class FloatingButton;
class IconButton;
class LibraryTour;
class ScreenShortcuts;
class SongListModel;
class GestureListView;
enum class RowPart;

// The Library tab: the songs of the library filtered by the search text and the filters and
// ordered by the chosen sort, with starring, opening a song, selecting several for bulk actions
// (add to a playlist, export, share, print, delete), the "New" chooser (a new song or an
// import), the filters (a sheet, or a side panel in wide windows) and the settings. An empty
// library shows the first-run tour.
//
// The list, search, filters, sort and selection are the shared state of the application; the
// screen keeps only the rows whose deletion is under way and whether the side panel is open.
class LibraryScreen : public QWidget, public SearchFieldMixin, public BackHandler
{
    Q_OBJECT

public:
    static constexpr int wideLayoutWidth = 840;

    enum class ListPage { loading, error, list, noMatch, emptyLibrary, tour, blank };

    explicit LibraryScreen(AppState &state, QWidget *parent = nullptr);
    ~LibraryScreen() override;

    bool selectionMode() const;
    bool isWide() const { return width() >= wideLayoutWidth; }
    int activeFilterCount() const;
    ListPage listPage() const { return m_listPage; }
    const QSet<std::int64_t> &hiddenIds() const { return m_hiddenIds; }
    GestureListView *listView() const { return m_list; }
    SongListModel *listModel() const { return m_model; }
    ScreenShortcuts *shortcuts() const { return m_shortcuts; }

    // The actions of the screen, as the controls and keys call them.
    void openCreateChooser();
    void openFilters();
    void toggleSelection(std::int64_t id);
    // Adds the rows from the one chosen last through `id`'s (Shift+click).
    void selectRangeTo(std::int64_t id);
    void toggleSelectAll();
    void selectAllShown();
    void clearSelection();
    void confirmDelete();
    void addSelectionToPlaylist();
    void exportSelection();
    void shareSelection();
    void printSelection();

    bool handleBack() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildNormalBar();
    void buildSelectionBar();
    void buildListPages();
    void setUpList();
    void installShortcuts();
    void scheduleSync() { m_syncCall.schedule(); }
    void sync();
    void syncBars();
    void syncList();
    void syncSortMenu();
    void showListPage(ListPage page);

    void onRowClicked(std::int64_t id, RowPart part, Qt::KeyboardModifiers modifiers);
    void onRowLongPressed(std::int64_t id);
    void toggleStar(std::int64_t id);
    void chooseSort(int sort);
    void importFiles();
    void importFolder();

    QList<std::int64_t> selectedIds() const;
    QList<std::int64_t> shownIds() const;
    void hideRows(const QList<std::int64_t> &ids);
    void finishDelete(const QList<std::int64_t> &ids, bool deleted);
    void unhide(const QList<std::int64_t> &ids);

    AppState &m_state;
    QSet<std::int64_t> m_hiddenIds;
    // The song chosen last, where a Shift+click range starts.
    std::optional<std::int64_t> m_selectionAnchor;
    bool m_filtersPanelOpen = false;
    ListPage m_listPage = ListPage::blank;
    CoalescedCall m_syncCall { this, [this] { sync(); } };
    // What the model rows were last made from: the list (held, so its data stays the same
    // data while compared) and the hidden rows.
    QList<SongListItem> m_rowsMadeFrom;
    QSet<std::int64_t> m_rowsHidden;

    QStackedWidget *m_bars;
    AppBar *m_normalBar;
    SelectionBar *m_selectionBar;
    IconButton *m_starButton;
    IconButton *m_filterButton;
    IconButton *m_sortButton;
    QMenu *m_sortMenu;
    ActiveFiltersRail *m_rail;
    QLabel *m_countRow;
    QStackedWidget *m_listStack;
    QLabel *m_errorText;
    QWidget *m_tourHolder;
    QPointer<LibraryTour> m_tour;
    GestureListView *m_list;
    SongListModel *m_model;
    FilterSidePanel *m_sidePanel;
    FloatingButton *m_newButton;
    ScreenShortcuts *m_shortcuts = nullptr;

    std::vector<Watch> m_watches;
};

} // namespace mirl
