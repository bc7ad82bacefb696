/*
 * Shows the library. A bar switches between normal and selection mode, an active-filters rail and
 * a count row sit above the list, and a stack of list pages picks loading, error, list, no-match,
 * empty-library, tour or blank from the shared state. Each watched provider change and each resize
 * goes through scheduleSync, and sync runs syncList before syncBars. syncList rebuilds the model's
 * rows only when the loaded list or the set of hidden ids has changed, and hands the replaced list
 * to a pool thread to free. Row clicks, shortcuts and bar buttons change the shared selection,
 * star, sort and filter state, and the screen then redraws from the providers.
 */
#include "ui/library/library_screen.h"

#include "domain/log_categories.h"
#include "exchange/import_file_types.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/importing/import_flow.h"
#include "ui/library/active_filters_rail.h"
#include "ui/library/create_chooser.h"
#include "ui/library/filter_panels.h"
#include "ui/library/library_texts.h"
#include "ui/library/library_tour.h"
#include "ui/library/song_list_model.h"
#include "ui/library/song_row_delegate.h"
#include "ui/lists/gesture_list_view.h"
#include "ui/navigation/active_tab.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/platform/file_pickers.h"
#include "ui/routes/editor_route.h"
#include "ui/routes/song_route.h"
#include "ui/settings/settings_entry.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/floating_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_parts.h"
#include "ui/widgets/selection_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Frees a list of records on a pool thread. The list a search replaces may hold 100,000 records,
// and freeing them took longer than showing the new list; the texts are shared with atomic
// counts, so whichever thread lets go last frees them safely.
void releaseElsewhere(QList<SongListItem> rows)
{
    // An empty list has nothing to free. A list still shared with another owner would only drop a
    // reference here, so only a detached list is sent off.
    if (rows.isEmpty() || !rows.isDetached())
        return;
    // The lambda owns the list, so clearing it on the pool thread is where the records are freed.
    QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows.clear(); });
}

// Sets the order of the sort menu. The menu actions' object names and chooseSort's index both
// refer to positions in this array.
constexpr std::array sortOrders { SongSort::title, SongSort::createdAt, SongSort::updatedAt,
                                  SongSort::openedAt };

// The filter button with the number of active filters in a small badge.
class BadgeButton : public IconButton
{
public:
    using IconButton::IconButton;

    void setBadge(int count)
    {
        // Repaints only when the count actually changes.
        if (count == m_count)
            return;
        m_count = count;
        update();
    }
    int badge() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        IconButton::paintEvent(event);
        // A count of zero draws only the icon, with no badge.
        if (m_count < 1)
            return;
        const MirlPalette palette = MirlPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 16-px circle near the top-right corner, 2 px from the right edge and 3 px from the
        // top.
        const QRectF badge(width() - 18, 3, 16, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawEllipse(badge);
        painter.setPen(palette.onAccent);
        painter.setFont(textFont(10, 700));
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_count));
    }

private:
    int m_count = 0;
};

// The list's own texts keep clear of its edges.
QLabel *listText(const QString &name, QWidget *parent)
{
    QLabel *label = centredText(name, parent);
    label->setMargin(24);
    return label;
}

