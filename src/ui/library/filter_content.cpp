/*
 * Builds the three filter tabs and keeps them in step with the shared app state. Each tab is a
 * stack holding a busy bar, a message label and a checkable option list, and sync rebuilds every
 * tab's options from the providers. Each watched provider change, and each edit of the artist
 * search, goes through scheduleSync, which hands the work to the coalesced call instead of syncing
 * right away. A click on a row comes back as toggled with that row's value, and toggle writes a
 * changed copy of the matching selected set into its provider. Page numbers double as tab indexes
 * and page-stack indexes, so the tab bar and m_pages must be filled in the same order.
 */
#include "ui/library/filter_content.h"

#include "state/app_state.h"
#include "ui/library/filter_options.h"
#include "ui/library/library_texts.h"
#include "ui/theme/app_theme.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// These are indexes into each tab's inner stack. buildTab adds the busy page, the message label
// and the list in exactly this order, so the two must change together.
enum StackPage { busyPage = 0, messagePage = 1, listPage = 2 };

// Returns a one-pixel horizontal rule, tagged with the divider role so the theme can style it.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty(roles::property, QString::fromLatin1(roles::divider));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// The shared sets are replaced by a changed copy, so watchers see a new set.
template<typename Set, typename Value> Set toggled(Set set, const Value &value)
{
    // Adds the value if it is absent and removes it if it is present. The set arrives by value, so
    // the caller's set is left as it was. Example: {3, 7} toggled with 7 gives {3}, and toggled
    // with 5 gives {3, 5, 7}.
    if (set.contains(value))
        set.remove(value);
    else
        set.insert(value);
    return set;
}

} // namespace

// Holds the widgets of one tab. The pointed-to widgets are owned by the Qt parents set in
// buildTab, so the unique_ptr in FilterContent frees only this struct.
struct FilterContent::Tab
{
    QStackedWidget *stack = nullptr;
    QLabel *message = nullptr;
    FilterOptionList *list = nullptr;
    FilterOptionsModel *model = nullptr;

    // Picks the stack page from the provider's state. An error wins over everything; a missing
    // value shows the busy bar; an empty option list shows emptyText; only a non-empty list
    // reaches the list page.
    template<typename T>
    void showState(const AsyncValue<T> &value, const QString &emptyText,
                   QList<FilterOption> options)
    {
        if (value.hasError()) {
            message->setText(u"Failed: "_s + value.errorMessage());
            stack->setCurrentIndex(messagePage);
        } else if (!value.hasValue()) {
            // While loading, the model keeps its old rows, hidden behind the busy page.
            stack->setCurrentIndex(busyPage);
        } else if (options.isEmpty()) {
            // The model is emptied so that no stale rows stay behind the message.
            model->setOptions({});
            message->setText(emptyText);
            stack->setCurrentIndex(messagePage);
        } else {
            model->setOptions(std::move(options));
            stack->setCurrentIndex(listPage);
        }
    }
};

