/*
 * Turns chord qualities into the data set's suffixes and looks up fretted shapes for a chord by
 * instrument, root, suffix and optional slash bass. A tab-separated text is parsed once by
 * fromText into a list of entries plus a hash index from a lookup key to each entry's position;
 * builtIn does this a single time from the bundled resource. A quality is matched first by its
 * spelling in an alias table, then by comparing its interval list with those of the known
 * suffixes. Guitar power chords are built rather than read, and barreSpans derives where a flat
 * finger lies across the strings of a shape.
 */
#include "domain/chord_shapes.h"

#include "domain/chord_tones.h"
#include "domain/log_categories.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

const QHash<QString, QString> &suffixAliases()
{
    // Built once on first use; maps every accepted spelling, case-sensitively, to the one suffix
    // the data set uses, so "o7" and "dim7" both give "dim7" while "M6" gives "6" and "m6" stays
    // "m6".
    static const QHash<QString, QString> aliases = [] {
        const std::initializer_list<std::pair<QString, QStringList>> groups {
            { u"major"_s, { u""_s, u"M"_s, u"maj"_s, u"major"_s } },
            { u"minor"_s, { u"m"_s } },
            { u"5"_s, { u"5"_s } },
            // A suspension replaces the third, so "msus4" is the same chord as "sus4".
            { u"sus4"_s, { u"sus"_s, u"sus4"_s, u"4"_s, u"msus"_s, u"msus4"_s } },
            { u"sus2"_s, { u"sus2"_s, u"2"_s, u"msus2"_s } },
            { u"7sus4"_s, { u"7sus"_s, u"7sus4"_s, u"sus7"_s, u"sus47"_s } },
            { u"add9"_s, { u"add9"_s, u"add2"_s } },
            { u"madd9"_s, { u"madd9"_s, u"madd2"_s } },
            { u"dim"_s, { u"dim"_s, u"o"_s } },
            { u"dim7"_s, { u"dim7"_s, u"o7"_s } },
            { u"m7b5"_s, { u"m7b5"_s, u"m7b57"_s } },
            { u"aug"_s, { u"aug"_s, u"aug5"_s, u"#5"_s } },
            { u"aug7"_s, { u"aug7"_s, u"7#5"_s, u"7aug"_s, u"7+"_s, u"augm7"_s } },
            { u"6"_s, { u"6"_s, u"maj6"_s, u"M6"_s, u"add6"_s } },
            { u"m6"_s, { u"m6"_s, u"madd6"_s } },
            { u"69"_s, { u"69"_s, u"6/9"_s, u"6add9"_s, u"maj6/9"_s } },
            { u"m69"_s, { u"m69"_s, u"m6/9"_s, u"m6add9"_s } },
            { u"7"_s, { u"7"_s, u"dom7"_s, u"dom"_s } },
            { u"7b5"_s, { u"7b5"_s } },
            { u"9"_s, { u"9"_s, u"dom9"_s, u"7add9"_s } },
            { u"9b5"_s, { u"9b5"_s } },
            { u"aug9"_s, { u"aug9"_s, u"9#5"_s } },
            { u"7b9"_s, { u"7b9"_s } },
            { u"7#9"_s, { u"7#9"_s } },
            { u"7b9#5"_s, { u"7b9#5"_s, u"7#5b9"_s, u"aug7b9"_s } },
            { u"11"_s, { u"11"_s, u"dom11"_s } },
            { u"9#11"_s, { u"9#11"_s } },
            { u"13"_s, { u"13"_s, u"dom13"_s } },
            { u"13b9"_s, { u"13b9"_s } },
            { u"13b5b9"_s, { u"13b5b9"_s } },
            { u"b13b9"_s, { u"b13b9"_s, u"7b9b13"_s, u"7b13b9"_s } },
            { u"b13#9"_s, { u"b13#9"_s, u"7#9b13"_s, u"7b13#9"_s } },
            { u"maj7"_s, { u"maj7"_s, u"ma7"_s, u"j7"_s, u"maj77"_s } },
            { u"maj7b5"_s, { u"maj7b5"_s } },
            { u"maj7#5"_s, { u"maj7#5"_s, u"augmaj7"_s, u"maj7aug"_s } },
            { u"maj9"_s, { u"maj9"_s } },
            { u"maj11"_s, { u"maj11"_s } },
            { u"maj13"_s, { u"maj13"_s } },
            { u"m7"_s, { u"m7"_s } },
            { u"m9"_s, { u"m9"_s } },
            { u"m9b5"_s, { u"m9b5"_s } },
            { u"m11"_s, { u"m11"_s } },
            { u"mmaj7"_s, { u"mmaj7"_s, u"mM7"_s, u"m/maj7"_s, u"m/M7"_s, u"mmaj"_s, u"mM"_s } },
            { u"mmaj7b5"_s, { u"mmaj7b5"_s } },
            { u"mmaj9"_s, { u"mmaj9"_s, u"mM9"_s } },
            { u"mmaj11"_s, { u"mmaj11"_s, u"mM11"_s } },
        };
        QHash<QString, QString> map;
        for (const auto &[suffix, spellings] : groups)
            for (const QString &spelling : spellings)
                map.insert(spelling, suffix);
        return map;
    }();
    return aliases;
}

