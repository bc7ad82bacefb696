/*
 * Tests how chords are turned into shapes for guitar, ukulele and piano. It checks how sheet
 * spellings reduce to the data set's quality names, what the built-in and text-loaded
 * ChordShapeLibrary return, and how chordDiagram chooses among a song's own shape, the data set
 * and a generated shape. That choice is tested for slash chords, power chords and piano keys.
 * Further tests read define and chord directives into SongChordShape, compute barre spans and list
 * a song's distinct chords. Fret lists run from the lowest string up, with -1 for a muted string
 * and 0 for an open one.
 */
#include "domain/chord_diagrams.h"
#include "domain/chordpro_parser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// Parses a name the tests expect to be valid. On failure it records the error and returns a chord
// rooted at pitch class 0 with an empty quality, so the test can go on.
Chord chord(const QString &name)
{
    const auto parsed = Chord::tryParse(name);
    EXPECT_TRUE(parsed.has_value()) << name.toStdString();
    return parsed.value_or(Chord(PitchClass(0), QString()));
}

// Builds a QList<int> from a braced list, so that expected frets read as frets({ ... }).
QList<int> frets(std::initializer_list<int> list)
{
    return QList<int>(list);
}

TEST(ShapeSuffix, SheetSpellingsReduceToTheDataSetsNames)
{
    // Every name has root C, so only the suffix varies; each maps to the quality name the shape
    // data uses.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        { u"C", u"major" },
        { u"CM", u"major" },
        { u"Cmaj", u"major" },
        { u"Cm", u"minor" },
        { u"Cmin", u"minor" },
        { u"C-", u"minor" },
        { u"Cmaj7", u"maj7" },
        { u"CM7", u"maj7" },
        { u"CΔ", u"maj7" },
        { u"CMaj7", u"maj7" },
        { u"Csus", u"sus4" },
        { u"Csus2", u"sus2" },
        { u"C7sus", u"7sus4" },
        { u"Cadd9", u"add9" },
        { u"Cadd2", u"add9" },
        { u"Cm(add9)", u"madd9" },
        { u"C7b9", u"7b9" },
        { u"C7-9", u"7b9" },
        { u"C7(#9)", u"7#9" },
        { u"Cm7b5", u"m7b5" },
        { u"Cø", u"m7b5" },
        { u"Cm7-5", u"m7b5" },
        { u"C°", u"dim" },
        { u"C°7", u"dim7" },
        { u"C+", u"aug" },
        { u"C7#5", u"aug7" },
        { u"C7+", u"aug7" },
        { u"C6/9", u"69" },
        { u"Cm(maj7)", u"mmaj7" },
        { u"CmM7", u"mmaj7" },
        { u"C5", u"5" },
        { u"C2", u"sus2" },
        { u"C(omit3)", u"5" },
        // Other spellings of the same tones, and marks on a chord.
        { u"Cma9", u"maj9" },
        { u"Cm2", u"madd9" },
        { u"C9aug", u"aug9" },
        { u"C5aug", u"aug" },
        { u"C7aug5", u"aug7" },
        { u"C*", u"major" },
        { u"C(III)", u"major" },
        { u"C7(II)", u"7" },
        { u"C\u2020", u"major" },
        { u"C'", u"major" },
        { u"Cm*", u"minor" },
        { u"Caug*", u"aug" },
    };
    for (const auto &[name, suffix] : cases) {
        const QString text = QString::fromUtf16(name);
        // shapeSuffix returns an optional; comparing it with a QString requires a value that is
        // present and equal.
        EXPECT_EQ(shapeSuffix(chord(text).quality()), QString::fromUtf16(suffix))
            << text.toStdString();
    }
    // These parse as chords but have no matching quality name, so shapeSuffix gives nullopt rather
    // than a nearby one.
    for (const char16_t *unknown : { u"C7sus2", u"Cmaj7#11", u"Chorus", u"C6sus2" }) {
        const auto parsed = Chord::tryParse(QString::fromUtf16(unknown));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(shapeSuffix(parsed->quality()), std::nullopt)
            << QString::fromUtf16(unknown).toStdString();
    }
}

