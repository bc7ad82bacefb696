/*
 * Holds whether the library tour is done as settled data, read once from the preference store.
 * Finishing stores the flag; replaying changes only this run's value.
 */
#include "state/library_tour_notifier.h"

#include "state/preference_store.h"

using namespace Qt::StringLiterals;

namespace mirl {

const QString LibraryTourNotifier::preferenceKey = u"mirl.tour.done"_s;

LibraryTourNotifier::LibraryTourNotifier(PreferenceStore &store, QObject *parent)
    : ProviderBase(parent),
      m_store(store),
      m_value(AsyncValue<bool>::data(store.boolean(preferenceKey).value_or(false)))
{ }

void LibraryTourNotifier::finish()
{
    setDone(true);
    // Stored after watchers have heard, and the write's result is ignored.
    m_store.setBoolean(preferenceKey, true);
}

void LibraryTourNotifier::replay()
{
    setDone(false);
}

void LibraryTourNotifier::setDone(bool done)
{
    // A repeated set with the same value sends no change and moves no revision.
    if (m_value.hasData() && m_value.value() == done)
        return;
    m_value = AsyncValue<bool>::data(done);
    bumpRevision();
    emit changed();
}

} // namespace mirl
