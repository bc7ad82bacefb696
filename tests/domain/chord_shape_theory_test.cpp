// Every shape the diagrams can show, checked against the chord tones of music theory: the notes
// each string sounds (standard guitar tuning, GCEA ukulele, with and without a capo) must all
// belong to the chord, hold its root and its third, and put a slash bass lowest. The tones are
// written here from the chord names, never taken from the data set, so a wrong data row or a
// wrong reading of a chord name fails the build.

#include "domain/chord_diagrams.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Semitones above the root of a degree as musicians name it.
int degreeSemitones(QStringView degree)
{
    static const QHash<QString, int> semitones {
        { u"1"_s, 0 },  { u"b2"_s, 1 },  { u"b9"_s, 1 },  { u"2"_s, 2 },   { u"9"_s, 2 },
        { u"#9"_s, 3 }, { u"b3"_s, 3 },  { u"3"_s, 4 },   { u"4"_s, 5 },   { u"11"_s, 5 },
        { u"b5"_s, 6 }, { u"#11"_s, 6 }, { u"5"_s, 7 },   { u"#5"_s, 8 },  { u"b13"_s, 8 },
        { u"6"_s, 9 },  { u"13"_s, 9 },  { u"bb7"_s, 9 }, { u"b7"_s, 10 }, { u"7"_s, 11 },
    };
    const auto found = semitones.constFind(degree.toString());
    EXPECT_NE(found, semitones.cend()) << degree.toString().toStdString();
    return found == semitones.cend() ? 0 : *found;
}

// The tones a voicing may sound and the ones it must: "1 3 5? b7" (a "?" marks a tone that
// may be left out).
struct Tones
{
    QSet<int> allowed;
    QSet<int> required;
};

Tones tonesOf(const char *degrees)
{
    Tones tones;
    for (QString degree : QString::fromUtf8(degrees).split(u' ', Qt::SkipEmptyParts)) {
        const bool optional = degree.endsWith(u'?');
        if (optional)
            degree.chop(1);
        const int semitones = degreeSemitones(degree);
        tones.allowed.insert(semitones);
        if (!optional)
            tones.required.insert(semitones);
    }
    return tones;
}

// The chord qualities, as the data set names them and as sheets write them, with their tones.
// A fifth may be left out; so may the root of a ninth, eleventh or thirteenth chord, and the
// ninth and eleventh below a thirteenth.
struct Quality
{
    const char16_t *dataSuffix; // empty for a quality the data set lacks
    const char16_t *written; // spellings sheets use, separated by blanks
    const char *degrees;
};