// The tooltip doubles as the accessible name, so an empty tooltip leaves both empty.
IconButton *barButton(const QString &icon, const QString &name, const QString &tooltip,
                      QWidget *parent)
{
    auto *button = new IconButton(icon, parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

} // namespace

LibraryScreen::LibraryScreen(AppState &state, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_bars(new QStackedWidget(this)),
      m_normalBar(nullptr),
      m_selectionBar(nullptr),
      m_starButton(nullptr),
      m_filterButton(nullptr),
      m_sortButton(nullptr),
      m_sortMenu(new QMenu(this)),
      m_rail(new ActiveFiltersRail(state, this)),
      m_countRow(new QLabel(this)),
      m_listStack(new QStackedWidget(this)),
      m_errorText(nullptr),
      m_tourHolder(nullptr),
      m_list(new GestureListView(this)),
      m_model(new SongListModel(this)),
      m_sidePanel(new FilterSidePanel(state, this)),
      m_newButton(nullptr)
{
    setObjectName(u"libraryScreen"_s);
    setProperty(roles::property, QString::fromLatin1(roles::page));
    setAttribute(Qt::WA_StyledBackground);
    // The order chosen in an earlier session.
    restoreSortOrder(m_state);

    buildNormalBar();
    buildSelectionBar();
    buildListPages();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bars->setObjectName(u"libraryBars"_s);
    layout->addWidget(m_bars);

    auto *content = new QHBoxLayout();
    content->setSpacing(0);
    // The list column holds the new button, so the button floats over the list and never
    // over the side panel.
    auto *listColumn = new QWidget(this);
    listColumn->setObjectName(u"listColumn"_s);
    auto *body = new QVBoxLayout(listColumn);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_rail);
    m_countRow->setObjectName(u"countRow"_s);
    m_countRow->setFont(textFont(12, 500));
    m_countRow->setContentsMargins(16, 8, 16, 4);
    m_countRow->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    body->addWidget(m_countRow);
    body->addWidget(m_listStack, 1);
    content->addWidget(listColumn, 1);
    content->addWidget(m_sidePanel);
    layout->addLayout(content, 1);

    m_newButton = new FloatingButton(u"add"_s, listColumn);
    m_newButton->setObjectName(u"newButton"_s);
    m_newButton->setToolTip(u"New or import"_s);
    m_newButton->setAccessibleName(u"New or import"_s);
    connect(m_newButton, &QToolButton::clicked, this, &LibraryScreen::openCreateChooser);
    // Closing only clears the open flag; the next sync hides the panel in syncBars.
    connect(m_sidePanel, &FilterSidePanel::closeRequested, this, [this] {
        m_filtersPanelOpen = false;
        scheduleSync();
    });

    setUpList();
    // Rows of a long search result are read as they come into view.
    m_model->setLoader([&state](QList<std::int64_t> ids) {
        // The loader returns the result of the provider's run, which reads the records of exactly
        // the ids it was given.
        return state.appDatabaseProvider.run([ids = std::move(ids)](Library &library) {
            return listItemsOf(library.database.connection(), ids);
        });
    });
    m_newButton->keepClearOf(m_list);

    // Every state the screen shows is watched, and each change only schedules a sync.
    const auto onChange = [this] { scheduleSync(); };
    for (ProviderBase *provider : std::initializer_list<ProviderBase *> {
             &state.songListProvider, &state.totalSongCountProvider, &state.selectionProvider,
             &state.starredOnlyProvider, &state.selectedTagsProvider,
             &state.selectedAuthorsProvider, &state.selectedKeysProvider, &state.sortOrderProvider,
             &state.sortAscendingProvider, &state.libraryTourDoneProvider,
             &state.searchQueryProvider })
        m_watches.push_back(provider->watch(onChange));

    installShortcuts();
    // A first sync fills the bars and the list before any change arrives.
    sync();
}

LibraryScreen::~LibraryScreen() = default;

void LibraryScreen::buildNormalBar()
{
    auto *page = new QWidget(m_bars);
    page->setObjectName(u"normalBar"_s);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_normalBar = new AppBar(u"Library"_s, page);

    m_starButton = barButton(u"star_border"_s, u"starredOnlyButton"_s, u"Starred only"_s, page);
    m_filterButton = new BadgeButton(u"tune"_s, page);
    m_filterButton->setObjectName(u"filterButton"_s);
    m_filterButton->setToolTip(u"Filter"_s);
    m_filterButton->setAccessibleName(u"Filter"_s);
    // The sort button starts with the up arrow and an empty tooltip; syncSortMenu sets both from
    // the state.
    m_sortButton = barButton(u"arrow_upward"_s, u"sortButton"_s, {}, page);
    // InstantPopup opens the menu on a plain click, with no separate arrow part.
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    // The arrow is the button's own icon; the menu needs no second one.
    m_sortButton->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0px; }"_s);
    m_sortButton->setMenu(m_sortMenu);
    m_sortMenu->setObjectName(u"sortMenu"_s);
    // The mark of the current order is drawn in the accent of the theme shown when it opens.
    connect(m_sortMenu, &QMenu::aboutToShow, this, &LibraryScreen::syncSortMenu);
    auto *settings = barButton(u"settings"_s, u"settingsButton"_s, u"Settings"_s, page);
    for (QWidget *button :
         std::initializer_list<QWidget *> { m_starButton, m_filterButton, m_sortButton, settings })
        m_normalBar->addActionWidget(button);
    layout->addWidget(m_normalBar);

    auto *fieldRow = new QWidget(page);
    fieldRow->setObjectName(u"searchRow"_s);
    fieldRow->setProperty(roles::property, QString::fromLatin1(roles::appBar));
    fieldRow->setAttribute(Qt::WA_StyledBackground);
    auto *fieldLayout = new QVBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(16, 8, 16, 10);
    SearchField *field = createSearchField(fieldRow, u"Search songs, artists, lyrics"_s);
    fieldLayout->addWidget(field);
    layout->addWidget(fieldRow);
    m_bars->addWidget(page);

    // The star button only flips the provider; the icon and tooltip follow in syncBars.
    connect(m_starButton, &IconButton::clicked, this,
            [this] { m_state.starredOnlyProvider.set(!m_state.starredOnlyProvider.value()); });
    connect(m_filterButton, &IconButton::clicked, this, &LibraryScreen::openFilters);
    connect(settings, &IconButton::clicked, this, [this] { openSettings(this, m_state); });
    // Every keystroke goes to the search query provider, and clearing the field sets the query to
    // an empty string.
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_state.searchQueryProvider.update(text); });
    connect(field, &SearchField::cleared, this,
            [this] { m_state.searchQueryProvider.update(QString()); });
    // Arrow down from the field moves into the list.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        // Return moves focus only while the list page is shown; on the other pages it does
        // nothing.
        if (m_listPage == ListPage::list) {
            m_list->setFocus(Qt::TabFocusReason);
            // With no current row yet, the first row becomes current, so keyboard navigation has a
            // starting point.
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0));
        }
    });
    // Action i sorts by sortOrders[i], and its object name sort_i comes from the same index.
    for (int i = 0; i < static_cast<int>(sortOrders.size()); ++i) {
        QAction *action = m_sortMenu->addAction(library_texts::sortLabel(sortOrders[i]));
        action->setObjectName(u"sort_"_s + QString::number(i));
        connect(action, &QAction::triggered, this, [this, i] { chooseSort(i); });
    }
}

