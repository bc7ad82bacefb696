#pragma once

#include "domain/chord.h"

#include <optional>

namespace mirl {

class Song;

// Which accidentals a song's chords are spelt with. A chord the reader sees where the sheet
// wrote it keeps its author's names (`Chord::display`); these rules choose the spelling of
// chords the reader has moved, and of a song written back into its own key.

// The spelling most of the written chords use: roots and basses written with a flat against
// those written with a sharp. Sharps when they are even.
Accidental writtenChordsSpelling(const Song &song);

// The accidentals of a key's signature: flats for F, Bb, Eb, Ab and Db major and their
// relative minors, sharps for G, D, A, E and B major and theirs. None for C major and A minor,
// which have none, and for F# (Gb) major and D# (Eb) minor, written either way.
std::optional<Accidental> keySignatureSpelling(const Chord &key);

// The song's own spelling: the accidental its key is written with ("Bb", "F#"); a key of F
// prefers flats; any other key, or none, goes by the written chords.
Accidental songSpelling(const Song &song);

// The spelling of the chords moved `shapes` semitones from the written ones: the song's own
// when they are not moved (a whole number of octaves), else the signature of the key as
// played. A sheet without a key is taken to be in the keys whose scales hold most of its
// chords (a sheet of Bb, Eb, F and Gm moved down one reads A, D, E and F#m). Where the key
// signature says nothing (C major, F# major, keys that disagree), the song's own.
Accidental playedSpelling(const Song &song, int shapes);

// Every pitch class named as the sheet writes it most often, in its chords and its key; one
// it never writes takes the song's own spelling. Moving chords back into the sheet's key with
// it gives each note the name its author gave it.
NoteSpelling writtenNoteSpelling(const Song &song);

} // namespace mirl
