/*
 * Holds the reading-strip switch, read from the preference store at construction and written back
 * on every toggle.
 */
#include "state/reading_strip_notifier.h"

#include "state/preference_store.h"

using namespace Qt::StringLiterals;

namespace mirl {

const QString ReadingStripNotifier::preferenceKey = u"mirl.reading.strip"_s;

ReadingStripNotifier::ReadingStripNotifier(PreferenceStore &store, QObject *parent)
    : ProviderBase(parent), m_store(store), m_value(store.boolean(preferenceKey).value_or(true))
{ }

void ReadingStripNotifier::toggle()
{
    m_value = !m_value;
    bumpRevision();
    emit changed();
    // Stored after watchers have heard; a failed write keeps the flipped value for this run.
    m_store.setBoolean(preferenceKey, m_value);
}

} // namespace mirl