void LibraryScreen::buildSelectionBar()
{
    // As tall as the normal bar with its search row, so the rows stay where they are under the
    // pointer when selecting starts or ends.
    auto *page = new QWidget(m_bars);
    page->setObjectName(u"selectionBars"_s);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_selectionBar = new SelectionBar(page);
    auto *add = barButton(u"playlist_add"_s, u"addToPlaylistButton"_s, u"Add to playlist"_s,
                          m_selectionBar);
    auto *exportButton = barButton(u"file_download"_s, u"exportSelectedButton"_s,
                                   u"Export selected"_s, m_selectionBar);
    auto *share
        = barButton(u"share"_s, u"shareSelectedButton"_s, u"Share selected"_s, m_selectionBar);
    auto *print
        = barButton(u"print"_s, u"printSelectedButton"_s, u"Print selected"_s, m_selectionBar);
    auto *remove = barButton(u"delete"_s, u"deleteSelectedButton"_s,
                             withShortcut(u"Delete selected"_s, u"Delete"_s), m_selectionBar);
    for (QWidget *button :
         std::initializer_list<QWidget *> { add, exportButton, share, print, remove })
        m_selectionBar->addActionWidget(button);
    layout->addWidget(m_selectionBar);
    // The hint takes the rest of the page, which syncBars fixes at the normal bar's height.
    auto *hintRow = new QLabel(u"Click to select · Ctrl+click to add or remove · Shift+click to "
                               u"select a range"_s,
                               page);
    hintRow->setObjectName(u"selectionHint"_s);
    hintRow->setFont(textFont(12, 500));
    hintRow->setContentsMargins(16, 0, 16, 0);
    hintRow->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    layout->addWidget(hintRow, 1);
    m_bars->addWidget(page);

    connect(m_selectionBar, &SelectionBar::cancelRequested, this, &LibraryScreen::clearSelection);
    connect(m_selectionBar, &SelectionBar::selectAllToggled, this, &LibraryScreen::toggleSelectAll);
    connect(add, &IconButton::clicked, this, &LibraryScreen::addSelectionToPlaylist);
    connect(exportButton, &IconButton::clicked, this, &LibraryScreen::exportSelection);
    connect(share, &IconButton::clicked, this, &LibraryScreen::shareSelection);
    connect(print, &IconButton::clicked, this, &LibraryScreen::printSelection);
    connect(remove, &IconButton::clicked, this, &LibraryScreen::confirmDelete);
}

