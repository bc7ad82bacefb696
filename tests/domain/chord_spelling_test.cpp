// What a reader sees of real-looking sheets: chords where the sheet wrote them read as
// written, moved chords are spelt as the key they are played in, and a sheet's own capo is
// the one its chords are written for.

#include "domain/chord_spelling.h"
#include "domain/chordpro_parser.h"
#include "domain/chordpro_transpose.h"
#include "domain/reading_shift.h"
#include "domain/song.h"

#include <gtest/gtest.h>

using namespace mirl;
using namespace Qt::StringLiterals;

namespace {

// Sheets as people write them: no key directive, flats in the chords.
const QString inF = uR"({title: Morning Field}
[F]Sun on the [Bb]barley, [C7]gold in the [F]rain
[Dm]Walk with me [Gm]slowly, [C7]home a[F]gain
)"_s;

const QString inBb = uR"({title: Harbour Song}
[Bb]Ropes and [Eb]sails, the [F]tide is [Bb]high
[Gm]Gulls are [Cm]calling, [F7]say good[Bb]bye
)"_s;

const QString inEb = uR"({title: Late Train}
[Eb]Late train [Ab]running, [Bb7]lights go [Eb]by
[Cm]Far from [Fm]home and [Bb7]wide a[Eb]wake
)"_s;

const QString inDMinor = uR"({title: Winter Road}
[Dm]Cold is the [Gm]road and [A7]long is the [Dm]night
[Bb]Stars on the [C]river, [F]frozen and [A7]white
)"_s;

// Shapes for a capo on the third fret, with the diagrams of those shapes.
const QString capoThree = uR"({title: Ice Floe}
{capo: 3}
{define: C base-fret 1 frets x 3 2 0 1 0}
{define: E7 base-fret 1 frets 0 2 0 1 0 0}
[C]Out on the [G]ice the [C]wind is cold
[E7]Far from the [Am]shore
)"_s;

const QString inGWithKey = uR"({title: Country Mile}
{key: G}
[G]Down the [C]lane and [D7]over the [G]hill
[Em]Slow and [Bb]easy, [C]standing [G]still
)"_s;

const QString inDMinorWithKey = u"{key: Dm}\n"_s + inDMinor;

// The chords as the song screen draws them for a reader's transposition and capo.
QString shownChords(const QString &sheet, int transpose, int capo)
{
    // The song is parsed once and left unmoved, so playedSpelling sees the sheet as written plus
    // the shape shift, and chooses the accidental before the chords are moved.
    const Song song = ChordProParser::parse(sheet);
    // Only the shapes part of the shift moves the printed chords. For capoThree with no
    // transposition and no capo, sheetCapo gives 3, so the shapes rise by 3 and C is drawn as Eb.
    const int shapes = readingShift(sheetCapo(song), transpose, capo).shapes;
    const Accidental spelling = playedSpelling(song, shapes);
    const Song shown = song.transpose(shapes);
    QStringList chords;
    for (const SongSection &section : shown.sections()) {
        for (const SongLine &line : section.lines()) {
            // Fragments without a chord are lyrics only and add nothing to the joined list.
            for (const LineFragment &fragment : line.fragments()) {
                if (fragment.chord())
                    chords << fragment.chord()->display(spelling);
            }
        }
    }
    // The chords are joined by single spaces, so each expected string lists them in sheet order.
    return chords.join(u' ');
}

// The table expects shapes to be the sheet capo plus the transposition minus the reader's capo,
// and sounding to be the sheet capo plus the transposition. For example, 3 + 2 − 3 gives shapes 2,
// and 3 + 2 gives sounding 5.
TEST(ReadingShift, TheSheetsOwnCapoIsTheOneItsChordsAreWrittenFor)
{
    struct Case
    {
        const char *label;
        int sheetCapo, transpose, capo;
        int shapes, sounding;
    };
    const Case cases[] = {
        { "nothing set", 0, 0, 0, 0, 0 },
        { "reader's capo lowers the shapes", 0, 0, 2, -2, 0 },
        { "capo cancels transposition", 0, 2, 2, 0, 2 },
        { "transposed without capo", 0, 3, 0, 3, 3 },
        { "sheet capo as written", 3, 0, 3, 0, 3 },
        { "sheet capo taken off", 3, 0, 0, 3, 3 },
        { "capo moved two frets up", 3, 0, 5, -2, 3 },
        { "sheet capo transposed", 3, 2, 3, 2, 5 },
    };
    for (const Case &c : cases) {
        // The label names the failing row, since the loop reports every row from one place.
        SCOPED_TRACE(c.label);
        const ReadingShift shift = readingShift(c.sheetCapo, c.transpose, c.capo);
        EXPECT_EQ(shift.shapes, c.shapes);
        EXPECT_EQ(shift.sounding, c.sounding);
    }

    const auto capoOf = [](const QString &text) { return sheetCapo(ChordProParser::parse(text)); };
    EXPECT_EQ(capoOf(capoThree), 3);
    EXPECT_EQ(capoOf(inF), 0);
    // A capo that is not a number, a fret as high as 14, or a negative fret all read as no capo,
    // so 0.
    EXPECT_EQ(capoOf(u"{capo: two}\n[C]a"_s), 0);
    EXPECT_EQ(capoOf(u"{capo: 14}\n[C]a"_s), 0);
    EXPECT_EQ(capoOf(u"{capo: -1}\n[C]a"_s), 0);
}

