// Plain chords-over-lyrics conversion over the generated song corpus.
// Figures: bytes/s (UTF-8 size of the sheets) and items/s (songs).

#include "song_corpus.h"

#include "domain/plain_text_chord_sheet.h"

#include <benchmark/benchmark.h>

namespace {

// Every benchmark here parses these 200 sheets per iteration, so the items processed are
// iterations times this count.
constexpr int corpusSize = 200;

const QList<QString> &plainTextSheets()
{
    // Built once on first use and shared by both benchmarks, so generating the corpus stays
    // outside every timed loop.
    static const QList<QString> sheets = mirl::bench::plainTextCorpus(corpusSize);
    return sheets;
}

std::int64_t plainTextBytes()
{
    // UTF-8 size of the whole corpus, counted once; the accented corpus words make it larger than
    // the character count.
    static const std::int64_t bytes = mirl::bench::utf8Bytes(plainTextSheets());
    return bytes;
}

void BM_PlainTextParse(benchmark::State &state)
{
    const QList<QString> &sheets = plainTextSheets();
    for (auto _ : state) {
        for (const QString &text : sheets) {
            mirl::PlainTextChordSheet sheet = mirl::PlainTextChordSheetParser::parse(text);
            benchmark::DoNotOptimize(sheet);
        }
    }
    state.SetItemsProcessed(state.iterations() * corpusSize);
    state.SetBytesProcessed(state.iterations() * plainTextBytes());
    // Average UTF-8 bytes per sheet, e.g. a corpus of 300,000 bytes over 200 sheets reports 1,500.
    state.counters["song_bytes"] = static_cast<double>(plainTextBytes()) / corpusSize;
}
BENCHMARK(BM_PlainTextParse);

// The same sheets with Windows line ends and tab indents, which take the cleaning pass.
void BM_PlainTextParseCrLfTabs(benchmark::State &state)
{
    static const QList<QString> sheets = [] {
        QList<QString> out;
        // Iterates by value so each sheet is a copy to rewrite; newlines become CRLF first, then
        // each run of four spaces becomes a tab.
        for (QString text : plainTextSheets())
            out.append(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                           .replace(QStringLiteral("    "), QStringLiteral("\t")));
        return out;
    }();
    static const std::int64_t bytes = mirl::bench::utf8Bytes(sheets);
    for (auto _ : state) {
        for (const QString &text : sheets) {
            mirl::PlainTextChordSheet sheet = mirl::PlainTextChordSheetParser::parse(text);
            benchmark::DoNotOptimize(sheet);
        }
    }
    state.SetItemsProcessed(state.iterations() * corpusSize);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_PlainTextParseCrLfTabs);

} // namespace
