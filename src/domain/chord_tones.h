#pragma once

// The notes of a chord quality, read the way sheets write it.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

// The tones of a chord as semitones above its root: the triad's within the octave, a ninth as
// 14, an eleventh as 17, a thirteenth as 21 ("m7" is 0 3 7 10, "9" 0 4 7 10 14).
struct ChordTones
{
    QList<int> intervals; // ascending
    // Those a voicing may leave out: an unaltered fifth, the ninth under an eleventh or a
    // thirteenth.
    QList<int> optional;

    friend bool operator==(const ChordTones &, const ChordTones &) = default;
};

// The quality as sheets mean it for playing: marks they add to a chord name (F*, D', D†, a
// position "(III)") dropped, parentheses and blanks gone, Unicode signs spelled out, words in one
// case, and "-" or "+" before a digit read as "b" or "#" ("7-9", "9+11").
QString plainQuality(QStringView quality);

// The tones of a quality: any run of a triad word (m, min, maj, ma, M, dim, o, aug, +), numbers
// (5, 6, 6/9, 7, 9, 11, 13, 2, 4), sus, sus2, sus4, add and a number, alterations (b5, #5, b9,
// #9, #11, b13), alt, omit or no with 3 or 5. None for a quality that reads as no chord.
std::optional<ChordTones> chordTones(QStringView quality);

} // namespace mirl
