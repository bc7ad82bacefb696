/*
 * Debounces search-field text into a settled value with a single-shot timer.
 */
#include "state/search_query.h"

namespace mirl {

SearchQuery::SearchQuery(QObject *parent) : ProviderBase(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(defaultDebounce);
    connect(&m_timer, &QTimer::timeout, this, &SearchQuery::settle);
}

void SearchQuery::update(const QString &text)
{
    m_timer.stop();
    const QString trimmed = text.trimmed();
    // Compared with the settled value, not the pending one: typing "ab", then back to "a" while
    // "a" is settled, stops the timer and drops the change.
    if (trimmed == m_value)
        return;
    m_pending = trimmed;
    // Restarting the timer pushes the change back by the full interval on each keystroke.
    m_timer.start();
}

void SearchQuery::setDebounceInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

void SearchQuery::settle()
{
    // Watchers hear once per burst, with the last trimmed text.
    m_value = m_pending;
    bumpRevision();
    emit changed();
}

} // namespace mirl
