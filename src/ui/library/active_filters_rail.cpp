/*
 * Shows the chosen tag, artist and key filters as removable entries in a horizontally scrolling
 * strip, followed by "Clear all", which calls clearAllFilters. sync builds the wanted entries from
 * the three selection providers, taking tag and author names from their lists. It reuses the
 * widget of each key that stays, moves each widget to its place after the leading bar, and deletes
 * the widgets of the rest. An entry's close button looks its key up in m_removers, and the remover
 * writes the set without that value back to its provider. m_nameWatches hold subscriptions that
 * call sync when the name lists change, kept only while any filter is chosen.
 */
#include "ui/library/active_filters_rail.h"

#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/painted_icon.h"
#include "ui/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The set is taken by value, so the provider's set is left untouched. A value that is not in the
// set gives an equal copy.
template<typename Set, typename Value> Set without(Set set, const Value &value)
{
    set.remove(value);
    return set;
}

} // namespace

// m_strip starts without a parent. m_scroll takes it later through setWidget, and m_entries is its
// layout.
ActiveFiltersRail::ActiveFiltersRail(AppState &state, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_scroll(new QScrollArea(this)),
      m_strip(new QWidget()),
      m_entries(new QHBoxLayout(m_strip))
{
    setObjectName(u"activeFiltersRail"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(new PaintedIcon(u"filter_list"_s, MirlPalette::Role::inkSoft, 16, this));
    auto *label = new QLabel(u"FILTER"_s, this);
    label->setObjectName(u"activeFiltersLabel"_s);
    QFont labelFont = textFont(11, 700);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(labelFont);
    setInk(label, Ink::inkSoft);
    layout->addWidget(label);

    m_scroll->setObjectName(u"activeFiltersStrip"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setFixedHeight(36);
    m_scroll->setProperty(roles::property, QString::fromLatin1(roles::seeThrough));
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(4);
    // The leading bar is index 0 of the strip layout. Entries go at 1 onward, and the trailing
    // stretch keeps them to the left.
    m_leadingBar = makeBar(m_strip);
    m_leadingBar->hide();
    m_entries->addWidget(m_leadingBar);
    m_entries->addStretch(1);
    m_scroll->setWidget(m_strip);
    layout->addWidget(m_scroll, 1);

    auto *clear = new QPushButton(u"Clear all"_s, this);
    clear->setObjectName(u"railClearAllButton"_s);
    clear->setProperty(roles::property, QString::fromLatin1(roles::textButton));
    clear->setFont(textFont(12, 600));
    clear->setCursor(Qt::PointingHandCursor);
    layout->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, [this] { clearAllFilters(m_state); });
}

QLabel *ActiveFiltersRail::makeBar(QWidget *parent)
{
    auto *bar = new QLabel(u"│"_s, parent);
    bar->setFont(monoFont(14, 300));
    setInk(bar, Ink::ruleStrong);
    return bar;
}

QWidget *ActiveFiltersRail::makeEntry(const QString &key)
{
    auto *entry = new QWidget(m_strip);
    entry->setObjectName(u"filterEntry"_s);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(0);
    auto *text = new QLabel(entry);
    text->setObjectName(u"filterEntryLabel"_s);
    text->setFont(textFont(13, 500));
    row->addWidget(text);
    auto *close = new IconButton(u"close"_s, entry);
    close->setObjectName(u"removeFilterButton"_s);
    close->setIconPixelSize(14);
    row->addWidget(close);
    row->addSpacing(4);
    row->addWidget(makeBar(entry));
    // Queued: removing the filter takes this entry away while its button's click still runs.
    connect(
        close, &IconButton::clicked, this,
        [this, key] {
            // The key is looked up again when the click is handled. The remover stored by the
            // latest sync runs, and a key that sync has since dropped does nothing.
            if (const auto found = m_removers.find(key); found != m_removers.end())
                found->second();
        },
        Qt::QueuedConnection);
    return entry;
}

QStringList ActiveFiltersRail::entryLabels() const
{
    QStringList labels;
    // Reads the "label" property that sync sets, in m_shown order.
    for (const auto &[key, entry] : m_shown)
        labels.append(entry->property("label").toString());
    return labels;
}

void ActiveFiltersRail::sync()
{
    const auto &tags = m_state.selectedTagsProvider.value();
    const auto &authors = m_state.selectedAuthorsProvider.value();
    const auto &keys = m_state.selectedKeysProvider.value();
    const bool any = !tags.isEmpty() || !authors.isEmpty() || !keys.isEmpty();
    // With no filter chosen, the watches are dropped. They are added only when the list is empty,
    // so repeated syncs with filters never subscribe twice.
    if (!any) {
        m_nameWatches.clear();
    } else if (m_nameWatches.empty()) {
        // The names come from the filter lists; a change of them re-labels the entries.
        const auto relabel = [this] { sync(); };
        m_nameWatches.push_back(m_state.tagsWithCountsProvider.watch(relabel));
        m_nameWatches.push_back(m_state.allAuthorsProvider.watch(relabel));
    }

    // What to show, in order: a key per entry, its label and how it is removed.
    struct Wanted
    {
        QString key;
        QString label;
        std::function<void()> remove;
    };
    std::vector<Wanted> wanted;
    const auto &tagList = m_state.tagsWithCountsProvider.value();
    for (const std::int64_t id : tags) {
        // "?" stays when the list has no value yet or lacks the id. When several entries share the
        // id, the last one wins.
        QString name = u"?"_s;
        if (tagList.hasValue()) {
            for (const TagCount &tag : tagList.value()) {
                if (tag.id == id)
                    name = tag.name;
            }
        }
        wanted.push_back({ u"tag:%1"_s.arg(id), name, [this, id] {
                              m_state.selectedTagsProvider.set(
                                  without(m_state.selectedTagsProvider.value(), id));
                          } });
    }
    const auto &authorList = m_state.allAuthorsProvider.value();
    for (const std::int64_t id : authors) {
        QString name = u"?"_s;
        if (authorList.hasValue()) {
            for (const Author &author : authorList.value()) {
                if (author.id == id)
                    name = author.name;
            }
        }
        wanted.push_back({ u"artist:%1"_s.arg(id), name, [this, id] {
                              m_state.selectedAuthorsProvider.set(
                                  without(m_state.selectedAuthorsProvider.value(), id));
                          } });
    }
    for (const QString &key : keys) {
        wanted.push_back({ u"key:"_s + key, u"Key "_s + key, [this, key] {
                              m_state.selectedKeysProvider.set(
                                  without(m_state.selectedKeysProvider.value(), key));
                          } });
    }

    // Entries keep their widgets while their filter stays chosen; only those of filters no
    // longer chosen go.
    std::vector<std::pair<QString, QWidget *>> shown;
    // Refilled below so that it holds exactly the keys shown after this sync.
    m_removers.clear();
    for (Wanted &entry : wanted) {
        QWidget *widget = nullptr;
        const auto kept = std::find_if(m_shown.begin(), m_shown.end(),
                                       [&](const auto &pair) { return pair.first == entry.key; });
        if (kept != m_shown.end()) {
            widget = kept->second;
            // Each reused pair is taken out of m_shown, so whatever is left after the loop belongs
            // to filters that are no longer chosen.
            m_shown.erase(kept);
        } else {
            widget = makeEntry(entry.key);
        }
        widget->setProperty("label", entry.label);
        widget->findChild<QLabel *>(u"filterEntryLabel"_s)->setText(entry.label);
        widget->findChild<IconButton *>(u"removeFilterButton"_s)
            ->setToolTip(u"Remove "_s + entry.label);
        // After the leading bar, in the order chosen.
        const int position = static_cast<int>(shown.size()) + 1;
        if (m_entries->indexOf(widget) != position) {
            m_entries->removeWidget(widget);
            m_entries->insertWidget(position, widget);
        }
        m_removers.emplace(entry.key, std::move(entry.remove));
        shown.emplace_back(entry.key, widget);
    }
    for (const auto &[key, gone] : m_shown) {
        m_entries->removeWidget(gone);
        // Taken out of the layout at once and deleted later through deleteLater.
        gone->deleteLater();
    }
    m_shown = std::move(shown);
    // The leading bar shows only when there is at least one entry.
    m_leadingBar->setVisible(any);
}

} // namespace mirl