const Quality qualities[] = {
    { u"major", u"_ M maj * \u2020 ' (III)", "1 3 5?" },
    { u"minor", u"m min - m*", "1 b3 5?" },
    { u"5", u"5", "1 5" },
    { u"dim", u"dim °", "1 b3 b5" },
    { u"dim7", u"dim7 °7", "1 b3 b5 bb7" },
    { u"sus2", u"sus2", "1 2 5?" },
    { u"sus4", u"sus4 sus", "1 4 5?" },
    { u"7sus4", u"7sus4 7sus", "1 4 5? b7" },
    { u"aug", u"aug + aug* 5aug", "1 3 #5" },
    { u"6", u"6", "1 3 5? 6" },
    { u"69", u"6/9", "1? 3 5? 6 9" },
    { u"7", u"7 7(II)", "1 3 5? b7" },
    { u"7b5", u"7b5", "1 3 b5 b7" },
    { u"aug7", u"7#5 aug7 +7 7aug5", "1 3 #5 b7" },
    { u"9", u"9", "1? 3 5? b7 9" },
    { u"9b5", u"9b5", "1? 3 b5 b7 9" },
    { u"aug9", u"9#5 aug9 9aug", "1? 3 #5 b7 9" },
    { u"7b9", u"7b9", "1? 3 5? b7 b9" },
    { u"7#9", u"7#9", "1? 3 5? b7 #9" },
    { u"7b9#5", u"7b9#5", "1? 3 #5 b7 b9" },
    { u"11", u"11", "1? 3? 5? b7 9? 11" },
    { u"9#11", u"9#11", "1? 3 5? b7 9? #11" },
    { u"13", u"13", "1? 3 5? b7 9? 11? 13" },
    { u"13b9", u"13b9", "1? 3 5? b7 b9 13" },
    { u"13b5b9", u"13b5b9", "1? 3 b5 b7 b9 13" },
    { u"b13b9", u"7b9b13", "1? 3 5? b7 b9 b13" },
    { u"b13#9", u"7#9b13", "1? 3 5? b7 #9 b13" },
    // An altered dominant keeps root, third and seventh; its fifth and ninth may be altered.
    { u"", u"alt 7alt", "1 3 b7 b5? #5? b9? #9?" },
    { u"maj7", u"maj7 M7 ma7 \u03947", "1 3 5? 7" },
    { u"maj7b5", u"maj7b5", "1 3 b5 7" },
    { u"maj7#5", u"maj7#5", "1 3 #5 7" },
    { u"maj9", u"maj9 ma9 \u03949", "1? 3 5? 7 9" },
    { u"maj11", u"maj11", "1? 3 5? 7 9? 11" },
    { u"maj13", u"maj13", "1? 3 5? 7 9? 11? 13" },
    { u"m6", u"m6", "1 b3 5? 6" },
    { u"m69", u"m6/9", "1? b3 5? 6 9" },
    { u"m7", u"m7 min7 -7", "1 b3 5? b7" },
    { u"m7b5", u"m7b5 \u00F8 \u00F87", "1 b3 b5 b7" },
    { u"m9", u"m9 m7add2", "1? b3 5? b7 9" },
    { u"m9b5", u"m9b5", "1? b3 b5 b7 9" },
    { u"m11", u"m11", "1? b3 5? b7 9? 11" },
    { u"mmaj7", u"m(maj7) mM7", "1 b3 5? 7" },
    { u"mmaj7b5", u"mmaj7b5", "1 b3 b5 7" },
    { u"mmaj9", u"mmaj9", "1? b3 5? 7 9" },
    { u"mmaj11", u"mmaj11", "1? b3 5? 7 9? 11" },
    { u"add9", u"add9 add2", "1 3 5? 9" },
    { u"madd9", u"madd9 m(add9) m2", "1 b3 5? 9" },
    // Qualities the data set lacks: their shapes are built from these tones.
    { u"", u"7sus2", "1 2 5? b7" },
    { u"", u"6sus2", "1 2 5? 6" },
    { u"", u"7#9#5 7(#9#5)", "1? 3 #5 b7 #9" },
    { u"", u"13#5 13(#5)", "1? 3 #5 b7 9? 13" },
    { u"", u"m7sus4", "1 4 5? b7" },
    { u"", u"m7sus2", "1 2 5? b7" },
    { u"", u"m9#5 m9aug", "1? b3 #5 b7 9" },
    { u"", u"maj7#11", "1 3 5? 7 #11" },
};

const Quality *qualityForSuffix(QStringView suffix)
{
    for (const Quality &quality : qualities)
        if (suffix == quality.dataSuffix)
            return &quality;
    return nullptr;
}

// The pitch of each open string, as MIDI numbers: E2 A2 D3 G3 B3 E4; the ukulele's G is
// tuned above its C (G4 C4 E4 A4).
QList<int> openStrings(Instrument instrument)
{
    return instrument == Instrument::ukulele ? QList<int> { 67, 60, 64, 69 }
                                             : QList<int> { 40, 45, 50, 55, 59, 64 };
}

// The pitches a shape sounds with a capo at `capo`, lowest string first; muted strings left out.
QList<int> soundedPitches(const FrettedShape &shape, Instrument instrument, int capo)
{
    const QList<int> open = openStrings(instrument);
    QList<int> pitches;
    for (qsizetype s = 0; s < shape.frets.size() && s < open.size(); ++s) {
        const int fret = shape.frets[s];
        if (fret < 0)
            continue;
        pitches.append(open[s] + capo + (fret == 0 ? 0 : shape.baseFret + fret - 1));
    }
    return pitches;
}

QString noteName(int pitch)
{
    return PitchClass(pitch).name(Accidental::sharp);
}

// What is wrong with a shape as the chord `root` + `tones` over `bass`; empty when nothing.
QString faultOf(const FrettedShape &shape, Instrument instrument, int capo, PitchClass root,
                const Tones &tones, std::optional<PitchClass> bass)
{
    const QList<int> pitches = soundedPitches(shape, instrument, capo);
    if (pitches.size() != shape.frets.size() - shape.frets.count(-1)
        || shape.frets.size() != openStrings(instrument).size())
        return u"has the wrong number of strings"_s;
    if (pitches.isEmpty())
        return u"sounds nothing"_s;
    QSet<int> sounded;
    QStringList faults;
    for (int pitch : pitches) {
        const int interval = PitchClass(pitch - root.value()).value();
        sounded.insert(interval);
        if (!tones.allowed.contains(interval) && !(bass && PitchClass(pitch) == *bass))
            faults.append(u"sounds "_s + noteName(pitch));
    }
    for (int interval : tones.required)
        if (!sounded.contains(interval))
            faults.append(u"lacks "_s + noteName(root.value() + interval));
    const int lowest = *std::min_element(pitches.begin(), pitches.end());
    if (bass && PitchClass(lowest) != *bass)
        faults.append(u"has "_s + noteName(lowest) + u" in the bass"_s);
    faults.removeDuplicates();
    return faults.join(u", "_s);
}