void LibraryScreen::buildListPages()
{
    m_listStack->setObjectName(u"listPages"_s);
    // In the order of ListPage.
    auto *loading = new QWidget(m_listStack);
    loading->setObjectName(u"loadingPage"_s);
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *bar = new QProgressBar(loading);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    loadingLayout->addWidget(bar, 0, Qt::AlignCenter);
    m_listStack->addWidget(loading);

    m_errorText = listText(u"listErrorText"_s, m_listStack);
    m_listStack->addWidget(m_errorText);

    m_listStack->addWidget(m_list);

    QLabel *noMatch = listText(u"noMatchText"_s, m_listStack);
    noMatch->setText(u"No songs match the current filter."_s);
    m_listStack->addWidget(noMatch);

    auto *empty = new QWidget(m_listStack);
    empty->setObjectName(u"emptyLibraryPage"_s);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    QLabel *emptyText = listText(u"emptyLibraryText"_s, empty);
    emptyText->setText(u"No songs yet. Import a chord sheet with the + button."_s);
    emptyLayout->addWidget(emptyText);
    auto *replay = new QPushButton(u"Take the tour"_s, empty);
    replay->setObjectName(u"takeTourButton"_s);
    replay->setProperty(roles::property, QString::fromLatin1(roles::textButton));
    replay->setFont(textFont(14, 600));
    replay->setCursor(Qt::PointingHandCursor);
    emptyLayout->addWidget(replay, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_listStack->addWidget(empty);
    // The button hands the tour flag to replay. The screen watches that provider, so the change
    // reaches syncList.
    connect(replay, &QPushButton::clicked, this,
            [this] { m_state.libraryTourDoneProvider.replay(); });

    // The tour itself is created in showListPage and placed in this holder's layout.
    m_tourHolder = new QWidget(m_listStack);
    m_tourHolder->setObjectName(u"tourHolder"_s);
    auto *tourLayout = new QVBoxLayout(m_tourHolder);
    tourLayout->setContentsMargins(0, 0, 0, 0);
    m_listStack->addWidget(m_tourHolder);

    // Shown while it is still unknown whether an empty list means an empty library.
    auto *blank = new QWidget(m_listStack);
    blank->setObjectName(u"blankPage"_s);
    m_listStack->addWidget(blank);
}

void LibraryScreen::installShortcuts()
{
    m_shortcuts = new ScreenShortcuts(
        this,
        {
            { KeyActivator::single(Qt::Key_Escape),
              [this] {
                  // Escape first leaves selection mode, and only outside it leaves the search
                  // field.
                  if (selectionMode())
                      clearSelection();
                  else if (searchHasFocus())
                      unfocusSearch();
              } },
            { KeyActivator::single(Qt::Key_F, Qt::ControlModifier),
              [this] {
                  // Ctrl+F and Ctrl+N act only outside selection mode, while Ctrl+A and Delete act
                  // only inside it, so each of these keys has one meaning per mode.
                  if (!selectionMode())
                      focusSearch();
              } },
            { KeyActivator::single(Qt::Key_N, Qt::ControlModifier),
              [this] {
                  if (!selectionMode())
                      openEditorScreen(this, m_state, std::nullopt);
              } },
            { KeyActivator::single(Qt::Key_A, Qt::ControlModifier),
              [this] {
                  if (selectionMode())
                      selectAllShown();
              } },
            { KeyActivator::single(Qt::Key_Delete),
              [this] {
                  if (selectionMode())
                      confirmDelete();
              } },
            { KeyActivator::character(u"?"_s), [this] { showShortcutsHelp(this); } },
        });
}

// Selection mode is nothing but a non-empty shared selection; there is no separate flag.
bool LibraryScreen::selectionMode() const
{
    return !m_state.selectionProvider.value().isEmpty();
}

int LibraryScreen::activeFilterCount() const
{
    // Counts every selected tag, artist and key. Example: two tags and one key give 3, which
    // appears on the filter badge and makes the rail visible.
    return static_cast<int>(m_state.selectedTagsProvider.value().size()
                            + m_state.selectedAuthorsProvider.value().size()
                            + m_state.selectedKeysProvider.value().size());
}

bool LibraryScreen::handleBack()
{
    // Back clears the selection only when ActiveTab::of(this) yields a value. Returning false
    // leaves the back press to the caller.
    if (selectionMode() && ActiveTab::of(this)) {
        clearSelection();
        return true;
    }
    return false;
}

void LibraryScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // syncBars reads isWide to decide on the side panel, so every resize needs a sync.
    scheduleSync();
}