TEST(ChordShapeLibrary, BuiltInDataGivesTheCommonOpenShapes)
{
    const auto &library = ChordShapeLibrary::builtIn();
    ASSERT_GT(library.chordCount(), 1000);
    // Db is expected to open with the same shape as C#, its other spelling.
    const struct
    {
        const char16_t *name;
        Instrument instrument;
        QList<int> frets;
    } cases[] = {
        { u"C", Instrument::guitar, frets({ -1, 3, 2, 0, 1, 0 }) },
        { u"Am", Instrument::guitar, frets({ -1, 0, 2, 2, 1, 0 }) },
        { u"G", Instrument::guitar, frets({ 3, 2, 0, 0, 0, 3 }) },
        { u"Db", Instrument::guitar,
          chordDiagram(chord(u"C#"_s), Instrument::guitar).shapes.front().frets },
        { u"C", Instrument::ukulele, frets({ 0, 0, 0, 3 }) },
        { u"Am", Instrument::ukulele, frets({ 2, 0, 0, 0 }) },
    };
    for (const auto &c : cases) {
        const ChordDiagram diagram = chordDiagram(chord(QString::fromUtf16(c.name)), c.instrument);
        ASSERT_FALSE(diagram.shapes.isEmpty()) << QString::fromUtf16(c.name).toStdString();
        // Each of these shapes comes from the data set, not from the generator.
        EXPECT_EQ(diagram.source, ShapeSource::dataSet);
        EXPECT_EQ(diagram.shapes.front().frets, c.frets)
            << QString::fromUtf16(c.name).toStdString();
    }
    // A shape up the neck starts its diagram at its lowest fretted note.
    const ChordDiagram barre = chordDiagram(chord(u"Bbm"_s), Instrument::guitar);
    ASSERT_FALSE(barre.shapes.isEmpty());
    // This Bbm barre lies on the first fret, so baseFret is 1 and the barre list holds fret 1.
    EXPECT_EQ(barre.shapes.front().baseFret, 1);
    EXPECT_EQ(barre.shapes.front().frets, frets({ -1, 1, 3, 3, 2, 1 }));
    EXPECT_EQ(barre.shapes.front().barres, frets({ 1 }));
}

TEST(ChordShapeLibrary, TextFormSkipsLinesThatDoNotRead)
{
    // Only two lines read. The guitar C keeps its six-string shape and loses the five-string one,
    // and the ukulele C over G is read. The unknown root H and the banjo line are skipped.
    const auto library = ChordShapeLibrary::fromText(
        u"# comment\n"
        "guitar\tC\tmajor\tx32010 032010 1 -\tx3201 03201 1 -\n" // second: five strings
        "guitar\tH\tmajor\tx32010 - 1 -\n" // no such root
        "banjo\tC\tmajor\t00000 - 1 -\n"
        "ukulele\tC\tm/G\t0003 - 1 -\n"_s);
    EXPECT_EQ(library.chordCount(), 2);
    EXPECT_EQ(library.shapes(Instrument::guitar, PitchClass(0), u"major").size(), 1);
    // The quality m/G is stored as minor with bass pitch class 7, which is G.
    EXPECT_EQ(library.shapes(Instrument::ukulele, PitchClass(0), u"minor", PitchClass(7)).size(),
              1);
}

