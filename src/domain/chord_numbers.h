#pragma once

// Chords as degrees of the key instead of letters, so a band can play a chart in any key.
//
// Both notations count from the tonic along the major scale: 1 (I) is the tonic, 4 (IV) the
// fourth above it, and a root between two degrees is the upper one lowered, "b7" ("bVII"). A
// minor key counts from its own tonic the same way: its tonic chord is "1m" ("i"), its relative
// major "b3" ("bIII"), its dominant "5" ("V").
// A root between two degrees is named the way its chord was written: with a sharp, the lower
// degree raised ("#4m7" for C#m7 in G), with a flat, the upper one lowered; written with
// neither, the upper one lowered, except a diminished chord a tritone above the tonic, which
// is the raised fourth that leads to the fifth ("#4°"). The bass of a slash chord is a degree in
// numbers in both notations: "5/7", "V/7".
//
// Numbers: the degree, then the quality; a minor chord is "m", diminished "°", half-diminished
// "ø", augmented "+", and the digits of a quality are raised ("5⁷", "2m⁷", "4maj⁷") so that
// they never run into the degree.
// Roman: upper case for major, augmented and dominant chords, lower case for minor,
// diminished and half-diminished ones; the rest of the quality follows as written ("V7",
// "ii7", "viiø7", "IVmaj7").

#include "domain/chord.h"
#include "domain/song.h"

#include <QString>

namespace mirl {

enum class ChordNotation { letters, numbers, roman };

// The chord as a degree of the key whose tonic is `tonic`. Letters give the chord's own name
// (sharps).
QString chordInNotation(const Chord &chord, PitchClass tonic, ChordNotation notation);

// How a sheet names its chords: letters in one spelling, or degrees of the key whose tonic is
// `tonic`.
struct ChordNaming
{
    Accidental spelling = Accidental::sharp;
    ChordNotation notation = ChordNotation::letters;
    PitchClass tonic = PitchClass(0);

    QString nameOf(const Chord &chord) const
    {
        return notation == ChordNotation::letters ? chord.display(spelling)
                                                  : chordInNotation(chord, tonic, notation);
    }
};

// The tonic of a key as sheets write it: as its tonic chord ("Am", "F#m", "Bb") or by tonic and
// mode ("A minor", "C major"). None for a text that names no key.
std::optional<PitchClass> keyTonic(QStringView key);

// The key the degrees count from.
struct NumbersKey
{
    PitchClass tonic;
    bool fromFirstChord = false; // the song names no key that reads as one
    friend bool operator==(const NumbersKey &, const NumbersKey &) = default;
};

// The key of `song` as shown with its chords moved by `semitones`: its own key moved along,
// or else the root of its first chord (already moved, as the song shown holds it). None for a
// song without chords.
std::optional<NumbersKey> numbersKeyOf(const Song &shown, int semitones);

} // namespace mirl
