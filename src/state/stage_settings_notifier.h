#pragma once

#include "state/provider.h"

#include <QKeyCombination>
#include <QString>

#include <optional>

namespace mirl {

class PreferenceStore;

// What a player sets up once for the stage:
// - the keys their page-turner pedal sends, taught to the app ("mirl.reading.pedal.next" and
//   "mirl.reading.pedal.previous", each a key in portable text such as "F13" or "Shift+B");
//   they turn pages as well as the usual keys;
// - whether automatic scrolling that was running keeps running on the song stepped to
//   ("mirl.reading.playback.continues", off unless stored as true);
// - whether performing a set shows the set clock ("mirl.reading.setclock", off unless stored
//   as true).
class StageSettingsNotifier : public ProviderBase
{
    Q_OBJECT

public:
    static const QString pedalNextKey;
    static const QString pedalPreviousKey;
    static const QString playbackContinuesKey;
    static const QString setClockKey;

    explicit StageSettingsNotifier(PreferenceStore &store, QObject *parent = nullptr);

    std::optional<QKeyCombination> pedalNext() const noexcept { return m_pedalNext; }
    std::optional<QKeyCombination> pedalPrevious() const noexcept { return m_pedalPrevious; }
    bool playbackContinues() const noexcept { return m_playbackContinues; }
    bool setClockShown() const noexcept { return m_setClockShown; }

    // Each setter changes the value at once, then stores it.
    void setPedalKeys(QKeyCombination next, QKeyCombination previous);
    // Back to the usual keys alone.
    void resetPedalKeys();
    void setPlaybackContinues(bool continues);
    void setSetClockShown(bool shown);

    // "F13", "Shift+B": how a taught key is stored and shown; none for a key that cannot be
    // named.
    static QString keyText(QKeyCombination key);
    static std::optional<QKeyCombination> keyFromText(const QString &text);

private:
    void announce();

    PreferenceStore &m_store;
    std::optional<QKeyCombination> m_pedalNext;
    std::optional<QKeyCombination> m_pedalPrevious;
    bool m_playbackContinues = false;
    bool m_setClockShown = false;
};

} // namespace mirl
