#pragma once

#include "state/provider.h"

#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace mirl {

class AppState;

// The chosen filters above the library list: "FILTER", one removable entry per chosen tag,
// artist and key (tags first, each kind in the order chosen, "?" for a value the library no
// longer has), and "Clear all".
class ActiveFiltersRail : public QWidget
{
    Q_OBJECT

public:
    explicit ActiveFiltersRail(AppState &state, QWidget *parent = nullptr);

    // Shows the entries of the filter sets, keeping the widget of every entry that stays;
    // watches the names while it shows any.
    void sync();
    // The labels of the entries, in their order.
    QStringList entryLabels() const;

private:
    QWidget *makeEntry(const QString &key);
    static QLabel *makeBar(QWidget *parent);

    AppState &m_state;
    QScrollArea *m_scroll;
    QWidget *m_strip;
    QHBoxLayout *m_entries;
    QLabel *m_leadingBar = nullptr;
    // The entries shown, in order, by key ("tag:3", "artist:7", "key:G"), and how each is removed.
    std::vector<std::pair<QString, QWidget *>> m_shown;
    std::map<QString, std::function<void()>> m_removers;
    std::vector<Watch> m_nameWatches;
};

} // namespace mirl
