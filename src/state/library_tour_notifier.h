#pragma once

#include "state/async_value.h"
#include "state/provider.h"

#include <QString>

namespace mirl {

class PreferenceStore;

// Whether the first-run tour of the library is done, remembered under "mirl.tour.done".
// The store is read when the notifier is made, so the value is settled data from the start;
// a missing, malformed or unreadable value counts as not done.
class LibraryTourNotifier : public ProviderBase
{
    Q_OBJECT

public:
    static const QString preferenceKey;

    explicit LibraryTourNotifier(PreferenceStore &store, QObject *parent = nullptr);

    const AsyncValue<bool> &value() const noexcept { return m_value; }
    bool isDone() const { return m_value.hasValue() && m_value.value(); }

    // Done at once (the tour goes away), then stored. A failed write leaves the tour done for
    // this run only.
    void finish();
    // Shows the tour again for this run; the stored value stays, so it counts as done after
    // the next start.
    void replay();

private:
    void setDone(bool done);

    PreferenceStore &m_store;
    AsyncValue<bool> m_value;
};

} // namespace mirl