FilterContent::FilterContent(AppState &state, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_tabs(new QTabBar(this)),
      m_pages(new QStackedWidget(this)),
      m_artistSearch(new QLineEdit(this)),
      m_resultCount(new QLabel(this)),
      m_tags(std::make_unique<Tab>()),
      m_artists(std::make_unique<Tab>()),
      m_keys(std::make_unique<Tab>())
{
    setObjectName(u"filterContent"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabs->setObjectName(u"filterTabs"_s);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // Tab order must match Page and the order of m_pages below, because currentChanged passes the
    // tab index straight to the page stack.
    for (const QString &label : { u"Tags"_s, u"Artists"_s, u"Keys"_s })
        m_tabs->addTab(label);
    layout->addWidget(m_tabs);
    layout->addWidget(divider(this));

    m_artistSearch->setObjectName(u"artistSearchField"_s);
    m_artistSearch->setPlaceholderText(u"Search artists"_s);
    m_artistSearch->setFont(textFont(13));
    m_artistSearch->setClearButtonEnabled(true);
    auto *artistHeader = new QWidget(this);
    auto *artistHeaderLayout = new QVBoxLayout(artistHeader);
    artistHeaderLayout->setContentsMargins(12, 10, 12, 6);
    artistHeaderLayout->addWidget(m_artistSearch);

    m_pages->addWidget(buildTab(*m_tags, u"tagFilterList"_s));
    // Only the artist tab gets the search header above its stack.
    m_pages->addWidget(buildTab(*m_artists, u"artistFilterList"_s, artistHeader));
    m_pages->addWidget(buildTab(*m_keys, u"keyFilterList"_s));
    layout->addWidget(m_pages, 1);

    layout->addWidget(divider(this));
    m_resultCount->setObjectName(u"filterResultCount"_s);
    m_resultCount->setFont(textFont(13, 600));
    m_resultCount->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(m_resultCount);

    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_tags->list, &FilterOptionList::toggled, this,
            [this](const QVariant &value) { toggle(tagsPage, value); });
    connect(m_artists->list, &FilterOptionList::toggled, this,
            [this](const QVariant &value) { toggle(artistsPage, value); });
    connect(m_keys->list, &FilterOptionList::toggled, this,
            [this](const QVariant &value) { toggle(keysPage, value); });
    // Typing in the search field re-filters the artists through the same deferred sync that state
    // changes use.
    connect(m_artistSearch, &QLineEdit::textChanged, this, &FilterContent::scheduleSync);

    // The Watch handles live as long as the widget. The selected sets are watched too, so a toggle
    // made in one FilterContent also updates the check marks of any other FilterContent on the
    // same state.
    const auto onChange = [this] { scheduleSync(); };
    m_watches.push_back(state.tagsWithCountsProvider.watch(onChange));
    m_watches.push_back(state.allAuthorsProvider.watch(onChange));
    m_watches.push_back(state.allKeysProvider.watch(onChange));
    m_watches.push_back(state.selectedTagsProvider.watch(onChange));
    m_watches.push_back(state.selectedAuthorsProvider.watch(onChange));
    m_watches.push_back(state.selectedKeysProvider.watch(onChange));
    m_watches.push_back(state.songListProvider.watch(onChange));
    m_watches.push_back(state.totalSongCountProvider.watch(onChange));
    // Fills every tab at once, so the widget is not shown empty before the first scheduled sync.
    sync();
}

FilterContent::~FilterContent() = default;

// Builds one page of m_pages and fills in the tab's pointers, adding the inner widgets in
// StackPage order. name becomes the list's object name and, with a suffix, its message label's
// name.
QWidget *FilterContent::buildTab(Tab &tab, const QString &name, QWidget *header)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (header)
        layout->addWidget(header);
    tab.stack = new QStackedWidget(page);

    auto *busy = new QWidget(tab.stack);
    auto *busyLayout = new QVBoxLayout(busy);
    auto *bar = new QProgressBar(busy);
    // A range of 0 to 0 makes the progress bar run as an indeterminate busy indicator.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 4);
    busyLayout->addWidget(bar, 0, Qt::AlignCenter);
    tab.stack->addWidget(busy);

    tab.message = new QLabel(tab.stack);
    tab.message->setObjectName(name + u"Message"_s);
    tab.message->setAlignment(Qt::AlignCenter);
    tab.message->setWordWrap(true);
    tab.message->setFont(textFont(12));
    tab.message->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    tab.stack->addWidget(tab.message);

    tab.list = new FilterOptionList(tab.stack);
    tab.list->setObjectName(name);
    // The model is parented to the list, so it is deleted along with it.
    tab.model = new FilterOptionsModel(tab.list);
    tab.list->setModel(tab.model);
    tab.stack->addWidget(tab.list);
    layout->addWidget(tab.stack, 1);
    return page;
}

