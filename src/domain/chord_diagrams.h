#pragma once

// What a chord diagram shows for one chord of a song on one instrument: the song's own shape
// when it defines one, else the built-in fingering, else only the chord's name and notes.

#include "domain/chord.h"
#include "domain/chord_shapes.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace mirl {

class Song;

// A shape a song gives for one of its chords: {define: Am base-fret 1 frets x 0 2 2 1 0},
// optionally with "fingers ...", or {chord: ...} in the same form. An instrument named in the
// directive ({define-ukulele: ...}, {define-piano: Am keys 0 3 7}) decides where it applies;
// otherwise "keys" means the piano and six or four frets the guitar or the ukulele. The older
// form without words, {define: Am 1 x 0 2 2 1 0}, is the base fret and the frets.
struct SongChordShape
{
    Chord chord;
    Instrument instrument = Instrument::guitar;
    FrettedShape fretted; // fretted instruments
    QList<int> keys; // the piano: semitones above the root

    friend bool operator==(const SongChordShape &, const SongChordShape &) = default;
};

// The shapes of the define and chord directives among a song's other directives, in their
// order. Directives that do not read as a shape are left out.
QList<SongChordShape> songChordShapes(const QStringList &otherDirectives);

// Where a diagram's shape came from: the song's own define, the data set, or built from the
// chord's tones (a quality the data set lacks, a slash bass it has no shape over).
enum class ShapeSource { song, dataSet, generated, none };

struct ChordDiagram
{
    // The piano keyboard: eleven white keys (an octave and a half) from C up to F, or from F
    // up to B; its last key, in semitones from the C at or below its first.
    static constexpr int lastKey(int keyboardStart) { return keyboardStart == 0 ? 17 : 23; }

    Chord chord; // as played
    Instrument instrument = Instrument::guitar;
    ShapeSource source = ShapeSource::none;
    // Fretted instruments: the shapes, the first the one to show; empty when none is known.
    QList<FrettedShape> shapes;
    // The chord's pitch classes, the bass (or root) first; empty when its quality is not known.
    QList<PitchClass> notes;
    // The piano: the first key of the keyboard (0 for C, 5 for F) and the keys to mark, in
    // semitones from that C, within keyboardStart .. lastKey(keyboardStart).
    int keyboardStart = 0;
    QList<int> keys;
    // The shape is the chord's without its slash bass (no shape over that bass is known).
    bool bassLeftOut = false;

    bool hasShape() const
    {
        return instrument == Instrument::piano ? !keys.isEmpty() : !shapes.isEmpty();
    }
};

// The diagram of `chord` as played on `instrument`. The song's shapes win over the data set,
// whose shapes come in the order song books print them (the root lowest first); where the data
// set has none, shapes are built from the chord's tones. A slash chord takes a shape over its
// bass: the data set's, else the chord's shape with the bass on a lower string, else one built;
// only when none plays, the chord's own shape, marked as leaving the bass out. A mark on a chord
// (F*, D(III)) falls back to the chord; a quality that reads as no chord has no shape, never a
// wrong one.
ChordDiagram chordDiagram(const Chord &chord, Instrument instrument,
                          const QList<SongChordShape> &songShapes = {},
                          const ChordShapeLibrary &library = ChordShapeLibrary::builtIn());

// The distinct chords of a song in the order they first appear.
QList<Chord> chordsInOrder(const Song &song);

} // namespace mirl
