#pragma once

#include "state/provider.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;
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

    // Rebuilds the entries from the filter sets; watches the names while it shows any.
    void sync();
    QStringList entryLabels() const;

private:
    void addEntry(const QString &label, std::function<void()> remove);
    void addBar();

    AppState &m_state;
    QScrollArea *m_scroll;
    QWidget *m_strip;
    QHBoxLayout *m_entries;
    std::vector<Watch> m_nameWatches;
};

} // namespace mirl