void FilterContent::showPage(Page page)
{
    // Switching the tab also switches the page, through the currentChanged connection.
    m_tabs->setCurrentIndex(page);
}

void FilterContent::sync()
{
    syncTags();
    syncArtists();
    syncKeys();
    syncCount();
}

void FilterContent::syncTags()
{
    // Options are built only once the tags have loaded. Otherwise an empty list is passed, and
    // showState picks the busy or error page from value.
    const auto &value = m_state.tagsWithCountsProvider.value();
    QList<FilterOption> options;
    if (value.hasValue()) {
        const auto &selected = m_state.selectedTagsProvider.value();
        // Each tag carries its song count, which the delegate draws at the row's end. checked says
        // whether the id is in the shared selection.
        for (const TagCount &tag : value.value())
            options.append(
                { QVariant::fromValue(tag.id), tag.name, tag.count, selected.contains(tag.id) });
    }
    m_tags->showState(value, u"None yet"_s, std::move(options));
}

void FilterContent::syncArtists()
{
    const auto &value = m_state.allAuthorsProvider.value();
    QList<FilterOption> options;
    if (value.hasValue()) {
        // The search is a case-insensitive substring match on the trimmed text. Example: the
        // needle "ma" keeps "Marley" and "Emma", and a blank field keeps every artist.
        const QString needle = m_artistSearch->text().trimmed().toLower();
        const auto &selected = m_state.selectedAuthorsProvider.value();
        for (const Author &author : value.value()) {
            if (!needle.isEmpty() && !author.name.toLower().contains(needle))
                continue;
            options.append({ QVariant::fromValue(author.id), author.name, std::nullopt,
                             selected.contains(author.id) });
        }
    }
    // When the search hides every artist, options is empty and the tab shows "None" even though
    // artists exist.
    m_artists->showState(value, u"None"_s, std::move(options));
}

void FilterContent::syncKeys()
{
    const auto &value = m_state.allKeysProvider.value();
    QList<FilterOption> options;
    if (value.hasValue()) {
        const auto &selected = m_state.selectedKeysProvider.value();
        // A key's text serves both as its value and as its label, with no count.
        for (const QString &key : value.value())
            options.append({ QVariant(key), key, std::nullopt, selected.contains(key) });
    }
    m_keys->showState(value, u"None yet"_s, std::move(options));
}

void FilterContent::syncCount()
{
    // The shown count is the length of the loaded song list. Either figure is passed as nullopt
    // while it is still loading or has failed. library_texts decides the text, and a nullopt
    // result hides the label.
    const auto &list = m_state.songListProvider.value();
    const auto &total = m_state.totalSongCountProvider.value();
    const auto text = library_texts::resultCount(
        list.hasValue() ? std::optional(static_cast<int>(list.value().size())) : std::nullopt,
        total.hasValue() ? std::optional(total.value()) : std::nullopt);
    m_resultCount->setText(text.value_or(QString()));
    m_resultCount->setVisible(text.has_value());
}

void FilterContent::toggle(Page page, const QVariant &value)
{
    // value comes from the clicked row's filter_roles::value, so each conversion must match what
    // the sync methods stored: an int64 id for tags and artists, and the key text for keys.
    switch (page) {
    case tagsPage:
        // Setting the provider is what moves the check marks, because this widget watches the
        // selected sets and re-syncs.
        m_state.selectedTagsProvider.set(
            toggled(m_state.selectedTagsProvider.value(), value.value<std::int64_t>()));
        break;
    case artistsPage:
        m_state.selectedAuthorsProvider.set(
            toggled(m_state.selectedAuthorsProvider.value(), value.value<std::int64_t>()));
        break;
    case keysPage:
        m_state.selectedKeysProvider.set(
            toggled(m_state.selectedKeysProvider.value(), value.toString()));
        break;
    }
}

} // namespace mirl