void LibraryScreen::sync()
{
    // The list first: the bars count the rows it shows.
    syncList();
    syncBars();
}

void LibraryScreen::syncBars()
{
    const bool selecting = selectionMode();
    // Index 0 is the normal bar and 1 the selection bars, in the order they were built.
    m_bars->setCurrentIndex(selecting ? 1 : 0);
    // Both pages take the height of the normal one, so the list never moves.
    const QWidget *bar = m_bars->widget(0);
    m_bars->setFixedHeight(qMax(bar->sizeHint().height(), bar->minimumHeight()));

    const bool starred = m_state.starredOnlyProvider.value();
    m_starButton->setIconName(starred ? u"star"_s : u"star_border"_s);
    m_starButton->setColorRole(starred ? MirlPalette::Role::star : MirlPalette::Role::inkSoft);
    m_starButton->setToolTip(starred ? u"Show all"_s : u"Starred only"_s);
    // The cast holds because buildNormalBar creates m_filterButton as a BadgeButton.
    static_cast<BadgeButton *>(m_filterButton)->setBadge(activeFilterCount());
    syncSortMenu();

    const auto &list = m_state.songListProvider.value();
    const QList<std::int64_t> shown = shownIds();
    // "All selected" needs at least one shown row, and every shown id must be in the selection.
    // Selected ids that are not shown do not count.
    bool allSelected = !shown.isEmpty();
    for (const std::int64_t id : shown) {
        if (!m_state.selectionProvider.value().contains(id)) {
            allSelected = false;
            break;
        }
    }
    // The third argument tells the bar whether select-all can act, matching the checks in
    // toggleSelectAll.
    m_selectionBar->showCounts(m_state.selectionProvider.value().size(), allSelected,
                               list.hasData() && !shown.isEmpty());

    // The panel shows only when the window is wide and the panel is open. The flag survives a
    // narrow phase, so widening again brings the panel back.
    const bool panelShown = isWide() && m_filtersPanelOpen;
    m_sidePanel->setVisible(panelShown);
    const int filters = activeFilterCount();
    m_rail->setVisible(filters > 0);
    m_rail->sync();

    const auto &total = m_state.totalSongCountProvider.value();
    // The count row counts shown rows, which leave out rows hidden during a delete. It is hidden
    // while the side panel shows, since the panel's FilterContent has a result count of its own.
    const auto countText = library_texts::countRow(
        list.hasValue() ? std::optional(static_cast<int>(shown.size())) : std::nullopt,
        total.hasValue() ? std::optional(total.value()) : std::nullopt,
        !m_state.searchQueryProvider.value().isEmpty(), filters);
    m_countRow->setText(countText.value_or(QString()));
    m_countRow->setVisible(countText.has_value() && !panelShown);
    // Raised on every sync, so the floating button stays above the list column's other children.
    m_newButton->raise();
}

// Also runs on the menu's aboutToShow, so the mark is drawn with the palette current at that
// moment.
void LibraryScreen::syncSortMenu()
{
    const SongSort current = m_state.sortOrderProvider.value();
    const bool ascending = m_state.sortAscendingProvider.value();
    m_sortButton->setIconName(ascending ? u"arrow_upward"_s : u"arrow_downward"_s);
    m_sortButton->setToolTip(library_texts::sortTooltip(current, ascending));
    const MirlPalette palette = MirlPalette::of(this);
    const QList<QAction *> actions = m_sortMenu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        // Action i matches sortOrders[i] because buildNormalBar added the actions in that order.
        // Only the current order gets bold text and an arrow icon.
        const bool isCurrent = sortOrders[static_cast<std::size_t>(i)] == current;
        QFont font = textFont(14, isCurrent ? 700 : 400);
        actions[i]->setFont(font);
        actions[i]->setIcon(isCurrent
                                ? icons::icon(ascending ? u"arrow_upward"_s : u"arrow_downward"_s,
                                              palette.accent, 18)
                                : QIcon());
    }
}