TEST(ChordDiagram, SlashChordsTakeTheShapeOverTheirBassOrSayTheyLeaveItOut)
{
    const ChordDiagram overE = chordDiagram(chord(u"C/E"_s), Instrument::guitar);
    ASSERT_TRUE(overE.hasShape());
    EXPECT_FALSE(overE.bassLeftOut);
    EXPECT_EQ(overE.shapes.front().frets.front(), 0); // low E open
    // notes starts with the bass, E, which is pitch class 4.
    EXPECT_EQ(overE.notes.front(), PitchClass(4));

    const ChordDiagram overFsharp = chordDiagram(chord(u"D/F#"_s), Instrument::guitar);
    ASSERT_TRUE(overFsharp.hasShape());
    EXPECT_EQ(overFsharp.source, ShapeSource::dataSet);

    // The data set has no ukulele slash chords: one is built with the bass lowest.
    const ChordDiagram ukulele = chordDiagram(chord(u"G/B"_s), Instrument::ukulele);
    // The data set has no entry here, so the shape is built with B lowest; the shape's generated
    // flag matches the diagram's source.
    ASSERT_TRUE(ukulele.hasShape());
    EXPECT_FALSE(ukulele.bassLeftOut);
    EXPECT_EQ(ukulele.source, ShapeSource::generated);
    EXPECT_TRUE(ukulele.shapes.front().generated);

    // With capo 3, D/F# is played as B/D#, which the data set lacks: the B shape with D# below
    // it, never a plain B.
    const ChordDiagram capoShape = chordDiagram(chord(u"B/D#"_s), Instrument::guitar);
    ASSERT_TRUE(capoShape.hasShape());
    EXPECT_FALSE(capoShape.bassLeftOut);
    EXPECT_EQ(capoShape.source, ShapeSource::generated);
    // D# on the first fret of the third string from the bottom is the lowest note; B, D# and F#
    // sit above it, and the two lowest strings are muted.
    EXPECT_EQ(capoShape.shapes.front().frets, frets({ -1, -1, 1, 4, 4, 2 }));
}

TEST(ChordDiagram, UnknownQualityHasNoShapeNeverAWrongOne)
{
    // Chorus parses as a C with a quality no table knows, so the diagram has no shape and no
    // notes.
    const ChordDiagram unknown = chordDiagram(chord(u"Chorus"_s), Instrument::guitar);
    EXPECT_FALSE(unknown.hasShape());
    EXPECT_EQ(unknown.source, ShapeSource::none);
    EXPECT_TRUE(unknown.notes.isEmpty());

    // Known notes, no fingering fits four strings: the notes are still given.
    const ChordDiagram crowded = chordDiagram(chord(u"C13b5b9"_s), Instrument::ukulele);
    // C13b5b9 has six notes. No four-string fingering covers them, but all six notes are still
    // listed.
    EXPECT_FALSE(crowded.hasShape());
    EXPECT_EQ(crowded.notes.size(), 6);
}

TEST(ChordDiagram, TheFirstShapeIsTheOneSongBooksPrint)
{
    // Each expected first shape has the root as its lowest note, as song-book charts print it.
    const struct
    {
        const char16_t *name;
        QList<int> frets;
    } cases[] = {
        { u"Bm", frets({ -1, 2, 4, 4, 3, 2 }) }, // not 224432, with F# lowest
        { u"Cmaj7", frets({ -1, 3, 2, 0, 0, 0 }) }, // not 332000, with G lowest
        { u"C", frets({ -1, 3, 2, 0, 1, 0 }) },
        { u"G", frets({ 3, 2, 0, 0, 0, 3 }) },
    };
    for (const auto &c : cases) {
        const ChordDiagram diagram
            = chordDiagram(chord(QString::fromUtf16(c.name)), Instrument::guitar);
        ASSERT_FALSE(diagram.shapes.isEmpty());
        EXPECT_EQ(diagram.shapes.front().frets, c.frets)
            << QString::fromUtf16(c.name).toStdString();
        EXPECT_GT(diagram.shapes.size(), 1) << "other positions to step through";
    }
}