// Piano falls through to 'p' so the switch still yields a tag for every enumerator.
QChar instrumentTag(Instrument instrument)
{
    switch (instrument) {
    case Instrument::guitar:
        return u'g';
    case Instrument::ukulele:
        return u'u';
    case Instrument::piano:
        break;
    }
    return u'p';
}

// The key is the instrument tag, the root's number, a bar and the suffix, then the bass number
// after a slash: a guitar G major over B gives "g7|major/11", without the bass "g7|major".
QString lookupKey(Instrument instrument, PitchClass root, QStringView suffix,
                  std::optional<PitchClass> bass)
{
    QString key = instrumentTag(instrument) + QString::number(root.value()) + u'|' + suffix;
    if (bass)
        key += u'/' + QString::number(bass->value());
    return key;
}

// "x32010": one character per string, x for a muted string, else a base-36 digit.
std::optional<QList<int>> readFrets(QStringView text)
{
    QList<int> frets;
    for (QChar c : text) {
        if (c == u'x' || c == u'X') {
            frets.append(-1);
            continue;
        }
        // A one-character base-36 read gives 0 both for '0' and for a character that is no digit,
        // so a 0 from anything other than '0' rejects the text; "a" reads as fret 10.
        const int digit = QStringView(&c, 1).toInt(nullptr, 36);
        if (digit == 0 && c != u'0')
            return std::nullopt;
        frets.append(digit);
    }
    return frets;
}

std::optional<FrettedShape> readPosition(QStringView text, int strings)
{
    // A position is four space-separated fields: frets, fingers, base fret, barre frets; a "-" in
    // the fingers or barres field leaves that list empty.
    const QList<QStringView> fields = text.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 4)
        return std::nullopt;
    FrettedShape shape;
    const auto frets = readFrets(fields[0]);
    // The frets must name exactly one value per string, so a ukulele line with six characters is
    // dropped rather than truncated.
    if (!frets || frets->size() != strings)
        return std::nullopt;
    shape.frets = *frets;
    if (fields[1] != u"-") {
        const auto fingers = readFrets(fields[1]);
        if (!fingers || fingers->size() != strings)
            return std::nullopt;
        shape.fingers = *fingers;
    }
    bool ok = false;
    shape.baseFret = fields[2].toInt(&ok);
    // Base fret 1 is the nut; zero, a negative or unreadable number rejects the whole position.
    if (!ok || shape.baseFret < 1)
        return std::nullopt;
    if (fields[3] != u"-") {
        // Barres use the same one-character-per-fret reading, one character per barred fret, with
        // no check on the string count.
        const auto barres = readFrets(fields[3]);
        if (!barres)
            return std::nullopt;
        shape.barres = *barres;
    }
    return shape;
}

