/*
 * Reads the chord shapes a song defines in its define and chord directives and builds the diagram
 * shown for a chord on guitar, ukulele or piano. songChordShapes turns directive lines into
 * SongChordShape records in order; readShape parses each one and may copy a shape from those read
 * before it. chordDiagram prefers the song's latest shape for the chord and instrument, then
 * shapes from the library for the chord's suffix, then generated ones. A slash chord tries
 * voicings with its bass first and otherwise falls back to the plain chord, marking bassLeftOut.
 * Piano diagrams place keys instead, and chordsInOrder lists a song's distinct chords.
 */
#include "domain/chord_diagrams.h"

#include "domain/chord_tones.h"
#include "domain/chord_voicings.h"
#include "domain/chordpro_syntax.h"
#include "domain/song.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Names must match exactly and in lower case; songChordShapes lowercases the directive name before
// it gets here. Any other name gives none.
std::optional<Instrument> instrumentNamed(QStringView name)
{
    if (name == u"guitar")
        return Instrument::guitar;
    if (name == u"ukulele" || name == u"uke")
        return Instrument::ukulele;
    if (name == u"piano" || name == u"keyboard" || name == u"keys")
        return Instrument::piano;
    return std::nullopt;
}

// A fret of a define: a number, or x, X, N, - or -1 for a muted string.
std::optional<int> fretToken(QStringView token)
{
    // "-1" is tested before the number parse, so it is the only negative value accepted. Any other
    // negative or anything above 24 gives none, which ends a run of frets in readShape.
    if (token == u"x" || token == u"X" || token == u"N" || token == u"-" || token == u"-1")
        return -1;
    bool ok = false;
    const int fret = token.toInt(&ok);
    if (!ok || fret < 0 || fret > 24)
        return std::nullopt;
    return fret;
}

// A finger: 1 to 5 (or the thumb as T), or 0, x, X, N or - for a string not fingered.
std::optional<int> fingerToken(QStringView token)
{
    // Only one character is accepted, so "10" gives none. T yields 0, the same value as an
    // unfingered string.
    if (token.size() != 1)
        return std::nullopt;
    const QChar c = token.front();
    if (c == u'x' || c == u'X' || c == u'N' || c == u'-' || c == u'0' || c == u'T')
        return 0;
    if (c >= u'1' && c <= u'5')
        return c.unicode() - u'0';
    return std::nullopt;
}

bool isKeyword(QStringView token)
{
    static const QStringList words { u"base-fret"_s, u"frets"_s,  u"fingers"_s,
                                     u"keys"_s,      u"copy"_s,   u"copyall"_s,
                                     u"display"_s,   u"format"_s, u"diagram"_s };
    // The match is exact and case-sensitive. It tells the older bare-number form from the keyword
    // form, and marks words whose single value readShape skips.
    return words.contains(token.toString());
}

