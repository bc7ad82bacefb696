#pragma once

#include "state/provider.h"

#include <QString>

namespace mirl {

class PreferenceStore;

// How far a page turn (a pedal, Page Down) moves the song: a whole screen, or half a screen,
// so that the lower half moves up and the eye never loses its line. Remembered under
// "mirl.reading.pageturn" as "whole" or "half"; anything else reads as whole.
enum class PageTurn { whole, half };

class PageTurnNotifier : public ProviderBase
{
    Q_OBJECT

public:
    static const QString preferenceKey;

    explicit PageTurnNotifier(PreferenceStore &store, QObject *parent = nullptr);

    PageTurn value() const noexcept { return m_value; }
    // Sets the value at once, then stores it.
    void set(PageTurn turn);

private:
    PreferenceStore &m_store;
    PageTurn m_value = PageTurn::whole;
};

} // namespace mirl