// The data set names slash chords by their suffix: "/E" over a major chord, "m/G" over a
// minor one.
std::optional<std::pair<QString, PitchClass>> splitSlashSuffix(QStringView suffix)
{
    const qsizetype slash = suffix.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // Only major and minor slash forms are split; "7/G" returns none, so fromText keeps "7/G" as
    // the whole suffix with no bass.
    const auto bass = PitchClass::tryParse(suffix.mid(slash + 1));
    if (!bass)
        return std::nullopt;
    const QStringView chord = suffix.first(slash);
    if (chord.isEmpty())
        return std::pair { u"major"_s, *bass };
    if (chord == u"m")
        return std::pair { u"minor"_s, *bass };
    return std::nullopt;
}

// A power chord: root, fifth and octave from the low E or the A string, whichever has the root
// nearer the nut.
FrettedShape guitarPowerChord(PitchClass root)
{
    // Counting fret numbers from C as 0: E is 4 and A is 9, so these give the fret of the root on
    // each string.
    const int onE = (root.value() - 4 + 12) % 12;
    const int onA = (root.value() - 9 + 12) % 12;
    // The two counts differ by five modulo twelve, so they never tie and one string is always
    // chosen.
    const bool lowString = onE <= onA;
    const int low = lowString ? onE : onA;
    FrettedShape shape;
    // Frets are written relative to the base fret. For G, onE is 3 and onA 10, so low is 3; since
    // 3 + 2 > 4 the base fret becomes 3, giving frets 1, 3, 3 on the three lowest strings.
    shape.baseFret = low + 2 > 4 ? low : 1;
    // An open root stays 0; with base fret 1 a fret keeps its own number (F: 1, 3, 3).
    const int first = low == 0 ? 0 : low - shape.baseFret + 1;
    const int upper = low + 2 - shape.baseFret + 1;
    // Open root: two fingers on the fifth and octave; else index on the root, ring and little.
    const QList<int> played { first, upper, upper };
    const QList<int> fingers = low == 0 ? QList<int> { 0, 2, 3 } : QList<int> { 1, 3, 4 };
    // Starting on the A string shifts the three sounding strings up by one and mutes the low E: A
    // gives x 0 2 2 x x.
    const int muteBelow = lowString ? 0 : 1;
    for (int string = 0; string < 6; ++string) {
        const int i = string - muteBelow;
        const bool sounding = i >= 0 && i < 3;
        shape.frets.append(sounding ? played[i] : -1);
        shape.fingers.append(sounding ? fingers[i] : 0);
    }
    return shape;
}

} // namespace

int stringCount(Instrument instrument)
{
    switch (instrument) {
    case Instrument::guitar:
        return 6;
    case Instrument::ukulele:
        return 4;
    case Instrument::piano:
        break;
    }
    return 0;
}

QList<BarreSpan> barreSpans(const FrettedShape &shape)
{
    QList<BarreSpan> spans;
    const qsizetype strings = shape.frets.size();
    // Fingers are used only when there is one per string; otherwise every held string counts as
    // finger 0, one finger across them all.
    const bool knowsFingers = shape.fingers.size() == strings;
    for (int fret : shape.barres) {
        // Each finger that holds two or more strings at this fret lies flat across them; without
        // a fingering, one finger holds them all.
        QList<int> fingers;
        for (qsizetype s = 0; s < strings; ++s) {
            const int finger = knowsFingers ? shape.fingers[s] : 0;
            // Collected without duplicates so each finger on this fret is scanned once.
            if (shape.frets[s] == fret && !fingers.contains(finger))
                fingers.append(finger);
        }
        for (int finger : std::as_const(fingers)) {
            const auto held = [&](qsizetype s) {
                return shape.frets[s] == fret && (!knowsFingers || shape.fingers[s] == finger);
            };
            // Runs of strings the bar can press (fretted at or above it), each with two held.
            qsizetype s = 0;
            // A string fretted below the bar (open, muted, or lower) ends a run, since the bar
            // cannot lie across it; within a run, strings at a higher fret are skipped without
            // breaking it.
            while (s < strings) {
                while (s < strings && shape.frets[s] < fret)
                    ++s;
                int first = -1;
                int last = -1;
                for (; s < strings && shape.frets[s] >= fret; ++s) {
                    if (!held(s))
                        continue;
                    if (first < 0)
                        first = int(s);
                    last = int(s);
                }
                // A span needs two held strings: frets 1 3 3 2 1 1 with fingers 1 3 4 2 1 1 and
                // barre 1 yield one span from string 0 to string 5.
                if (first >= 0 && last > first)
                    spans.append(BarreSpan { fret, first, last });
            }
        }
    }
    return spans;
}

