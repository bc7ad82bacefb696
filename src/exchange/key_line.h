#pragma once

#include "domain/chord.h"
#include "domain/reading_shift.h"

#include <QString>

#include <optional>

namespace mirl {

// A key moved by `semitones`: an empty key stays empty, a shift of 0 (or whole octaves) or a key
// that is not a chord symbol comes back as written, anything else is the transposed chord spelt
// `spelling`.
QString shiftKey(const QString &key, int semitones, Accidental spelling);

// The key line of a song as the reader sees it, from the "key" metadata value (the key the
// sheet's chords are written in): "Key " and the key of the shapes shown, spelt `spelling`;
// then "Capo " and the fret when a capo is set; then "sounds in " and the key the song sounds
// in when a capo is set and that key differs, spelt by its key signature where it has one.
// Joined with " · ". Empty when there is nothing to say.
QString keyLine(const std::optional<QString> &key, ReadingShift shift, int capo,
                Accidental spelling);

} // namespace mirl
