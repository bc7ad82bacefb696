#pragma once

#include "state/provider.h"

#include <QString>
#include <QTimer>

#include <chrono>

namespace mirl {

// The settled search text of the library list, fed by every keystroke of the search field.
//
// A keystroke restarts a 250 ms timer; when it fires the trimmed text becomes the value and
// watchers are told once for the whole burst. A keystroke that brings the trimmed text back to
// the settled value cancels the pending change, so nothing is re-queried.
class SearchQuery : public ProviderBase
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDebounce { 250 };

    explicit SearchQuery(QObject *parent = nullptr);

    // The settled, trimmed text ("" at start).
    const QString &value() const noexcept { return m_value; }

    void update(const QString &text);

    bool hasPendingChange() const { return m_timer.isActive(); }
    // Tests shorten the debounce.
    void setDebounceInterval(std::chrono::milliseconds interval);

private:
    void settle();

    QString m_value;
    QString m_pending;
    QTimer m_timer;
};

} // namespace mirl
