#pragma once

// Fingerings of chords on fretted instruments and the notes of a chord, for chord diagrams.

#include "domain/chord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mirl {

enum class Instrument { guitar, ukulele, piano };

// Strings of a fretted instrument: 6 for the guitar (standard tuning), 4 for the ukulele (GCEA);
// 0 for the piano.
int stringCount(Instrument instrument);

// One way to play a chord on a fretted instrument, as a diagram draws it. Frets count from the
// base fret: 1 is the base fret itself, 0 an open string, -1 a muted one. Strings run from the
// lowest (the left of a diagram) to the highest.
struct FrettedShape
{
    QList<int> frets;
    QList<int> fingers; // 0 for none; empty when the fingering is not known
    int baseFret = 1;
    QList<int> barres; // relative frets held by one finger across strings
    bool generated = false; // built from the chord's tones, not read from data or a song

    friend bool operator==(const FrettedShape &, const FrettedShape &) = default;
};

// One finger held flat across neighbouring strings at one fret of a diagram.
struct BarreSpan
{
    int fret = 0; // relative, as the shape's frets
    int firstString = 0; // lowest string first
    int lastString = 0;

    friend bool operator==(const BarreSpan &, const BarreSpan &) = default;
};

// The strings each barre of `shape` lies across, as the fingers hold it: the strings its finger
// holds at that fret (every string fretted there when the fingering is not known), never over
// an open, muted or lower-fretted string, which the bar would stop at the wrong fret.
QList<BarreSpan> barreSpans(const FrettedShape &shape);

// A chord quality reduced to the name the fingering data uses ("major", "minor", "m7", "7sus4",
// "mmaj7"...), from the many ways sheets write it: "", "M" and "maj" are major, "min" and "-"
// minor, "sus" is sus4, "m7-5" and "ø" are m7b5, "7+" and "+7" aug7, "6/9" is 69, parentheses and
// marks do not count ("m(maj7)", "F*", "D(III)"), and any other spelling of the same tones finds
// the name ("ma9" is maj9, "9aug" aug9, "m2" madd9). None for a quality no such name stands for.
std::optional<QString> shapeSuffix(QStringView quality);

// The intervals above the root, in semitones, of a suffix of shapeSuffix ("m7" gives 0 3 7 10;
// "5" the power chord 0 7). Empty for a suffix whose notes are not fixed ("alt").
QList<int> suffixIntervals(QStringView suffix);

// The fingerings of a data set of chord shapes, read once from its text form (written by
// tools/convert-chord-shapes.mjs). Looking a chord up is a hash look-up.
class ChordShapeLibrary
{
public:
    ChordShapeLibrary() = default;

    // Reads the text form; lines that do not read are skipped.
    static ChordShapeLibrary fromText(QStringView text);
    // The library of the application's built-in data, read from its resources on first use.
    static const ChordShapeLibrary &builtIn();

    // The shapes of the chord with this root and suffix (a suffix of shapeSuffix), with a bass
    // when the data has the chord over that bass; none when the data has none.
    QList<FrettedShape> shapes(Instrument instrument, PitchClass root, QStringView suffix,
                               std::optional<PitchClass> bass = std::nullopt) const;

    qsizetype chordCount() const { return m_entries.size(); }

    // One chord of the data set with all its positions, as read.
    struct Entry
    {
        Instrument instrument;
        PitchClass root;
        QString suffix;
        std::optional<PitchClass> bass;
        QList<FrettedShape> shapes;
    };
    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // lookup key to the entry
};

} // namespace mirl
