/*
 * Holds the page-turn distance, read from the preference store at construction and written back on
 * each change.
 */
#include "state/page_turn_notifier.h"

#include "state/preference_store.h"

using namespace Qt::StringLiterals;

namespace mirl {

const QString PageTurnNotifier::preferenceKey = u"mirl.reading.pageturn"_s;

PageTurnNotifier::PageTurnNotifier(PreferenceStore &store, QObject *parent)
    : ProviderBase(parent),
      m_store(store),
      m_value(store.text(preferenceKey) == u"half"_s ? PageTurn::half : PageTurn::whole)
{ }

void PageTurnNotifier::set(PageTurn turn)
{
    // Setting the current value changes nothing and writes nothing.
    if (turn == m_value)
        return;
    m_value = turn;
    bumpRevision();
    emit changed();
    // Written after watchers have heard; a failed write keeps the new value for this run.
    m_store.setText(preferenceKey, turn == PageTurn::half ? u"half"_s : u"whole"_s);
}

} // namespace mirl