QList<std::int64_t> LibraryScreen::shownIds() const
{
    // Returns the model's ids in display order, after hidden rows were removed.
    return m_model->ids();
}

QList<std::int64_t> LibraryScreen::selectedIds() const
{
    // Copies the shared selection into a list for the bulk actions.
    QList<std::int64_t> ids;
    for (const std::int64_t id : m_state.selectionProvider.value())
        ids.append(id);
    return ids;
}

void LibraryScreen::syncList()
{
    const auto &list = m_state.songListProvider.value();
    // The model receives the selection on every sync, even when its rows are kept, so the check
    // boxes follow without a rebuild.
    QSet<std::int64_t> selected;
    for (const std::int64_t id : m_state.selectionProvider.value())
        selected.insert(id);
    const bool selecting = !selected.isEmpty();
    m_model->setSelection(selecting, std::move(selected));

    if (list.hasError()) {
        m_errorText->setText(u"Failed to load songs: "_s + list.errorMessage());
        showListPage(ListPage::error);
        return;
    }
    if (!list.hasValue()) {
        showListPage(ListPage::loading);
        return;
    }
    // A selection or a filter label changing does not touch the rows: at 100,000 songs making
    // them again is the dearest part of a sync.
    if (list.value().constData() != m_rowsMadeFrom.constData() || m_hiddenIds != m_rowsHidden) {
        // Comparing constData detects a new list by its storage, since m_rowsMadeFrom shares the
        // data of the list it was made from. Example: deleting ids 5 and 9 changes m_hiddenIds, so
        // the rows are rebuilt without them even though the list is the same. Without hidden ids,
        // rows stays a shared copy; removeIf makes a private one.
        QList<SongListItem> rows = list.value();
        if (!m_hiddenIds.isEmpty())
            rows.removeIf([this](const SongListItem &row) { return m_hiddenIds.contains(row.id); });
        // shownBefore is taken out of m_rowsMadeFrom before setRows replaces the model's rows.
        // Once the model lets go, shownBefore can be the only owner and be freed on the pool
        // thread.
        QList<SongListItem> shownBefore = std::exchange(m_rowsMadeFrom, list.value());
        m_model->setRows(std::move(rows));
        releaseElsewhere(std::move(shownBefore));
        // Storing the hidden set alongside the list lets the next sync skip the rebuild when
        // neither has changed.
        m_rowsHidden = m_hiddenIds;
    }
    if (m_model->rowCount() > 0) {
        showListPage(ListPage::list);
        return;
    }
    const auto &total = m_state.totalSongCountProvider.value();
    // Until the total is known an empty list may be an empty library: neither page yet.
    if (!total.hasValue() && !total.hasError()) {
        showListPage(ListPage::blank);
        return;
    }
    // Only a known total of zero counts as an empty library. Any other total with no rows means
    // the filters or the search hide everything.
    const bool libraryEmpty = total.hasData() && total.value() == 0;
    if (!libraryEmpty) {
        showListPage(ListPage::noMatch);
        return;
    }
    const auto &tour = m_state.libraryTourDoneProvider.value();
    // Until the tour flag has loaded, the blank page is shown. After that, a finished tour shows
    // the empty-library page and an unfinished one shows the tour.
    if (!tour.hasValue())
        showListPage(ListPage::blank);
    else if (tour.value())
        showListPage(ListPage::emptyLibrary);
    else
        showListPage(ListPage::tour);
}

