#pragma once

#include <QString>

namespace mirl {

// "+2", "+0", "-3": a transposition as the controls show it.
QString transposeText(int semitones);

// A scroll duration as the pace meter shows it: "45s" below a minute, else "1:30", "5:00".
QString formatPace(double seconds);

// The pace fraction (0 slowest, 1 fastest) of a duration in seconds: 300 gives 0, 90 gives 1.
double paceFraction(double seconds);

// The overflow entry that rewrites the chords: "Make Bb the original key", or "Make this the
// original key" when the song has no key.
QString makeOriginalTitle(const QString &key, int transpose, bool preferFlats);

} // namespace mirl