namespace {

const QHash<QString, QList<int>> &intervalsOfSuffixes()
{
    // Semitones above the root; 14, 17 and 21 are the ninth, eleventh and thirteenth placed an
    // octave up, so they differ from 2, 5 and 9.
    static const QHash<QString, QList<int>> intervals {
        { u"major"_s, { 0, 4, 7 } },
        { u"minor"_s, { 0, 3, 7 } },
        { u"5"_s, { 0, 7 } },
        { u"dim"_s, { 0, 3, 6 } },
        { u"dim7"_s, { 0, 3, 6, 9 } },
        { u"sus2"_s, { 0, 2, 7 } },
        { u"sus4"_s, { 0, 5, 7 } },
        { u"7sus4"_s, { 0, 5, 7, 10 } },
        { u"aug"_s, { 0, 4, 8 } },
        { u"6"_s, { 0, 4, 7, 9 } },
        { u"69"_s, { 0, 4, 7, 9, 14 } },
        { u"7"_s, { 0, 4, 7, 10 } },
        { u"7b5"_s, { 0, 4, 6, 10 } },
        { u"aug7"_s, { 0, 4, 8, 10 } },
        { u"9"_s, { 0, 4, 7, 10, 14 } },
        { u"9b5"_s, { 0, 4, 6, 10, 14 } },
        { u"aug9"_s, { 0, 4, 8, 10, 14 } },
        { u"7b9"_s, { 0, 4, 7, 10, 13 } },
        { u"7#9"_s, { 0, 4, 7, 10, 15 } },
        { u"7b9#5"_s, { 0, 4, 8, 10, 13 } },
        { u"11"_s, { 0, 4, 7, 10, 14, 17 } },
        { u"9#11"_s, { 0, 4, 7, 10, 14, 18 } },
        { u"13"_s, { 0, 4, 7, 10, 14, 21 } },
        { u"13b9"_s, { 0, 4, 7, 10, 13, 21 } },
        { u"13b5b9"_s, { 0, 4, 6, 10, 13, 21 } },
        { u"b13b9"_s, { 0, 4, 7, 10, 13, 20 } },
        { u"b13#9"_s, { 0, 4, 7, 10, 15, 20 } },
        { u"maj7"_s, { 0, 4, 7, 11 } },
        { u"maj7b5"_s, { 0, 4, 6, 11 } },
        { u"maj7#5"_s, { 0, 4, 8, 11 } },
        { u"maj9"_s, { 0, 4, 7, 11, 14 } },
        { u"maj11"_s, { 0, 4, 7, 11, 14, 17 } },
        { u"maj13"_s, { 0, 4, 7, 11, 14, 21 } },
        { u"m6"_s, { 0, 3, 7, 9 } },
        { u"m69"_s, { 0, 3, 7, 9, 14 } },
        { u"m7"_s, { 0, 3, 7, 10 } },
        { u"m7b5"_s, { 0, 3, 6, 10 } },
        { u"m9"_s, { 0, 3, 7, 10, 14 } },
        { u"m9b5"_s, { 0, 3, 6, 10, 14 } },
        { u"m11"_s, { 0, 3, 7, 10, 14, 17 } },
        { u"mmaj7"_s, { 0, 3, 7, 11 } },
        { u"mmaj7b5"_s, { 0, 3, 6, 11 } },
        { u"mmaj9"_s, { 0, 3, 7, 11, 14 } },
        { u"mmaj11"_s, { 0, 3, 7, 11, 14, 17 } },
        { u"add9"_s, { 0, 4, 7, 14 } },
        { u"madd9"_s, { 0, 3, 7, 14 } },
    };
    return intervals;
}

} // namespace