void LibraryScreen::showListPage(ListPage page)
{
    // A new tour is made on entering the tour page, or when none exists; staying on the page keeps
    // the running tour.
    if (page == ListPage::tour && (m_listPage != ListPage::tour || !m_tour)) {
        // Every showing of the tour is a new view that starts at the first card.
        delete m_tour;
        m_tour = new LibraryTour(
            m_state.libraryTourDoneProvider, [this] { openCreateChooser(); }, m_tourHolder);
        m_tourHolder->layout()->addWidget(m_tour);
    } else if (page != ListPage::tour && m_tour) {
        // deleteLater keeps the tour alive until control returns to the event loop.
        m_tour->deleteLater();
        m_tour = nullptr;
    }
    m_listPage = page;
    // ListPage values double as stack indexes, so buildListPages must add its pages in ListPage
    // order.
    m_listStack->setCurrentIndex(static_cast<int>(page));
}

void LibraryScreen::setUpList()
{
    m_list->setObjectName(u"songList"_s);
    m_list->setItemDelegate(new SongRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setAttribute(Qt::WA_Hover);
    m_list->setModel(m_model);
    // Lets the view map a song id back to its current row.
    m_list->setRowOfId([model = m_model](std::int64_t id) { return model->rowOf(id); });
    m_list->setLongPressEnabled(true);
    // The row's trailing control is the star, or the check box while songs are selected.
    m_list->setPartAt([model = m_model](const QRect &row, const QModelIndex &, const QPoint &at) {
        if (model->selectionMode())
            return SongRowDelegate::checkRect(row).contains(at) ? RowPart::checkBox : RowPart::body;
        return SongRowDelegate::starRect(row).contains(at) ? RowPart::trailing : RowPart::body;
    });
    connect(m_list, &GestureListView::rowClicked, this, &LibraryScreen::onRowClicked);
    connect(m_list, &GestureListView::rowLongPressed, this, &LibraryScreen::onRowLongPressed);
}

// Shift wins over everything. After it, Ctrl, the check box or an active selection toggle the
// selection, and the star area toggles the star. A plain body click opens the song, passing the
// shown ids along.
void LibraryScreen::onRowClicked(std::int64_t id, RowPart part, Qt::KeyboardModifiers modifiers)
{
    // As in every desktop list: Ctrl+click adds or removes a row, Shift+click the range from the
    // row chosen last.
    if (modifiers & Qt::ShiftModifier)
        selectRangeTo(id);
    else if ((modifiers & Qt::ControlModifier) || part == RowPart::checkBox || selectionMode())
        toggleSelection(id);
    else if (part == RowPart::trailing)
        toggleStar(id);
    else
        openSongScreen(this, m_state, id, std::nullopt, shownIds());
}

void LibraryScreen::onRowLongPressed(std::int64_t id)
{
    // A long press starts selecting; once selecting, it toggles like a tap (Space does both).
    toggleSelection(id);
}

void LibraryScreen::toggleStar(std::int64_t id)
{
    // The row may be gone, for example while hidden during a delete; then nothing happens.
    const int row = m_model->rowOf(id);
    if (row < 0)
        return;
    const SongListItem entry = m_model->recordAt(row);
    // The stored value is the opposite of what the row shows now. The list is invalidated on
    // success and on failure alike, so the star that ends up shown comes from a reload.
    const auto stored = m_state.songsRepositoryProvider.run(
        [id, starred = !entry.starred](SongsRepository &songs) { songs.setStarred(id, starred); });
    onFinished(
        stored, this, [this] { m_state.songListProvider.invalidate(); },
        [this](const QString &error) {
            // A library that cannot be written says so rather than only in the log.
            reportFailure(this, u"Starring"_s, error);
            m_state.songListProvider.invalidate();
        });
}

void LibraryScreen::selectRangeTo(std::int64_t id)
{
    const QList<std::int64_t> ids = m_model->ids();
    const qsizetype row = ids.indexOf(id);
    // The anchor is the row toggled last; if it is no longer shown, indexOf gives -1.
    const qsizetype anchor = m_selectionAnchor ? ids.indexOf(*m_selectionAnchor) : -1;
    if (row < 0)
        return;
    // Without a usable anchor, or outside selection mode, Shift+click acts as a plain toggle and
    // sets the anchor.
    if (anchor < 0 || !selectionMode()) {
        toggleSelection(id);
        return;
    }
    auto selection = m_state.selectionProvider.value();
    // Adds every row from the anchor to the target, both included, and keeps what was already
    // selected. Example: an anchor at row 2 and a click on row 5 add rows 2, 3, 4 and 5.
    for (qsizetype i = qMin(anchor, row); i <= qMax(anchor, row); ++i)
        selection.insert(ids.at(i));
    m_state.selectionProvider.set(std::move(selection));
}

void LibraryScreen::toggleSelection(std::int64_t id)
{
    // Every toggle becomes the anchor for the next Shift+click, whether it added or removed.
    m_selectionAnchor = id;
    auto selection = m_state.selectionProvider.value();
    if (selection.contains(id))
        selection.remove(id);
    else
        selection.insert(id);
    m_state.selectionProvider.set(std::move(selection));
}

void LibraryScreen::toggleSelectAll()
{
    const QList<std::int64_t> shown = shownIds();
    if (!m_state.songListProvider.value().hasData() || shown.isEmpty())
        return;
    auto selection = m_state.selectionProvider.value();
    // If every shown row is selected, all of them are removed; otherwise the missing ones are
    // added. Selected ids outside the shown rows stay either way.
    const bool allSelected = std::all_of(shown.cbegin(), shown.cend(),
                                         [&](std::int64_t id) { return selection.contains(id); });
    for (const std::int64_t id : shown) {
        if (allSelected)
            selection.remove(id);
        else
            selection.insert(id);
    }
    m_state.selectionProvider.set(std::move(selection));
}

void LibraryScreen::selectAllShown()
{
    if (!m_state.songListProvider.value().hasData())
        return;
    // Unlike toggleSelectAll, this replaces the selection with exactly the shown rows.
    std::decay_t<decltype(m_state.selectionProvider.value())> selection;
    for (const std::int64_t id : shownIds())
        selection.insert(id);
    m_state.selectionProvider.set(std::move(selection));
}

void LibraryScreen::clearSelection()
{
    m_state.selectionProvider.set({});
}

void LibraryScreen::chooseSort(int index)
{
    const SongSort chosen = sortOrders.at(static_cast<std::size_t>(index));
    // Choosing the current order again flips the direction.
    if (chosen == m_state.sortOrderProvider.value()) {
        setSortOrder(m_state, chosen, !m_state.sortAscendingProvider.value());
        return;
    }
    // Titles read A to Z, dates newest first.
    setSortOrder(m_state, chosen, chosen == SongSort::title);
}

void LibraryScreen::openFilters()
{
    // Wide windows toggle the side panel, while narrow ones open the modal sheet and ignore its
    // result.
    if (isWide()) {
        m_filtersPanelOpen = !m_filtersPanelOpen;
        scheduleSync();
        return;
    }
    openFilterSheet(this, m_state);
}

void LibraryScreen::openCreateChooser()
{
    // A dismissed chooser yields nullopt, and nothing happens.
    onFinished(showCreateChooser(this), this, [this](const std::optional<CreateChoice> &choice) {
        if (!choice)
            return;
        switch (*choice) {
        case CreateChoice::newSong:
            openEditorScreen(this, m_state, std::nullopt);
            break;
        case CreateChoice::importFiles:
            importFiles();
            break;
        case CreateChoice::importFolder:
            importFolder();
            break;
        }
    });
}

void LibraryScreen::importFiles()
{
    QStringList extensions;
    // Each accepted extension loses its first character through mid(1) for the picker's filter,
    // and zip is added to the list.
    for (const QString &extension : acceptedExtensions())
        extensions.append(extension.mid(1));
    extensions.append(u"zip"_s);
    onFinished(pickFiles(this, u"Import files"_s, { u"Chord sheets"_s, extensions }), this,
               [this](const QStringList &files) {
                   if (files.isEmpty())
                       return;
                   // Each import gets a fresh ImportFlow parented to the screen, and the flow's
                   // own import is handed to deleteWhenFinished.
                   auto *flow = new ImportFlow(this, m_state);
                   flow->deleteWhenFinished(flow->importPaths(files));
               });
}

void LibraryScreen::importFolder()
{
    onFinished(pickFolder(this, u"Import folder"_s), this, [this](const QString &folder) {
        // An empty folder path starts nothing.
        if (folder.isEmpty())
            return;
        auto *flow = new ImportFlow(this, m_state);
        flow->deleteWhenFinished(flow->importFolder(folder));
    });
}

} // namespace mirl
