#pragma once

namespace mirl {

class Song;

// The capo a sheet's chords are written for: its capo directive when that is a fret from 1 to
// 11, else 0 (no capo, or a value no capo can have).
int sheetCapo(const Song &song);

// How far the chords a reader sees stand from the chords a sheet writes.
//
// A sheet writes its chords as they are played with its own capo. The reader's transposition
// moves the sounding key; the reader's capo says where the capo sits now. The shapes move up
// by the transposition and by each fret the capo comes down from the sheet's own fret, so at
// transposition 0 and the sheet's capo the chords show as written. A sheet without a capo
// gives transposition − capo.
struct ReadingShift
{
    int shapes = 0; // semitones from the written chords to the shapes shown
    int sounding = 0; // semitones from the written chords to what the song sounds in
};

ReadingShift readingShift(int sheetCapo, int transpose, int capo);

} // namespace mirl
