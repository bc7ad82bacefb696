// Chord diagrams: one look-up of a chord's shape, and reading the built-in fingerings once.
// Figures: items/s (chords looked up; libraries read).

#include "domain/chord_diagrams.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Each name is parsed once outside the timed loop, and the result is dereferenced, so every name
// in this list must parse as a chord. The instrument comes from the benchmark argument, one run
// each for guitar, ukulele and piano.
void BM_ChordDiagramLookup(benchmark::State &state)
{
    QList<mirl::Chord> chords;
    for (const char *name :
         { "Am", "G/B", "C#m7", "Bbmaj7", "Dsus4", "F#m7b5", "E7(#9)", "D/F#", "Cadd9", "A5" })
        chords.append(*mirl::Chord::tryParse(QString::fromLatin1(name)));
    const auto instrument = static_cast<mirl::Instrument>(state.range(0));
    mirl::ChordShapeLibrary::builtIn(); // read once, before the clock
    for (auto _ : state) {
        for (const mirl::Chord &chord : chords) {
            auto diagram = mirl::chordDiagram(chord, instrument);
            benchmark::DoNotOptimize(diagram);
        }
    }
    // One item is one chord looked up, so with the ten chords, 50 iterations count as 500 items.
    state.SetItemsProcessed(state.iterations() * chords.size());
}
BENCHMARK(BM_ChordDiagramLookup)
    ->Arg(int(mirl::Instrument::guitar))
    ->Arg(int(mirl::Instrument::ukulele))
    ->Arg(int(mirl::Instrument::piano));

// Reads the built-in shapes resource into a string once, outside the timing, so each iteration
// measures only building a library from text. The benchmark is skipped with an error if the
// resource cannot be opened.
void BM_ChordShapeLibraryRead(benchmark::State &state)
{
    QFile file(QStringLiteral(":/mirl/data/chord-shapes.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the built-in chord shapes are missing");
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (auto _ : state) {
        auto library = mirl::ChordShapeLibrary::fromText(text);
        benchmark::DoNotOptimize(library);
    }
    // One item per iteration, so items/s reads as libraries built per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChordShapeLibraryRead);

} // namespace