TEST(ChordDiagram, QualitiesTheDataSetLacksGetPlayableBuiltShapes)
{
    // None of these qualities is in the data set. Every built shape must be flagged generated and
    // fit in one hand.
    for (const char16_t *name :
         { u"D6sus2", u"A7(#9#5)", u"E7sus2", u"G13(#5)", u"Bm7sus2", u"Dm9aug", u"A5" }) {
        for (Instrument instrument : { Instrument::guitar, Instrument::ukulele }) {
            const ChordDiagram diagram = chordDiagram(chord(QString::fromUtf16(name)), instrument);
            ASSERT_TRUE(diagram.hasShape()) << QString::fromUtf16(name).toStdString();
            if (QStringView(name) == u"A5" && instrument == Instrument::guitar)
                continue; // the guitar's power chord is drawn from the nut's strings
            EXPECT_EQ(diagram.source, ShapeSource::generated)
                << QString::fromUtf16(name).toStdString();
            for (const FrettedShape &shape : diagram.shapes) {
                EXPECT_TRUE(shape.generated);
                QList<int> fretted;
                // Open and muted strings are ignored; the highest and lowest fretted notes may be
                // at most three frets apart.
                for (int fret : shape.frets)
                    if (fret > 0)
                        fretted.append(fret);
                if (!fretted.isEmpty()) {
                    EXPECT_LE(*std::max_element(fretted.begin(), fretted.end())
                                  - *std::min_element(fretted.begin(), fretted.end()),
                              3)
                        << QString::fromUtf16(name).toStdString();
                }
            }
        }
    }
}

// Each power chord has exactly one shape: root, fifth and octave on three adjacent strings, with
// the rest muted.
TEST(ChordDiagram, PowerChordsAreRootAndFifthOnTheLowStrings)
{
    const struct
    {
        const char16_t *name;
        int baseFret;
        QList<int> frets;
    } cases[] = {
        { u"E5", 1, { 0, 2, 2, -1, -1, -1 } }, { u"F5", 1, { 1, 3, 3, -1, -1, -1 } },
        { u"G5", 3, { 1, 3, 3, -1, -1, -1 } }, // up the neck: counted from the base fret
        { u"C5", 3, { -1, 1, 3, 3, -1, -1 } }, // nearer the nut on the A string
        { u"B5", 1, { -1, 2, 4, 4, -1, -1 } }, { u"A5", 1, { -1, 0, 2, 2, -1, -1 } },
    };
    for (const auto &c : cases) {
        const ChordDiagram diagram
            = chordDiagram(chord(QString::fromUtf16(c.name)), Instrument::guitar);
        ASSERT_EQ(diagram.shapes.size(), 1) << QString::fromUtf16(c.name).toStdString();
        // Frets are relative to baseFret: G5's 1 3 3 at base fret 3 are the real frets 3, 5 and 5.
        EXPECT_EQ(diagram.shapes.front().baseFret, c.baseFret)
            << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(diagram.shapes.front().frets, c.frets)
            << QString::fromUtf16(c.name).toStdString();
    }
}

// Keys are semitones counted from 0. For D/F#, F# is 6 and D, F# and A are stacked above it at 14,
// 18 and 21. Every key must lie between keyboardStart and lastKey of that start.
TEST(ChordDiagram, PianoMarksTheChordsKeysFromTheBassUp)
{
    const struct
    {
        const char16_t *name;
        int start;
        QList<int> keys;
    } cases[] = {
        { u"C", 0, { 0, 4, 7 } },
        { u"Am7", 5, { 9, 12, 16, 19 } },
        { u"D/F#", 5, { 6, 14, 18, 21 } },
        { u"G7", 5, { 7, 11, 14, 17 } },
        { u"C13", 0, { 0, 4, 7, 9, 10, 14 } }, // the thirteenth folds into the keyboard
    };
    for (const auto &c : cases) {
        const ChordDiagram piano
            = chordDiagram(chord(QString::fromUtf16(c.name)), Instrument::piano);
        EXPECT_EQ(piano.keyboardStart, c.start) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(piano.keys, c.keys) << QString::fromUtf16(c.name).toStdString();
        for (int key : piano.keys) {
            EXPECT_GE(key, piano.keyboardStart);
            EXPECT_LE(key, ChordDiagram::lastKey(piano.keyboardStart));
        }
    }
    // An altered dominant is played with its raised fifth and ninth.
    EXPECT_EQ(chordDiagram(chord(u"C7alt"_s), Instrument::piano).keys,
              (QList<int> { 0, 4, 8, 10, 15 }));
}