std::optional<QString> shapeSuffix(QStringView quality)
{
    // The quality is reduced by plainQuality before both the alias lookup and the tone comparison.
    const QString plain = plainQuality(quality);
    const auto &aliases = suffixAliases();
    if (const auto found = aliases.constFind(plain); found != aliases.cend())
        return *found;
    // Another spelling of a chord the data set has: the same tones.
    const std::optional<ChordTones> tones = chordTones(plain);
    if (!tones)
        return std::nullopt;
    const auto &intervals = intervalsOfSuffixes();
    // The match must be the same interval list in the same order; the first key found in the hash
    // wins.
    for (auto it = intervals.cbegin(); it != intervals.cend(); ++it)
        if (it.value() == tones->intervals)
            return it.key();
    return std::nullopt;
}

QList<int> suffixIntervals(QStringView suffix)
{
    // An unknown suffix gives an empty list.
    return intervalsOfSuffixes().value(suffix.toString());
}

ChordShapeLibrary ChordShapeLibrary::fromText(QStringView text)
{
    ChordShapeLibrary library;
    // Lines are instrument, root, suffix and one or more positions, separated by tabs; empty lines
    // and lines starting with '#' are skipped.
    for (QStringView line : text.split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 4)
            continue;
        const Instrument instrument
            = fields[0] == u"ukulele" ? Instrument::ukulele : Instrument::guitar;
        // Any instrument word other than "guitar" or "ukulele" skips the line, so the fallback to
        // guitar above never takes effect.
        if (fields[0] != u"ukulele" && fields[0] != u"guitar")
            continue;
        const auto root = PitchClass::tryParse(fields[1]);
        if (!root)
            continue;
        QString suffix = fields[2].toString();
        std::optional<PitchClass> bass;
        if (const auto slash = splitSlashSuffix(fields[2])) {
            suffix = slash->first;
            bass = slash->second;
        }
        QList<FrettedShape> shapes;
        for (qsizetype i = 3; i < fields.size(); ++i)
            if (const auto shape = readPosition(fields[i], stringCount(instrument)))
                shapes.append(*shape);
        // A line whose positions all fail to read adds nothing.
        if (shapes.isEmpty())
            continue;
        // The index stores the entry's position before it is appended; a later line with the same
        // key replaces the earlier one in the index while the earlier entry stays in the list
        // unreachable.
        library.m_index.insert(lookupKey(instrument, *root, suffix, bass),
                               library.m_entries.size());
        library.m_entries.append(Entry { instrument, *root, suffix, bass, shapes });
    }
    return library;
}

const ChordShapeLibrary &ChordShapeLibrary::builtIn()
{
    // Read once on first call; if the resource cannot be opened, a warning is logged and an empty
    // library is kept, so lookups then find no data-set shapes.
    static const ChordShapeLibrary library = [] {
        QFile file(u":/mirl/data/chord-shapes.txt"_s);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(logs::domainShapes) << "The built-in chord shapes could not be read";
            return ChordShapeLibrary();
        }
        return fromText(QString::fromUtf8(file.readAll()));
    }();
    return library;
}

QList<FrettedShape> ChordShapeLibrary::shapes(Instrument instrument, PitchClass root,
                                              QStringView suffix,
                                              std::optional<PitchClass> bass) const
{
    // The piano has no fretted shapes; its keys come from elsewhere.
    if (instrument == Instrument::piano)
        return {};
    // A guitar power chord without a bass is always built, so any guitar "5" lines in the data set
    // are never returned; a ukulele "5" is still looked up.
    if (suffix == u"5" && !bass && instrument == Instrument::guitar)
        return { guitarPowerChord(root) };
    const auto found = m_index.constFind(lookupKey(instrument, root, suffix, bass));
    // A missing key gives an empty list, which callers read as no known shape.
    return found == m_index.cend() ? QList<FrettedShape>() : m_entries.at(*found).shapes;
}

} // namespace mirl
