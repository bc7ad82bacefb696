/*
 * Works out the notes a fretted shape sounds, and builds or reorders shapes for a chord. A shape
 * becomes absolute frets from the nut and is pitched against the instrument's open strings. voices
 * then tests it: every sounded note must belong to the chord, every required tone must sound, and
 * any bass must be the lowest note. orderedForReading puts guitar shapes with the root lowest
 * first, and withBassBelow moves a shape's lowest note onto the wanted bass. generatedShapes
 * searches fret choices within four-fret windows up the neck, scores each shape that passes and
 * keeps the best at distinct positions. The piano has no open strings, so its shapes sound nothing
 * and none are generated.
 */
#include "domain/chord_voicings.h"

#include <QSet>

#include <algorithm>

namespace mirl {

namespace {

// MIDI pitches of the open strings, lowest string first: E2 A2 D3 G3 B3 E4 for the guitar,
// G4 C4 E4 A4 for the ukulele, whose G string is tuned above its C.
QList<int> openPitches(Instrument instrument)
{
    switch (instrument) {
    case Instrument::guitar:
        return { 40, 45, 50, 55, 59, 64 };
    case Instrument::ukulele:
        return { 67, 60, 64, 69 };
    case Instrument::piano:
        break;
    }
    return {};
}

// Frets counted from the nut: -1 muted, 0 open.
using AbsoluteFrets = QList<int>;

// At base fret b, relative fret f is fret b + f - 1 from the nut: at base 5, 1 is fret 5 and 3 is
// fret 7. Open and muted strings keep 0 and -1.
AbsoluteFrets absoluteFrets(const FrettedShape &shape)
{
    AbsoluteFrets frets;
    for (int fret : shape.frets)
        frets.append(fret <= 0 ? fret : shape.baseFret + fret - 1);
    return frets;
}

// Gives 0 when no string is fretted, and callers test for that 0 rather than use it as a fret.
int lowestFretted(const AbsoluteFrets &frets)
{
    int lowest = 0;
    for (int fret : frets)
        if (fret > 0 && (lowest == 0 || fret < lowest))
            lowest = fret;
    return lowest;
}

int highestFret(const AbsoluteFrets &frets)
{
    return frets.isEmpty() ? 0 : *std::max_element(frets.begin(), frets.end());
}

// Counts only the frets between the lowest and highest fretted strings; open and muted strings do
// not widen it. For 3 2 0 0 0 3 that is 3 - 2 = 1.
int stretchOf(const AbsoluteFrets &frets)
{
    const int lowest = lowestFretted(frets);
    return lowest == 0 ? 0 : highestFret(frets) - lowest;
}

// Fingers the frets need: one per fretted string, or, past four, one laid flat across every
// string from the first at the lowest fret upwards (none of them open or muted) and one for
// each string above that fret. Also says whether that barre is needed.
std::pair<int, bool> fingersNeeded(const AbsoluteFrets &frets)
{
    const int fretted = int(std::count_if(frets.begin(), frets.end(), [](int f) { return f > 0; }));
    if (fretted <= 4)
        return { fretted, false };
    const int lowest = lowestFretted(frets);
    // The barre starts at the lowest string holding the lowest fret. An open string, a muted
    // string or a lower fret from there up cannot lie under it, and 99 marks such frets as needing
    // too many fingers.
    const qsizetype first = frets.indexOf(lowest);
    for (qsizetype s = first; s < frets.size(); ++s)
        if (frets[s] < lowest)
            return { 99, false };
    const int above
        = int(std::count_if(frets.begin(), frets.end(), [lowest](int f) { return f > lowest; }));
    // Barre C at the third fret, x 3 5 5 5 3: five strings are fretted, the barre starts on the
    // second string and three strings lie above fret 3, so it takes four fingers with a barre.
    return { 1 + above, true };
}

FrettedShape shapeOf(const AbsoluteFrets &frets, bool generated)
{
    FrettedShape shape;
    const int highest = highestFret(frets);
    // Shapes whose highest fret is 4 or lower are drawn from the nut; higher ones start at their
    // lowest fretted fret. Absolute 5 7 7 6 5 5 becomes base 5 with frets 1 3 3 2 1 1 and a barre
    // at 1. Fingers stay empty, because the fingering is not known.
    shape.baseFret = highest > 4 ? lowestFretted(frets) : 1;
    for (int fret : frets)
        shape.frets.append(fret <= 0 ? fret : fret - shape.baseFret + 1);
    if (const auto [fingers, barre] = fingersNeeded(frets); barre)
        shape.barres.append(lowestFretted(frets) - shape.baseFret + 1);
    shape.generated = generated;
    return shape;
}

QList<int> pitchesOf(const AbsoluteFrets &frets, const QList<int> &open)
{
    QList<int> pitches;
    // Muted strings sound nothing. The pitches follow string order and are not sorted, which
    // matters on the ukulele, whose lowest pitch can be on its second string.
    for (qsizetype s = 0; s < frets.size() && s < open.size(); ++s)
        if (frets[s] >= 0)
            pitches.append(open[s] + frets[s]);
    return pitches;
}

// A note belongs to the chord when it matches the bass, or the root moved by one of the chord's
// intervals, compared as pitch classes.
bool isChordNote(int pitch, const VoicedChord &chord)
{
    const PitchClass note(pitch);
    if (chord.bass && note == *chord.bass)
        return true;
    for (int interval : chord.tones.intervals)
        if (chord.root.shift(interval) == note)
            return true;
    return false;
}

bool voices(const QList<int> &pitches, const VoicedChord &chord)
{
    if (pitches.isEmpty())
        return false;
    QSet<int> sounded;
    for (int pitch : pitches) {
        if (!isChordNote(pitch, chord))
            return false;
        sounded.insert(PitchClass(pitch).value());
    }
    // Optional tones may be missing. Every other interval must sound on some string, in any
    // octave.
    for (int interval : chord.tones.intervals)
        if (!chord.tones.optional.contains(interval)
            && !sounded.contains(chord.root.shift(interval).value()))
            return false;
    // The bass is checked by the lowest pitch, not the lowest string.
    if (chord.bass) {
        const int lowest = *std::min_element(pitches.begin(), pitches.end());
        if (PitchClass(lowest) != *chord.bass)
            return false;
    }
    return true;
}

bool rootLowest(const QList<int> &pitches, PitchClass root)
{
    return !pitches.isEmpty()
        && PitchClass(*std::min_element(pitches.begin(), pitches.end())) == root;
}

bool playable(const AbsoluteFrets &frets)
{
    // Allows at most three frets from the lowest to the highest fretted string and at most four
    // fingers; a barre that fingersNeeded rejects counts as 99 fingers and fails here.
    return stretchOf(frets) <= 3 && fingersNeeded(frets).first <= 4;
}

} // namespace

QList<int> soundedPitches(const FrettedShape &shape, Instrument instrument)
{
    return pitchesOf(absoluteFrets(shape), openPitches(instrument));
}

bool voicesChord(const FrettedShape &shape, Instrument instrument, const VoicedChord &chord)
{
    return voices(soundedPitches(shape, instrument), chord);
}

QList<FrettedShape> orderedForReading(const QList<FrettedShape> &shapes, Instrument instrument,
                                      const VoicedChord &chord)
{
    // Only guitar shapes are reordered; ukulele and piano shapes come back as given.
    if (instrument != Instrument::guitar)
        return shapes;
    const QList<int> open = openPitches(instrument);
    struct Candidate
    {
        FrettedShape shape;
        int stretch;
    };
    QList<Candidate> rootFirst;
    QList<FrettedShape> others;
    for (const FrettedShape &shape : shapes) {
        const AbsoluteFrets frets = absoluteFrets(shape);
        // A shape whose lowest pitch is already the root goes to the front as it is and gets no
        // muted variant.
        if (rootLowest(pitchesOf(frets, open), chord.root)) {
            rootFirst.append({ shape, stretchOf(frets) });
            continue;
        }
        others.append(shape);
        // The same shape with the strings below its lowest root muted.
        AbsoluteFrets muted = frets;
        // Mutes each string from the lowest one up to, but not including, the first string that
        // sounds the root; if no string sounds it, every string ends up muted and the variant
        // fails below. For C, 0 3 2 0 1 0 loses its low E and becomes x 3 2 0 1 0.
        for (qsizetype s = 0; s < muted.size(); ++s) {
            if (muted[s] >= 0 && PitchClass(open[s] + muted[s]) == chord.root)
                break;
            muted[s] = -1;
        }
        const QList<int> pitches = pitchesOf(muted, open);
        // The variant must keep four sounding strings and still voice the chord, since muting may
        // have taken away a required tone or the bass.
        if (pitches.size() >= 4 && voices(pitches, chord)) {
            FrettedShape variant = shapeOf(muted, shape.generated);
            if (variant.baseFret == shape.baseFret) { // keep the data set's fingering
                variant.fingers = shape.fingers;
                // A muted string holds no finger, so its finger is cleared.
                for (qsizetype s = 0; s < variant.fingers.size(); ++s)
                    if (variant.frets[s] < 0)
                        variant.fingers[s] = 0;
                variant.barres = shape.barres;
            }
            rootFirst.append({ variant, stretchOf(muted) });
        }
    }
    // Shapes with the least stretch come first. The stable sort keeps the data set's order among
    // equal stretches, and a variant equal to a shape already listed is kept once.
    std::stable_sort(rootFirst.begin(), rootFirst.end(),
                     [](const Candidate &a, const Candidate &b) { return a.stretch < b.stretch; });
    QList<FrettedShape> ordered;
    for (const Candidate &candidate : std::as_const(rootFirst))
        if (!ordered.contains(candidate.shape))
            ordered.append(candidate.shape);
    // Shapes that cannot put the root lowest follow in their original order, after every
    // root-first shape, including the variants built from them.
    for (const FrettedShape &shape : std::as_const(others))
        ordered.append(shape);
    return ordered;
}

QList<FrettedShape> withBassBelow(const QList<FrettedShape> &shapes, Instrument instrument,
                                  const VoicedChord &chord)
{
    QList<FrettedShape> result;
    // Without a bass, no shape is built.
    if (!chord.bass)
        return result;
    const QList<int> open = openPitches(instrument);
    for (const FrettedShape &shape : shapes) {
        const AbsoluteFrets frets = absoluteFrets(shape);
        const int low = lowestFretted(frets);
        const int high = highestFret(frets);
        // The bass string, lowest first; the strings below it muted, those above it kept.
        for (qsizetype s = 0; s < frets.size(); ++s) {
            // Example for C over G from x 3 2 0 1 0: the low E string has no open G, but its third
            // fret is G. 3 3 2 0 1 0 needs four fingers over a stretch of 2 and sounds G C E G C
            // E, so it is taken.
            QList<int> candidates;
            // An open bass string is tried first, and only when the shape's lowest fret is 5 or
            // lower.
            if (PitchClass(open[s]) == *chord.bass && low <= 5)
                candidates.append(0);
            // The bass fret stays within reach of the shape: at most three frets below its highest
            // fret and at most three above its lowest, or up to the fourth fret when nothing is
            // fretted.
            for (int fret = std::max(1, high - 3); fret <= (low == 0 ? 4 : low + 3); ++fret)
                if (PitchClass(open[s] + fret) == *chord.bass)
                    candidates.append(fret);
            bool found = false;
            for (int fret : std::as_const(candidates)) {
                // Strings below the bass string are muted and those above are kept as the shape
                // has them. playable and voices reject what a hand cannot hold or what no longer
                // has the bass lowest.
                AbsoluteFrets moved = frets;
                for (qsizetype below = 0; below < s; ++below)
                    moved[below] = -1;
                moved[s] = fret;
                if (playable(moved) && voices(pitchesOf(moved, open), chord)) {
                    const FrettedShape built = shapeOf(moved, true);
                    if (!result.contains(built))
                        result.append(built);
                    found = true;
                    break;
                }
            }
            // Each shape gives at most one bass shape: the first string from the lowest, and the
            // first fret on it, that works.
            if (found)
                break;
        }
    }
    return result;
}

QList<FrettedShape> generatedShapes(Instrument instrument, const VoicedChord &wanted, int count)
{
    const QList<int> open = openPitches(instrument);
    const int strings = int(open.size());
    // Gives nothing for the piano, which has no strings, or for a chord with no tones.
    if (strings == 0 || wanted.tones.intervals.isEmpty())
        return {};
    const bool guitar = instrument == Instrument::guitar;
    const int leastSounding = guitar ? 4 : 3;
    // A chord of more tones than the fingers can hold leaves its root to the bass player, as
    // musicians voice a thirteenth with a flat ninth or an altered dominant on the ukulele.
    VoicedChord chord = wanted;
    const qsizetype required = chord.tones.intervals.size() - chord.tones.optional.size();
    // The guitar's limit is one string fewer than it has; the ukulele's is all four. On the
    // ukulele, 13b9 gives 0 4 7 10 13 21 with only the fifth optional, so it needs five tones on
    // four strings and its root becomes optional.
    const bool rootLeftOut = required > strings - (guitar ? 1 : 0);
    if (rootLeftOut)
        chord.tones.optional.append(0);
    // With a bass, the bass must sound lowest. Otherwise, on the guitar the root must sound
    // lowest, unless it was left out. A ukulele chord without a bass needs no particular lowest
    // note.
    const std::optional<PitchClass> lowest = chord.bass ? chord.bass
        : guitar && !rootLeftOut                        ? std::optional(chord.root)
                                                        : std::nullopt;
    struct Found
    {
        AbsoluteFrets frets;
        int score;
        int position;
    };
    QList<Found> found;
    QSet<AbsoluteFrets> seen;
    // Windows overlap, so the same frets can turn up in several; `seen` keeps each once.
    for (int window = 1; window <= 12; ++window) {
        // The frets each string may take in this window: muted, open near the nut, or a chord
        // note within four frets.
        QList<QList<int>> options(strings);
        for (int s = 0; s < strings; ++s) {
            options[s].append(-1);
            // Open strings are offered only in the first three windows, so open strings combine
            // only with frets up to the sixth.
            if (window <= 3 && isChordNote(open[s], chord))
                options[s].append(0);
            for (int fret = window; fret < window + 4; ++fret)
                if (isChordNote(open[s] + fret, chord))
                    options[s].append(fret);
        }
        AbsoluteFrets frets(strings, -1);
        // Tries every combination of the options, string by string, with at most six choices a
        // string, and checks each complete one.
        const auto visit = [&](const auto &self, int s) -> void {
            if (s == strings) {
                // Muted strings only below the sounding ones, and on the guitar the top one.
                const qsizetype first
                    = std::find_if(frets.begin(), frets.end(), [](int f) { return f >= 0; })
                    - frets.begin();
                qsizetype last = strings - 1;
                if (guitar && frets[last] < 0)
                    --last;
                if (first > last)
                    return;
                for (qsizetype i = first; i <= last; ++i)
                    if (frets[i] < 0)
                        return;
                // Every string between the first and last sounding one must sound. The guitar
                // needs four sounding strings and the ukulele three, and the ukulele may mute only
                // its lowest string.
                if (last - first + 1 < leastSounding || (!guitar && first > 1))
                    return;
                if (lowestFretted(frets) < window && lowestFretted(frets) != 0)
                    return;
                if (!playable(frets) || seen.contains(frets))
                    return;
                const QList<int> pitches = pitchesOf(frets, open);
                if (!voices(pitches, chord))
                    return;
                if (lowest && !rootLowest(pitches, *lowest))
                    return;
                seen.insert(frets);
                const int position = lowestFretted(frets);
                const int sounding = int(last - first + 1);
                const bool fifthMissing = chord.tones.optional.contains(7)
                    && std::none_of(pitches.begin(), pitches.end(),
                                    [&](int p) { return PitchClass(p) == chord.root.shift(7); });
                const auto [fingers, barre] = fingersNeeded(frets);
                // Lower scores win: each fret of position costs 3, each sounding string saves 4,
                // and fingers, a barre, a missing fifth and the stretch add to it. Open C, x 3 2 0
                // 1 0, scores 3 - 20 + 3 + 2 = -12; the barre C at the third fret, x 3 5 5 5 3,
                // scores 9 - 20 + 4 + 2 + 2 = -3, so the open shape ranks first.
                const int score = 3 * position - 4 * sounding + fingers + (barre ? 2 : 0)
                    + (fifthMissing ? 3 : 0) + stretchOf(frets);
                found.append({ frets, score, position });
                return;
            }
            for (int fret : std::as_const(options[s])) {
                frets[s] = fret;
                self(self, s + 1);
            }
            frets[s] = -1;
        };
        visit(visit, 0);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.score < b.score; });
    // The best, then the best of each other position up the neck.
    QList<Found> chosen;
    for (const Found &candidate : std::as_const(found)) {
        // A count of 0 or less chooses nothing.
        if (chosen.size() >= count)
            break;
        // A candidate within one fret of a chosen position is skipped, so the chosen shapes sit at
        // least two frets apart; an all-open shape has position 0.
        const bool positionTaken = std::any_of(chosen.begin(), chosen.end(), [&](const Found &c) {
            return std::abs(c.position - candidate.position) < 2;
        });
        if (!positionTaken)
            chosen.append(candidate);
    }
    if (chosen.size() > 1)
        std::stable_sort(chosen.begin() + 1, chosen.end(),
                         [](const Found &a, const Found &b) { return a.position < b.position; });
    QList<FrettedShape> shapes;
    for (const Found &candidate : std::as_const(chosen))
        shapes.append(shapeOf(candidate.frets, true));
    return shapes;
}

} // namespace mirl
