/*
 * Holds the stage settings in memory after reading them once from the preference store in the
 * constructor. Each setter changes the member, then calls announce to raise the revision and emit
 * changed, and only after that writes the preference, so watchers see the new value before it is
 * stored. Pedal keys move between memory and the store as portable key text, through keyText and
 * keyFromText.
 */
#include "state/stage_settings_notifier.h"

#include "state/preference_store.h"

#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace mirl {

const QString StageSettingsNotifier::pedalNextKey = u"mirl.reading.pedal.next"_s;
const QString StageSettingsNotifier::pedalPreviousKey = u"mirl.reading.pedal.previous"_s;
const QString StageSettingsNotifier::playbackContinuesKey = u"mirl.reading.playback.continues"_s;
const QString StageSettingsNotifier::setClockKey = u"mirl.reading.setclock"_s;

StageSettingsNotifier::StageSettingsNotifier(PreferenceStore &store, QObject *parent)
    : ProviderBase(parent),
      m_store(store),
      m_pedalNext(keyFromText(store.text(pedalNextKey).value_or(QString()))),
      m_pedalPrevious(keyFromText(store.text(pedalPreviousKey).value_or(QString()))),
      m_playbackContinues(store.boolean(playbackContinuesKey).value_or(false)),
      m_setClockShown(store.boolean(setClockKey).value_or(false))
{
    // A pedal is taught both keys at once; half a pair is no pair.
    if (!m_pedalNext || !m_pedalPrevious) {
        // If either stored key fails to parse, both are dropped: a readable next key with an
        // unreadable previous key leaves no pedal at all.
        m_pedalNext.reset();
        m_pedalPrevious.reset();
    }
}

QString StageSettingsNotifier::keyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

std::optional<QKeyCombination> StageSettingsNotifier::keyFromText(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A text that names several keys, or no key, or a key Qt cannot name, gives none; "F13" gives
    // one combination and passes.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

void StageSettingsNotifier::announce()
{
    bumpRevision();
    emit changed();
}

void StageSettingsNotifier::setPedalKeys(QKeyCombination next, QKeyCombination previous)
{
    // This setter has no equality check, unlike the others: teaching the same keys again still
    // announces the change and rewrites both preferences.
    m_pedalNext = next;
    m_pedalPrevious = previous;
    announce();
    m_store.setText(pedalNextKey, keyText(next));
    m_store.setText(pedalPreviousKey, keyText(previous));
}

void StageSettingsNotifier::resetPedalKeys()
{
    // With nothing taught, it sends no announcement and writes nothing to the store.
    if (!m_pedalNext && !m_pedalPrevious)
        return;
    m_pedalNext.reset();
    m_pedalPrevious.reset();
    announce();
    m_store.setText(pedalNextKey, QString());
    m_store.setText(pedalPreviousKey, QString());
}

void StageSettingsNotifier::setPlaybackContinues(bool continues)
{
    if (continues == m_playbackContinues)
        return;
    // The member changes before announce, so a watcher that reads the value on changed already
    // gets the new one.
    m_playbackContinues = continues;
    announce();
    m_store.setBoolean(playbackContinuesKey, continues);
}

void StageSettingsNotifier::setSetClockShown(bool shown)
{
    if (shown == m_setClockShown)
        return;
    m_setClockShown = shown;
    announce();
    m_store.setBoolean(setClockKey, shown);
}

} // namespace mirl