TEST(SongChordShapes, DefineAndChordDirectivesInTheirForms)
{
    // Seven directives give shapes. Dropped are the five-string D, Xyz, the banjo define, the Am
    // with no frets and the highlight.
    const Song song = ChordProParser::parse(
        u"{title: T}\n"
        "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
        "{define: Bm base-fret 2 frets x 1 3 3 2 1 fingers 0 1 3 4 2 1}\n"
        "{chord: C 1 x 3 2 0 1 0}\n"
        "{define: F frets 2 0 1 0}\n"
        "{define-ukulele: G base-fret 1 frets 0 2 3 2}\n"
        "{define-piano: Cm keys 0 3 7}\n"
        "{define: E keys 0 4 7}\n"
        "{define: D base-fret 1 frets x x 0 2 3}\n" // five strings: no instrument here
        "{define: Xyz base-fret 1 frets x 0 2 2 1 0}\n"
        "{define-banjo: G frets 0 0 0 0 0}\n"
        "{define: Am}\n"
        "{highlight: Am}\n"_s);
    const QList<SongChordShape> shapes = songChordShapes(song.otherDirectives());
    ASSERT_EQ(shapes.size(), 7);
    EXPECT_EQ(
        shapes[0],
        (SongChordShape {
            chord(u"Am"_s), Instrument::guitar, { frets({ -1, 0, 2, 2, 1, 0 }), {}, 1, {} }, {} }));
    EXPECT_EQ(shapes[1].fretted.baseFret, 2);
    EXPECT_EQ(shapes[1].fretted.fingers, frets({ 0, 1, 3, 4, 2, 1 }));
    EXPECT_EQ(shapes[1].fretted.barres, frets({ 1 })); // the index finger on two strings
    EXPECT_EQ(shapes[2].fretted.frets, frets({ -1, 3, 2, 0, 1, 0 }));
    // A define naming no instrument takes one from its content: four frets mean ukulele, keys mean
    // piano.
    EXPECT_EQ(shapes[3].instrument, Instrument::ukulele);
    EXPECT_EQ(shapes[4].instrument, Instrument::ukulele);
    EXPECT_EQ(shapes[5].instrument, Instrument::piano);
    EXPECT_EQ(shapes[5].keys, frets({ 0, 3, 7 }));
    EXPECT_EQ(shapes[6].instrument, Instrument::piano);
}

TEST(SongChordShapes, DefinesAsPeopleWriteThem)
{
    // All of these are read: words after the frets, a define with no colon, a chord name written
    // before the colon, and copy of an earlier define.
    const Song song = ChordProParser::parse(
        u"{title: T}\n"
        "{define: Am base-fret 1 frets x 0 2 2 1 0 special}\n"
        "{define: Am7 base-fret 1 frets x 0 2 0 1 0 display=\"A minor\" format=\"%{root}\"}\n"
        "{define Ab base-fret 1 frets - - 1 1 1 -}\n"
        "{chord F#: base-fret 2 frets 1 3 3 2 1 1}\n"
        "{define: Asus copy Am}\n"
        "{define: D base-fret 1 frets x x 0 2 3 2 whatever 7}\n"_s);
    const QList<SongChordShape> shapes = songChordShapes(song.otherDirectives());
    QStringList names;
    for (const SongChordShape &shape : shapes)
        names.append(shape.chord.render());
    // The Ab define comes back rendered as G#.
    EXPECT_EQ(names, (QStringList { u"Am"_s, u"Am7"_s, u"G#"_s, u"F#"_s, u"Asus"_s, u"D"_s }));
    EXPECT_EQ(shapes[1].fretted.frets, frets({ -1, 0, 2, 0, 1, 0 }));
    // A - marks a muted string, like x.
    EXPECT_EQ(shapes[2].fretted.frets, frets({ -1, -1, 1, 1, 1, -1 }));
    EXPECT_EQ(shapes[3].fretted.baseFret, 2);
    EXPECT_EQ(shapes[4].fretted, shapes[0].fretted); // a copy of the song's own Am
    // Words after the six frets are ignored.
    EXPECT_EQ(shapes[5].fretted.frets, frets({ -1, -1, 0, 2, 3, 2 }));
}

