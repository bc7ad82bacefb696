#pragma once

// Voicings of a chord on a fretted instrument: what a shape sounds, whether it plays the chord,
// the order song books print shapes in, and shapes built from the chord's tones where the data
// set has none.

#include "domain/chord_shapes.h"
#include "domain/chord_tones.h"

#include <QList>

#include <optional>

namespace mirl {

// The chord a voicing must sound: the tones above the root, and a slash bass to put lowest.
struct VoicedChord
{
    PitchClass root;
    ChordTones tones;
    std::optional<PitchClass> bass;
};

// The pitches a shape sounds (MIDI numbers: the guitar's low E is 40, the ukulele's re-entrant
// G 67 above its C 60), lowest string first, muted strings left out.
QList<int> soundedPitches(const FrettedShape &shape, Instrument instrument);

// The shape sounds only the chord's tones (and its bass), holds every tone that may not be left
// out, and has the bass, when there is one, as its lowest note.
bool voicesChord(const FrettedShape &shape, Instrument instrument, const VoicedChord &chord);

// The shapes in the order song books print them: on the guitar, first those with the root
// lowest, a shape whose lowest strings sound below the root tried with them muted (C major
// seventh 332000 becomes x32000, B minor 224432 x24432), and among them the smallest stretch.
// The ukulele's tuning puts no string below the others, so its order stays.
QList<FrettedShape> orderedForReading(const QList<FrettedShape> &shapes, Instrument instrument,
                                      const VoicedChord &chord);

// The chord's shapes with the slash bass on a lower string (D over F# from a D shape), each
// kept only when it still plays the chord; marked as generated.
QList<FrettedShape> withBassBelow(const QList<FrettedShape> &shapes, Instrument instrument,
                                  const VoicedChord &chord);

// Playable shapes built from the chord's tones: a span of at most four frets, at most four
// fingers (one may lie flat as a barre), no muted string between sounding ones, the bass (or
// the root) lowest, nothing outside the chord. The best first, then up the neck; at most
// `count`; marked as generated. Empty when the tones do not fit the strings.
QList<FrettedShape> generatedShapes(Instrument instrument, const VoicedChord &chord, int count = 4);

} // namespace mirl