// The words of a define's value: blanks separate them, except inside double quotes
// (display="A minor" is one word).
QStringList defineWords(QStringView value)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar c : value) {
        // Quotes stay inside the word, so display="A minor" keeps its quotes. An unclosed quote
        // joins everything up to the end of the value into one word.
        if (c == u'"') {
            quoted = !quoted;
            word.append(c);
        } else if (c.isSpace() && !quoted) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// One finger on two or more strings at the same fret holds a barre there.
QList<int> barresOf(const QList<int> &frets, const QList<int> &fingers)
{
    QList<int> barres;
    for (qsizetype i = 0; i < fingers.size(); ++i) {
        // Open, muted and unfingered strings never make a barre, and a fret already found is
        // skipped so each barre is listed once. Example: frets 1 3 3 2 1 1 with fingers 1 3 4 2 1
        // 1 give barres [1], since finger 1 repeats at fret 1.
        if (fingers[i] <= 0 || frets[i] <= 0 || barres.contains(frets[i]))
            continue;
        for (qsizetype j = i + 1; j < fingers.size(); ++j) {
            if (fingers[j] == fingers[i] && frets[j] == frets[i]) {
                barres.append(frets[i]);
                break;
            }
        }
    }
    return barres;
}

// The shape a define copies: the song's own earlier one for the same instrument, else the
// first of the data set.
std::optional<FrettedShape> copiedShape(const Chord &chord, std::optional<Instrument> instrument,
                                        const QList<SongChordShape> &earlier)
{
    // A define that names no instrument is looked up as guitar. Scanning from the back lets the
    // latest matching define win.
    const Instrument on = instrument.value_or(Instrument::guitar);
    for (auto it = earlier.crbegin(); it != earlier.crend(); ++it)
        if (it->instrument == on && it->chord == chord)
            return it->fretted;
    // Called with only the chord and the instrument, so the song's shapes are not consulted. Only
    // a data-set shape is taken; a generated one gives none.
    const ChordDiagram diagram = chordDiagram(chord, on);
    if (diagram.source == ShapeSource::dataSet && !diagram.shapes.isEmpty())
        return diagram.shapes.front();
    return std::nullopt;
}

// Reads one directive, named like "define" or "define-ukulele", into a shape. Gives none when the
// name, the chord or the frets do not fit.
std::optional<SongChordShape> readShape(QStringView directiveName, QStringView value,
                                        const QList<SongChordShape> &earlier)
{
    QStringView kind = directiveName;
    std::optional<Instrument> named;
    // An unknown instrument after the dash drops the whole directive instead of treating it as
    // guitar.
    if (const qsizetype dash = directiveName.indexOf(u'-'); dash >= 0) {
        kind = directiveName.first(dash);
        named = instrumentNamed(directiveName.mid(dash + 1));
        if (!named)
            return std::nullopt; // a shape for an instrument not drawn here
    }
    if (kind != u"define" && kind != u"chord")
        return std::nullopt;

    QStringList tokens = defineWords(value);
    if (tokens.isEmpty())
        return std::nullopt;
    // The name may end with a colon when the directive has none: {define F#: base-fret ...}.
    QString name = tokens.takeFirst();
    if (name.endsWith(u':'))
        name.chop(1);
    const auto chord = Chord::tryParse(name);
    if (!chord)
        return std::nullopt;

    int baseFret = 1;
    QList<int> frets;
    QList<int> fingers;
    QList<int> keys;
    std::optional<FrettedShape> copied;
    qsizetype i = 0;
    // The older form: the base fret and the frets, without words.
    if (i < tokens.size() && !isKeyword(tokens[i])) {
        bool ok = false;
        const int first = tokens[i].toInt(&ok);
        if (ok) {
            baseFret = first;
            for (++i; i < tokens.size(); ++i) {
                const auto fret = fretToken(tokens[i]);
                if (!fret)
                    break;
                frets.append(*fret);
            }
        }
    }
    while (i < tokens.size()) {
        const QString word = tokens[i++];
        if (word == u"base-fret") {
            bool ok = false;
            // When base-fret is not followed by a number, only the keyword is consumed and the
            // next token is read as a word.
            const int fret = i < tokens.size() ? tokens[i].toInt(&ok) : 0;
            if (ok) {
                baseFret = fret;
                ++i;
            }
        } else if (word == u"frets") {
            // Runs of frets or fingers stop at the first token that does not parse, and that token
            // is then read as the next word.
            for (; i < tokens.size() && fretToken(tokens[i]); ++i)
                frets.append(*fretToken(tokens[i]));
        } else if (word == u"fingers") {
            for (; i < tokens.size() && fingerToken(tokens[i]); ++i)
                fingers.append(*fingerToken(tokens[i]));
        } else if (word == u"keys") {
            for (; i < tokens.size(); ++i) {
                bool ok = false;
                const int key = tokens[i].toInt(&ok);
                if (!ok)
                    break;
                keys.append(key);
            }
        } else if (word == u"copy" || word == u"copyall") {
            // The chord name after copy is consumed even when it does not parse. The copied shape
            // is looked up under this define's instrument.
            if (i < tokens.size()) {
                if (const auto from = Chord::tryParse(tokens[i]))
                    copied = copiedShape(*from, named, earlier);
                ++i;
            }
        } else if (isKeyword(word)) {
            ++i; // a word with one value the diagrams do not use
        }
        // Any other word ("special", key=value settings) says nothing about the shape.
    }
    // Clamps the base fret, so a base fret of 0 or a negative one becomes 1.
    if (baseFret < 1)
        baseFret = 1;

    SongChordShape shape { *chord, Instrument::guitar, {}, {} };
    // A shape is piano when it is named so, or when it is unnamed with keys and no frets. A piano
    // define without keys is dropped.
    if (named == Instrument::piano || (!named && !keys.isEmpty() && frets.isEmpty())) {
        if (keys.isEmpty())
            return std::nullopt;
        shape.instrument = Instrument::piano;
        shape.keys = keys;
        return shape;
    }
    // A copied shape is used only when the define gave no frets of its own; its own fingers and
    // base fret are then ignored.
    if (frets.isEmpty() && copied) {
        shape.instrument = named.value_or(Instrument::guitar);
        shape.fretted = *copied;
        return shape;
    }
    // Unnamed defines with four frets count as ukulele and all others as guitar. The fret count
    // must equal the instrument's string count, so five frets for guitar are dropped.
    if (named)
        shape.instrument = *named;
    else if (frets.size() == 4)
        shape.instrument = Instrument::ukulele;
    if (frets.size() != stringCount(shape.instrument))
        return std::nullopt;
    // A finger list of the wrong length is discarded, while the shape itself is kept.
    if (!fingers.isEmpty() && fingers.size() != frets.size())
        fingers.clear();
    shape.fretted = FrettedShape { frets, fingers, baseFret, barresOf(frets, fingers) };
    return shape;
}

// The pointer refers into songShapes and is valid only while that list lives unchanged.
const SongChordShape *songShapeFor(const Chord &chord, Instrument instrument,
                                   const QList<SongChordShape> &songShapes)
{
    // A later definition of the same chord replaces an earlier one.
    for (auto it = songShapes.crbegin(); it != songShapes.crend(); ++it)
        if (it->instrument == instrument && it->chord == chord)
            return &*it;
    return nullptr;
}

// The piano keys of the chord within an octave and a half: the bass (or root) lowest, the
// other notes stacked above it, and notes that would leave the keyboard an octave lower.
void placeOnKeyboard(ChordDiagram &diagram, const QList<int> &aboveRoot)
{
    // Example: C/E with intervals 0 4 7. rootKey is 4 + (0 − 4 + 12) % 12 = 12, so the stack is 4,
    // 12, 16, 19. Its lowest key, 4, is below 5, so the keyboard starts at 0, and keys past its
    // last are folded down an octave.
    const int root = diagram.chord.root().value();
    QList<int> stacked;
    int rootKey = root;
    if (const auto bass = diagram.chord.bass(); bass && *bass != diagram.chord.root()) {
        stacked.append(bass->value());
        rootKey = bass->value() + (root - bass->value() + 12) % 12;
    }
    for (int interval : aboveRoot)
        stacked.append(rootKey + interval);
    const int lowest = stacked.front();
    // The whole stack drops an octave when even its lowest key is 12 or more.
    diagram.keyboardStart = lowest < 5 ? 0 : 5;
    if (lowest >= 12) {
        for (int &key : stacked)
            key -= 12;
    }
    const int last = ChordDiagram::lastKey(diagram.keyboardStart);
    for (int key : std::as_const(stacked)) {
        while (key > last)
            key -= 12;
        // Keys that fold onto the same place are kept once and then sorted in ascending order.
        if (!diagram.keys.contains(key))
            diagram.keys.append(key);
    }
    std::sort(diagram.keys.begin(), diagram.keys.end());
}

// Unknown intervals leave the note list empty, even for a bass. Otherwise the bass comes first,
// then each chord tone once in interval order.
void addNotes(ChordDiagram &diagram, const QList<int> &aboveRoot)
{
    if (aboveRoot.isEmpty())
        return;
    if (const auto bass = diagram.chord.bass())
        diagram.notes.append(*bass);
    for (int interval : aboveRoot) {
        const PitchClass note = diagram.chord.root().shift(interval);
        if (!diagram.notes.contains(note))
            diagram.notes.append(note);
    }
}

} // namespace