TEST(ShownChords, ReadAsWrittenInPlaceAndAsTheKeyPlayedOnceMoved)
{
    struct Case
    {
        const char *label;
        // The reference binds to the file-level sheets, which outlive this table.
        const QString &sheet;
        int transpose, capo;
        QString chords;
    };
    const Case cases[] = {
        { "F as written", inF, 0, 0, u"F Bb C7 F Dm Gm C7 F"_s },
        { "F up a tone is G", inF, 2, 0, u"G C D7 G Em Am D7 G"_s },
        { "Bb as written", inBb, 0, 0, u"Bb Eb F Bb Gm Cm F7 Bb"_s },
        { "Bb down a semitone is A", inBb, -1, 0, u"A D E A F#m Bm E7 A"_s },
        { "Bb down with a capo", inBb, 0, 1, u"A D E A F#m Bm E7 A"_s },
        { "Eb as written", inEb, 0, 0, u"Eb Ab Bb7 Eb Cm Fm Bb7 Eb"_s },
        { "Eb up a tone is F", inEb, 2, 0, u"F Bb C7 F Dm Gm C7 F"_s },
        { "D minor as written", inDMinor, 0, 0, u"Dm Gm A7 Dm Bb C F A7"_s },
        { "D minor up a tone", inDMinor, 2, 0, u"Em Am B7 Em C D G B7"_s },
        { "D minor down a tone", inDMinor, -2, 0, u"Cm Fm G7 Cm Ab Bb Eb G7"_s },
        { "D minor with its key up a fourth", inDMinorWithKey, 5, 0, u"Gm Cm D7 Gm Eb F Bb D7"_s },
        { "capo sheet as written", capoThree, 0, 3, u"C G C E7 Am"_s },
        { "capo sheet played without capo", capoThree, 0, 0, u"Eb Bb Eb G7 Cm"_s },
        { "capo sheet, capo two frets higher", capoThree, 0, 5, u"Bb F Bb D7 Gm"_s },
        { "G keeps its borrowed Bb", inGWithKey, 0, 0, u"G C D7 G Em Bb C G"_s },
        { "G up three is Bb", inGWithKey, 3, 0, u"Bb Eb F7 Bb Gm Db Eb Bb"_s },
        { "G up two is A", inGWithKey, 2, 0, u"A D E7 A F#m C D A"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shownChords(c.sheet, c.transpose, c.capo), c.chords);
    }
}