TEST(ChordDiagram, TheSongsOwnShapeWinsForItsInstrumentOnly)
{
    const QList<SongChordShape> own = songChordShapes({
        u"{define: Am base-fret 5 frets 1 3 3 1 1 1}"_s,
        u"{define: Am base-fret 1 frets x 0 2 2 0 0}"_s, // the later one wins
        u"{define: C base-fret 3 frets x 1 3 3 3 1}"_s,
    });
    // Of the two Am defines the later one is used, and it becomes the only shape.
    const ChordDiagram am = chordDiagram(chord(u"Am"_s), Instrument::guitar, own);
    EXPECT_EQ(am.source, ShapeSource::song);
    EXPECT_EQ(am.shapes, (QList<FrettedShape> { { frets({ -1, 0, 2, 2, 0, 0 }), {}, 1, {} } }));
    // The song's shapes are for guitar, so the ukulele still takes the data set's.
    EXPECT_EQ(chordDiagram(chord(u"Am"_s), Instrument::ukulele, own).source, ShapeSource::dataSet);
    // A slash chord the data set has no shape for takes the song's shape of its chord.
    const ChordDiagram slash = chordDiagram(chord(u"C/Bb"_s), Instrument::guitar, own);
    EXPECT_EQ(slash.source, ShapeSource::song);
    // The song's C shape is used, with bassLeftOut set because Bb is not its bass.
    EXPECT_TRUE(slash.bassLeftOut);
}

TEST(BarreSpans, TheBarLiesOnlyWhereItsFingerHoldsTheStrings)
{
    const struct
    {
        const char *what;
        FrettedShape shape;
        // Each span is the barre fret followed by the first and last string indices it covers.
        QList<BarreSpan> spans;
    } cases[] = {
        // F: the index finger across all six strings at the first fret.
        { "full barre",
          { frets({ 1, 3, 3, 2, 1, 1 }), frets({ 1, 3, 4, 2, 1, 1 }), 1, { 1 } },
          { { 1, 0, 5 } } },
        // D9 at the fourth fret: the second finger holds the two low strings and the third two
        // upper ones; the third string is a fret lower, so a bar across all six would stop it a
        // semitone sharp.
        { "two-string barre",
          { frets({ 2, 2, 1, 2, 2, 2 }), frets({ 2, 2, 1, 3, 3, 4 }), 4, { 2 } },
          { { 2, 0, 1 }, { 2, 3, 4 } } },
        // Without a fingering the bar still stops at a string fretted lower or left open.
        { "no fingering", { frets({ -1, 1, 3, 3, 3, 1 }), {}, 3, { 1 } }, { { 1, 1, 5 } } },
        { "open string inside",
          { frets({ 2, 2, 0, 2, 2, 2 }), {}, 1, { 2 } },
          { { 2, 0, 1 }, { 2, 3, 5 } } },
        { "one string only", { frets({ -1, 0, 2, 2, 2, 0 }), {}, 1, { 2 } }, { { 2, 2, 4 } } },
    };
    // A span ends at a muted, open or lower-fretted string, or, when fingers are given, at a
    // string held by another finger.
    for (const auto &c : cases)
        EXPECT_EQ(barreSpans(c.shape), c.spans) << c.what;
}

TEST(ChordsInOrder, DistinctChordsByFirstAppearance)
{
    const Song song = ChordProParser::parse(
        u"[G]One [D/F#]two [Em]three\n[C]four [G]five\n{soc}\n[C]six [D]seven [Em]\n{eoc}\n"_s);
    QStringList names;
    for (const Chord &c : chordsInOrder(song))
        names.append(c.render());
    // Each chord appears once, in order of first appearance across verse and chorus; D/F# and D
    // stay separate.
    EXPECT_EQ(names, (QStringList { u"G"_s, u"D/F#"_s, u"Em"_s, u"C"_s, u"D"_s }));
}

} // namespace
} // namespace mirl
