#pragma once

#include "state/provider.h"

#include <QString>

namespace mirl {

class PreferenceStore;

// Whether the song screen shows its reading strip in wide windows, remembered under
// "mirl.reading.strip". Starts with the stored value, or true when none or a malformed one is
// stored.
class ReadingStripNotifier : public ProviderBase
{
    Q_OBJECT

public:
    static const QString preferenceKey;

    explicit ReadingStripNotifier(PreferenceStore &store, QObject *parent = nullptr);

    bool value() const noexcept { return m_value; }

    // Flips the value at once, then stores it.
    void toggle();

private:
    PreferenceStore &m_store;
    bool m_value = true;
};

} // namespace mirl