// Directives are read in order, and each is handed the shapes read so far, so copy sees only
// earlier defines.
QList<SongChordShape> songChordShapes(const QStringList &otherDirectives)
{
    QList<SongChordShape> shapes;
    for (const QString &line : otherDirectives) {
        const auto parts = chordpro::matchDirective(QStringView(line).trimmed());
        if (!parts)
            continue;
        QString name = parts->name.trimmed().toString().toLower();
        QString value = parts->value ? parts->value->trimmed().toString() : QString();
        // Without a colon after the directive's name the chord follows a blank:
        // {define Ab base-fret 1 frets - - 1 1 1 -}, {chord F#: base-fret 2 ...}.
        if (const qsizetype blank = name.indexOf(u' '); blank > 0) {
            const QString original = parts->name.trimmed().toString();
            value = original.sliced(blank + 1).trimmed()
                + (parts->value ? u": "_s + parts->value->trimmed().toString() : QString());
            name.truncate(blank);
        }
        if (value.isEmpty())
            continue;
        if (const auto shape = readShape(name, value, shapes))
            shapes.append(*shape);
    }
    return shapes;
}

namespace {

// The chord's tones from its quality, else from the data set's name it stands for.
std::optional<ChordTones> tonesOf(QStringView quality, const std::optional<QString> &suffix)
{
    // Falls back to the intervals of the data set's suffix, and marks the fifth (7 semitones) as
    // optional when it is present.
    if (auto tones = chordTones(quality))
        return tones;
    if (!suffix)
        return std::nullopt;
    ChordTones tones { suffixIntervals(*suffix), {} };
    if (tones.intervals.isEmpty())
        return std::nullopt;
    if (tones.intervals.contains(7))
        tones.optional.append(7);
    return tones;
}

} // namespace

