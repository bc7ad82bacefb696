// ChordPro reading, writing and source transposition over the generated song corpus.
// Figures: bytes/s (UTF-8 size of the sources) and items/s (songs).

#include "song_corpus.h"

#include "domain/chord.h"
#include "domain/chordpro_parser.h"
#include "domain/chordpro_transpose.h"
#include "domain/chordpro_writer.h"

#include <benchmark/benchmark.h>

namespace {

// Also the divisor for the per-song byte figure and the item count of each iteration.
constexpr int corpusSize = 200;

const QList<QString> &corpus()
{
    // The function-local static generates the corpus on the first call only; every benchmark in
    // this file then reads the same 200 texts.
    static const QList<QString> songs = mirl::bench::chordProCorpus(corpusSize);
    return songs;
}

std::int64_t corpusBytes()
{
    // Summed once over the cached corpus and reused by every report.
    static const std::int64_t bytes = mirl::bench::utf8Bytes(corpus());
    return bytes;
}

// Each iteration processes the whole corpus, so items are iterations × 200 and bytes are
// iterations × the corpus size. If the texts total 600,000 bytes, song_bytes is 600,000 / 200 =
// 3,000.
void reportCorpus(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * corpusSize);
    state.SetBytesProcessed(state.iterations() * corpusBytes());
    state.counters["song_bytes"] = static_cast<double>(corpusBytes()) / corpusSize;
}

void BM_ChordProParse(benchmark::State &state)
{
    const QList<QString> &songs = corpus();
    for (auto _ : state) {
        for (const QString &text : songs) {
            mirl::Song song = mirl::ChordProParser::parse(text);
            benchmark::DoNotOptimize(song);
        }
    }
    reportCorpus(state);
}
BENCHMARK(BM_ChordProParse);

void BM_ChordProTranspose(benchmark::State &state)
{
    const QList<QString> &songs = corpus();
    for (auto _ : state) {
        for (const QString &text : songs) {
            // Works on the source text directly with a shift of 3 and flats as the accidental,
            // without building a Song.
            QString out = mirl::transposeChordPro(text, 3, mirl::Accidental::flat);
            benchmark::DoNotOptimize(out);
        }
    }
    reportCorpus(state);
}
BENCHMARK(BM_ChordProTranspose);

// The corpus is parsed before the loop so only writing is timed. The reported bytes are still the
// source sizes, not the size of the written text.
void BM_ChordProWrite(benchmark::State &state)
{
    QList<mirl::Song> parsed;
    for (const QString &text : corpus())
        parsed.append(mirl::ChordProParser::parse(text));
    for (auto _ : state) {
        for (const mirl::Song &song : parsed) {
            QString out = mirl::ChordProWriter::write(song);
            benchmark::DoNotOptimize(out);
        }
    }
    reportCorpus(state);
}
BENCHMARK(BM_ChordProWrite);

// Transposes already parsed songs by 5, to set against the text-level transposition above.
void BM_ParsedSongTranspose(benchmark::State &state)
{
    QList<mirl::Song> parsed;
    for (const QString &text : corpus())
        parsed.append(mirl::ChordProParser::parse(text));
    for (auto _ : state) {
        for (const mirl::Song &song : parsed) {
            mirl::Song shifted = song.transpose(5);
            benchmark::DoNotOptimize(shifted);
        }
    }
    reportCorpus(state);
}
BENCHMARK(BM_ParsedSongTranspose);

void BM_ChordTryParse(benchmark::State &state)
{
    // Mixes chord names with labels such as "Chorus" and "(x2)", so the timing covers text that is
    // not a plain chord as well.
    const QStringList labels
        = { QStringLiteral("Am"),     QStringLiteral("G/B"),     QStringLiteral("C#m7"),
            QStringLiteral("Bbmaj7"), QStringLiteral("Dsus4"),   QStringLiteral("Chorus"),
            QStringLiteral("(x2)"),   QStringLiteral("F#m7b5/C") };
    for (auto _ : state) {
        for (const QString &label : labels) {
            auto chord = mirl::Chord::tryParse(label);
            benchmark::DoNotOptimize(chord);
        }
    }
    state.SetItemsProcessed(state.iterations() * labels.size());
}
BENCHMARK(BM_ChordTryParse);

} // namespace

BENCHMARK_MAIN();