QString describe(const FrettedShape &shape)
{
    QString frets;
    for (int fret : shape.frets)
        frets += fret < 0 ? u"x"_s : QString::number(fret, 36);
    return frets + u" at fret "_s + QString::number(shape.baseFret);
}

QString instrumentName(Instrument instrument)
{
    return instrument == Instrument::ukulele ? u"ukulele"_s : u"guitar"_s;
}

TEST(ChordShapeTheory, EveryDataRowSoundsItsChord)
{
    QStringList faults;
    int positions = 0;
    for (const ChordShapeLibrary::Entry &entry : ChordShapeLibrary::builtIn().entries()) {
        const QString name = instrumentName(entry.instrument) + u' ' + entry.root.toString() + u' '
            + entry.suffix + (entry.bass ? u'/' + entry.bass->toString() : QString());
        const Quality *quality = qualityForSuffix(entry.suffix);
        if (!quality) {
            faults.append(name + u": a suffix no chord name stands for"_s);
            continue;
        }
        const Tones tones = tonesOf(quality->degrees);
        for (qsizetype i = 0; i < entry.shapes.size(); ++i) {
            ++positions;
            const QString fault
                = faultOf(entry.shapes[i], entry.instrument, 0, entry.root, tones, entry.bass);
            if (!fault.isEmpty())
                faults.append(name + u" #"_s + QString::number(i + 1) + u' '
                              + describe(entry.shapes[i]) + u": "_s + fault);
        }
    }
    EXPECT_GT(positions, 4000);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(u'\n').toStdString();
}

// Every shape shown for a chord name, on the guitar and the ukulele, without a capo and with
// one (the shapes then are those of the chord a capo's frets lower), over its own root and over
// the basses sheets write under major and minor chords.
TEST(ChordShapeTheory, EveryShapeShownSoundsTheChordNamed)
{
    static constexpr int capos[] = { 0, 3 };
    static constexpr int basses[] = { 2, 4, 7, 9, 10, 11 }; // above the root
    QStringList faults;
    QStringList missing;
    for (const Quality &quality : qualities) {
        const Tones tones = tonesOf(quality.degrees);
        const bool hasBasses = QStringView(quality.dataSuffix) == u"major"
            || QStringView(quality.dataSuffix) == u"minor";
        for (QString written : QString::fromUtf16(quality.written).split(u' ')) {
            if (written == u"_")
                written.clear();
            for (int root = 0; root < 12; ++root) {
                QList<std::optional<PitchClass>> overs { std::nullopt };
                if (hasBasses)
                    for (int above : basses)
                        overs.append(PitchClass(root + above));
                for (const std::optional<PitchClass> &bass : overs) {
                    const QString name = PitchClass(root).name(Accidental::flat) + written
                        + (bass ? u'/' + bass->name(Accidental::flat) : QString());
                    const auto sounding = Chord::tryParse(name);
                    if (!sounding) {
                        faults.append(name + u": does not read as a chord"_s);
                        continue;
                    }
                    for (Instrument instrument : { Instrument::guitar, Instrument::ukulele }) {
                        for (int capo : capos) {
                            const ChordDiagram diagram
                                = chordDiagram(sounding->transpose(-capo), instrument);
                            const QString where = instrumentName(instrument) + u' ' + name
                                + (capo ? u" capo "_s + QString::number(capo) : QString());
                            // Four strings cannot hold five tones besides the root.
                            const bool fits = instrument == Instrument::guitar
                                || tones.required.size() - tones.required.contains(0) <= 4;
                            if (diagram.shapes.isEmpty()) {
                                if (fits)
                                    missing.append(where);
                                continue;
                            }
                            const auto shownBass = diagram.bassLeftOut ? std::nullopt : bass;
                            for (const FrettedShape &shape : diagram.shapes) {
                                const QString fault = faultOf(shape, instrument, capo,
                                                              PitchClass(root), tones, shownBass);
                                if (!fault.isEmpty())
                                    faults.append(where + u' ' + describe(shape) + u": "_s + fault);
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(u'\n').toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " without a shape:\n"
                                   << missing.join(u'\n').toStdString();
}

} // namespace
} // namespace mirl
