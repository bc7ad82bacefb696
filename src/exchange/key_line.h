#pragma once

#include "domain/chord.h"

#include <QString>

#include <optional>

namespace mirl {

// A key moved by `semitones`: an empty key stays empty, a shift of 0 or a key that is not a
// chord symbol comes back as written, anything else is the transposed chord spelt `spelling`.
QString shiftKey(const QString &key, int semitones, Accidental spelling);

// The key line of a song as the reader sees it, from the "key" metadata value: "Key " and
// the key moved by transpose − capo, then "Capo " and the fret when a capo is set, then
// "sounds in " and the key moved by the transposition alone when a capo is set and that key
// differs, joined with " · ". Empty when there is nothing to say.
QString keyLine(const std::optional<QString> &key, int transpose, int capo, Accidental spelling);

} // namespace mirl
