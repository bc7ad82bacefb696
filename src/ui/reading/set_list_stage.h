#pragma once

#include "data/entry_stage.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace mirl {

class AppState;

// How a song opened from a set list is played there: the set list's own transposition, capo
// and note. While they are the set list's only, changing the key writes them to the set list
// and leaves the song's own values alone.
class SetListStage : public QObject
{
    Q_OBJECT

public:
    // Failures of writes are reported over `screen` while it is there.
    SetListStage(AppState &state, std::optional<std::int64_t> playlistId, std::int64_t songId,
                 QWidget *screen);

    // Reads the set list's values for the song, then calls `done` (at once without a set list,
    // and also when they cannot be read: the song then reads in its own key).
    void read(std::function<void()> done);
    // Known once read, when the song was opened from a set list that holds it.
    const std::optional<EntryStage> &values() const { return m_values; }

    // The transposition and capo to show over the song's own.
    int transposeOver(int songTranspose) const;
    int capoOver(int songCapo) const;

    bool isSetListOnly() const { return m_setListOnly; }
    // Makes the key shown (`transpose`, `capo`) the set list's, or gives the set list's up.
    // Gives whether anything changed.
    bool setSetListOnly(bool setListOnly, int transpose, int capo);
    // Writes the key shown to the set list while it is the set list's.
    void store(int transpose, int capo);

    // The spelling of the set list's key, which is not the song's to keep.
    std::optional<bool> flats() const { return m_setListOnly ? m_flats : std::nullopt; }
    void setFlats(std::optional<bool> flats) { m_flats = flats; }

    // The note to show; none without one or once dismissed.
    std::optional<QString> note() const;
    void dismissNote() { m_noteDismissed = true; }

private:
    void write();

    AppState &m_state;
    std::optional<std::int64_t> m_playlistId;
    std::int64_t m_songId;
    QPointer<QWidget> m_screen;
    std::optional<EntryStage> m_values;
    bool m_setListOnly = false;
    std::optional<bool> m_flats;
    bool m_noteDismissed = false;
};

} // namespace mirl