ChordDiagram chordDiagram(const Chord &chord, Instrument instrument,
                          const QList<SongChordShape> &songShapes, const ChordShapeLibrary &library)
{
    // Notes are filled in before any shape is looked up, so a chord without a shape still lists
    // its notes.
    ChordDiagram diagram { chord, instrument, ShapeSource::none, {}, {}, 0, {}, false };
    const auto suffix = shapeSuffix(chord.quality());
    const std::optional<ChordTones> tones = tonesOf(chord.quality(), suffix);
    const QList<int> intervals = tones ? tones->intervals : QList<int> {};
    addNotes(diagram, intervals);
    // Used to find the song's define of the plain chord when a slash chord has none of its own.
    const Chord withoutBass(chord.root(), chord.quality());

    if (instrument == Instrument::piano) {
        const SongChordShape *own = songShapeFor(chord, instrument, songShapes);
        // The song's keys come first, else the chord's intervals. With neither, the source stays
        // none and no keys are placed.
        if (own || !intervals.isEmpty()) {
            diagram.source = own ? ShapeSource::song : ShapeSource::dataSet;
            placeOnKeyboard(diagram, own ? own->keys : intervals);
        }
        return diagram;
    }

    // A bass equal to the root counts as no bass, so C/C is drawn like C.
    const bool hasBass = chord.bass() && *chord.bass() != chord.root();
    if (const SongChordShape *own = songShapeFor(chord, instrument, songShapes)) {
        diagram.source = ShapeSource::song;
        diagram.shapes = { own->fretted };
        return diagram;
    }
    // Leaves the diagram untouched for an empty list. The source is generated only when every
    // shape was generated.
    const auto found = [&diagram](QList<FrettedShape> shapes) {
        if (shapes.isEmpty())
            return false;
        const bool built = std::all_of(shapes.begin(), shapes.end(),
                                       [](const FrettedShape &s) { return s.generated; });
        diagram.source = built ? ShapeSource::generated : ShapeSource::dataSet;
        diagram.shapes = std::move(shapes);
        return true;
    };
    QList<FrettedShape> chordShapes;
    if (suffix)
        chordShapes = library.shapes(instrument, chord.root(), *suffix);
    // With known tones, library shapes are reordered for reading, or shapes are generated when the
    // library has none. Without tones, library shapes stay as they are.
    if (tones) {
        const VoicedChord plain { chord.root(), *tones, std::nullopt };
        chordShapes = chordShapes.isEmpty() ? generatedShapes(instrument, plain)
                                            : orderedForReading(chordShapes, instrument, plain);
    }
    if (hasBass) {
        if (suffix && found(library.shapes(instrument, chord.root(), *suffix, chord.bass())))
            return diagram;
        if (const SongChordShape *own = songShapeFor(withoutBass, instrument, songShapes)) {
            diagram.source = ShapeSource::song;
            diagram.shapes = { own->fretted };
            diagram.bassLeftOut = true;
            return diagram;
        }
        if (tones) {
            const VoicedChord over { chord.root(), *tones, chord.bass() };
            if (found(withBassBelow(chordShapes, instrument, over))
                || found(generatedShapes(instrument, over)))
                return diagram;
        }
        // The last resort is the plain chord's shapes. bassLeftOut is true only if any such shape
        // exists.
        diagram.bassLeftOut = found(chordShapes);
        return diagram;
    }
    found(chordShapes);
    return diagram;
}

// Chord equality ignores written names, so Bb and a later A# with the same quality give one entry,
// which keeps the first spelling.
QList<Chord> chordsInOrder(const Song &song)
{
    QList<Chord> chords;
    for (const SongSection &section : song.sections())
        for (const SongLine &line : section.lines())
            for (const LineFragment &fragment : line.fragments())
                if (fragment.chord() && !chords.contains(*fragment.chord()))
                    chords.append(*fragment.chord());
    return chords;
}

} // namespace mirl
