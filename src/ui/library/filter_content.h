#pragma once

#include "state/provider.h"
#include "ui/async/coalesced_call.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace mirl {

class AppState;
class FilterOptionsModel;
class FilterOptionList;

// The filters of the library list in three tabs, "Tags", "Artists" and "Keys": one row per
// value with a check box (tags with their song counts), a local search over the artists, and
// the result count at the bottom. Toggling a row changes the shared filter sets at once. Shown
// in the filter sheet and in the side panel.
class FilterContent : public QWidget
{
    Q_OBJECT

public:
    enum Page { tagsPage = 0, artistsPage = 1, keysPage = 2 };

    explicit FilterContent(AppState &state, QWidget *parent = nullptr);
    ~FilterContent() override;

    void showPage(Page page);
    QLineEdit *artistSearch() const { return m_artistSearch; }

private:
    struct Tab;

    void scheduleSync() { m_syncCall.schedule(); }
    void sync();
    void syncTags();
    void syncArtists();
    void syncKeys();
    void syncCount();
    void toggle(Page page, const QVariant &value);
    QWidget *buildTab(Tab &tab, const QString &name, QWidget *header = nullptr);

    AppState &m_state;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    QLineEdit *m_artistSearch;
    QLabel *m_resultCount;
    std::unique_ptr<Tab> m_tags;
    std::unique_ptr<Tab> m_artists;
    std::unique_ptr<Tab> m_keys;
    std::vector<Watch> m_watches;
    CoalescedCall m_syncCall { this, [this] { sync(); } };
};

} // namespace mirl
