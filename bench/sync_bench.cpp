// Sync through a folder: the first sync of a 10,000-song library to an empty computer, and an
// incremental sync of 10 changed songs into a 100,000-song library. Libraries are filled
// through the songs repository (the song corpus, about 3 KB of ChordPro each), as the
// application stores songs; each lives in a temporary folder with its own sync folder.
//
//   mirl_bench_sync --benchmark_filter=FirstSync
//   mirl_bench_sync --benchmark_filter=Incremental

#include "song_corpus.h"

#include "data/app_database.h"
#include "data/library.h"
#include "sync/sync_engine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int distinctSongs = 500; // the corpus texts repeat; titles and guids do not

struct Computer
{
    Computer(const QString &path, QString deviceGuid, QString deviceName)
        : database(path), guid(std::move(deviceGuid)), name(std::move(deviceName))
    { }

    void fill(int songs)
    {
        QList<QString> corpus = mirl::bench::chordProCorpus(distinctSongs);
        // Each stored song gets its own identity; the corpus texts carry one each.
        static const QRegularExpression identity(u"\\{x_guid:[^}]*\\}\\n"_s);
        for (QString &text : corpus)
            text.remove(identity);
        for (int first = 0; first < songs; first += 5000) {
            library.database.transaction([&] {
                for (int i = first; i < std::min(songs, first + 5000); ++i)
                    library.songs.upsertFromChordPro(u"{title: Song %1}\n"_s.arg(i)
                                                         + corpus[i % distinctSongs],
                                                     { .matchExisting = false });
            });
        }
    }

    mirl::SyncResult sync(const QString &folder)
    {
        mirl::SyncResult result = mirl::SyncEngine::syncOnce(library, folder, guid, name);
        if (!result.ok())
            qFatal("sync failed: %s", qPrintable(result.error));
        return result;
    }

    mirl::AppDatabase database;
    mirl::Library library { database };
    QString guid;
    QString name;
};

// A 10,000-song library already written to its sync folder, kept for the whole run.
struct SyncedLibrary
{
    explicit SyncedLibrary(int songs)
        : folder(dir.filePath(u"shared"_s)),
          source(dir.filePath(u"source.sqlite"_s), u"11111111111111111111111111111111"_s,
                 u"Source"_s)
    {
        QDir().mkpath(folder);
        source.fill(songs);
        source.sync(folder);
    }

    QTemporaryDir dir;
    QString folder;
    Computer source;
};

void BM_SyncFirstExport(benchmark::State &state)
{
    const int songs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"shared"_s));
        Computer source(dir.filePath(u"source.sqlite"_s), u"11111111111111111111111111111111"_s,
                        u"Source"_s);
        source.fill(songs);
        state.ResumeTiming();
        benchmark::DoNotOptimize(source.sync(dir.filePath(u"shared"_s)));
    }
    state.counters["songs/s"] = benchmark::Counter(static_cast<double>(songs) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SyncFirstExport)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SyncFirstSyncToEmptyComputer(benchmark::State &state)
{
    const int songs = static_cast<int>(state.range(0));
    static SyncedLibrary synced(songs);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Computer empty(dir.filePath(u"empty.sqlite"_s), u"22222222222222222222222222222222"_s,
                       u"Empty"_s);
        state.ResumeTiming();
        const mirl::SyncResult result = empty.sync(synced.folder);
        if (result.songsChanged != songs) {
            qWarning("%d songs arrived of %d, %d files, waiting %s", result.songsChanged, songs,
                     result.filesApplied, qPrintable(result.waiting.join(u"; ")));
            state.SkipWithError("not every song arrived");
            break;
        }
    }
    state.counters["songs/s"] = benchmark::Counter(static_cast<double>(songs) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SyncFirstSyncToEmptyComputer)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_SyncIncrementalIntoLargeLibrary(benchmark::State &state)
{
    const int songs = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"shared"_s);
    QDir().mkpath(folder);
    Computer large(dir.filePath(u"large.sqlite"_s), u"33333333333333333333333333333333"_s,
                   u"Large"_s);
    large.fill(songs);
    large.sync(folder);
    Computer small(dir.filePath(u"small.sqlite"_s), u"44444444444444444444444444444444"_s,
                   u"Small"_s);
    small.fill(10);
    small.sync(folder);
    large.sync(folder); // the small library's songs are in the large one now
    small.sync(folder); // and the other way round: the small one has read everything

    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Ten songs edited on the small computer, written to the folder.
        ++round;
        small.library.database.transaction([&] {
            for (const mirl::SongListItem &item :
                 small.library.songs.listSongs(mirl::SongSort::title).mid(0, 10)) {
                const auto row = small.library.songs.getById(item.id);
                small.library.songs.updateChordpro(row->id,
                                                   row->chordpro + u"\nedit %1"_s.arg(round));
            }
        });
        small.sync(folder);
        state.ResumeTiming();
        const mirl::SyncResult result = large.sync(folder);
        if (result.songsChanged != 10) {
            state.SkipWithError("the ten changes did not arrive");
            break;
        }
    }
}
BENCHMARK(BM_SyncIncrementalIntoLargeLibrary)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