TEST(ShownChords, AuthorsNamesStayInPlaceWhateverTheSpelling)
{
    struct Case
    {
        QString written;
        QString shown;
    };
    // Each written name must come back unchanged with either preferred accidental. Only the
    // quality spelling and the ♭ sign are normalised, as in Bbmin7 to Bbm7 and B♭ to Bb.
    const Case cases[] = {
        { u"Bb"_s, u"Bb"_s },         { u"A#m"_s, u"A#m"_s },         { u"Cb"_s, u"Cb"_s },
        { u"E#"_s, u"E#"_s },         { u"Ebm7/Bb"_s, u"Ebm7/Bb"_s }, { u"B♭maj7"_s, u"Bbmaj7"_s },
        { u"Bbmin7"_s, u"Bbm7"_s }, // canonical quality
        { u"Gb(b5)"_s, u"Gb(b5)"_s },
    };
    for (const Case &c : cases) {
        const Chord chord = *Chord::tryParse(c.written);
        for (const Accidental prefer : { Accidental::sharp, Accidental::flat }) {
            EXPECT_EQ(chord.display(prefer), c.shown) << c.written.toStdString();
            // A move of 12 semitones lands on the same pitch class, and it still counts as reading
            // in place, so the author's name is kept.
            EXPECT_EQ(chord.transpose(12).display(prefer), c.shown) << c.written.toStdString();
        }
    }
    // Moved, or built rather than read, a chord takes the spelling asked for.
    EXPECT_EQ(Chord::tryParse(u"Bb"_s)->transpose(2).display(Accidental::flat), u"C"_s);
    EXPECT_EQ(Chord::tryParse(u"Bb"_s)->transpose(1).display(Accidental::sharp), u"B"_s);
    EXPECT_EQ(Chord::tryParse(u"A#"_s)->transpose(-1).display(Accidental::flat), u"A"_s);
    EXPECT_EQ(Chord::tryParse(u"C"_s)->transpose(3).display(Accidental::flat), u"Eb"_s);
    // A chord built from a bare pitch class has no written name, so the requested flat spelling
    // gives Bbm.
    EXPECT_EQ(Chord(PitchClass(10), u"m"_s).display(Accidental::flat), u"Bbm"_s);
    // How a note was written never makes two chords different.
    EXPECT_EQ(*Chord::tryParse(u"A#/D#"_s), *Chord::tryParse(u"Bb/Eb"_s));
}

// The rows show that a key with its own accidental decides the spelling. A key without one, such
// as Dm, falls back to the chords the sheet writes. A sheet with no chords at all gets sharps.
TEST(SongSpelling, TheKeysOwnAccidentalElseTheWrittenChords)
{
    struct Case
    {
        const char *label;
        QString sheet;
        Accidental spelling;
    };
    const Case cases[] = {
        { "key Bb", u"{key: Bb}\n[C]a"_s, Accidental::flat },
        { "author writes A#", u"{key: A#}\n[A#]a [D#]b"_s, Accidental::sharp },
        { "key F", u"{key: F}\n[F]a"_s, Accidental::flat },
        { "key Dm, plain chords", u"{key: Dm}\n[Dm]a [C]b [Am]c"_s, Accidental::sharp },
        { "key Dm, flat chords", u"{key: Dm}\n[Dm]a [Bb]b [Gm]c"_s, Accidental::flat },
        { "no key, flat chords", inEb, Accidental::flat },
        { "no key, sharp chords", u"[E]a [F#m]b [C#m]c [Bb]d"_s, Accidental::sharp },
        { "no chords at all", u"{title: Words}\nla la"_s, Accidental::sharp },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(songSpelling(ChordProParser::parse(c.sheet)), c.spelling);
    }
}

TEST(WrittenNoteSpelling, MovingBackGivesEachNoteItsAuthorsName)
{
    // The editor shows a song moved and stores it moved back: the author's names come back,
    // even where the sheet mixes them (a borrowed Bb in G, an F# in a flat key).
    const QString sheets[] = {
        u"{key: Bb}\n[Bb]Ropes and [Eb]sails, [Ab]high [F7/A]tide\n"_s,
        inGWithKey,
        u"{key: Eb}\n[Eb]a [D7/F#]b [Gm]c [Cb]d\n"_s,
        inDMinor,
    };
    for (const QString &sheet : sheets) {
        // The spelling is taken from the sheet before it is moved, so it records the names the
        // author actually wrote.
        const NoteSpelling own = writtenNoteSpelling(ChordProParser::parse(sheet));
        for (int semitones : { 1, 2, -3 }) {
            for (const Accidental shown : { Accidental::sharp, Accidental::flat }) {
                // Each sheet is moved by 1, 2 and −3 semitones, and under both shown spellings, so
                // the return trip must undo sharps and flats alike.
                const QString moved = transposeChordPro(sheet, semitones, shown);
                // The check compares the whole ChordPro text character for character, so every
                // name and every line of lyrics must come back exactly as written.
                EXPECT_EQ(transposeChordPro(moved, -semitones, own), sheet) << semitones << "\n"
                                                                            << moved.toStdString();
            }
        }
    }
    // A note the sheet never writes takes the song's own spelling.
    const NoteSpelling flats = writtenNoteSpelling(ChordProParser::parse(inBb));
    // inBb never writes pitch class 8 or 1. These names therefore come from the song's flat
    // spelling, not from anything the author wrote.
    EXPECT_EQ(flats.name(PitchClass(8)), u"Ab"_s);
    EXPECT_EQ(flats.name(PitchClass(1)), u"Db"_s);
}

} // namespace
