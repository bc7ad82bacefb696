// Backing up and checking generated libraries of 10,000 and 100,000 songs (the song corpus,
// about 3 KB of ChordPro each, with its plain-text form as the indexed words, 200 playlists
// of 25 songs). Rows are inserted by SQL in one transaction; the triggers fill the full-text
// index as they do for real songs. Each library file lives in a temporary folder.
//
// Run one size at a time to read its peak memory:
//   /usr/bin/time -v mirl_bench_backup --benchmark_filter=/100000

#include "song_corpus.h"

#include "data/app_database.h"
#include "data/guid.h"
#include "data/library_backup.h"
#include "data/sqlite.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int distinctSongs = 500; // the corpus texts repeat; titles and guids do not

struct GeneratedLibrary
{
    explicit GeneratedLibrary(int songCount) : database(dir.filePath(u"mirl_chords.sqlite"_s))
    {
        const QList<QString> chordPro = mirl::bench::chordProCorpus(distinctSongs);
        const QList<QString> words = mirl::bench::plainTextCorpus(distinctSongs);
        mirl::sql::Connection &db = database.connection();
        db.transaction([&] {
            auto song = db.prepare(u"INSERT INTO songs (guid, title, title_sort, chordpro, "
                                   "lyrics_text, chords_text) VALUES (?, ?, ?, ?, ?, ?)");
            for (int i = 0; i < songCount; ++i) {
                const QString title = u"Song "_s + QString::number(i);
                song.reset();
                song.bindAll(mirl::newGuid(), title, title.toLower(), chordPro[i % distinctSongs],
                             words[i % distinctSongs], u"C G Am F D7 Em"_s)
                    .run();
            }
            auto playlist = db.prepare(u"INSERT INTO playlists (guid, name, position) "
                                       "VALUES (?, ?, ?)");
            auto entry = db.prepare(
                u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (?, ?, ?)");
            for (int p = 0; p < 200; ++p) {
                playlist.reset();
                playlist.bindAll(mirl::newGuid(), u"Set "_s + QString::number(p), p).run();
                const std::int64_t playlistId = db.lastInsertRowId();
                for (int s = 0; s < 25; ++s) {
                    entry.reset();
                    entry.bindAll(playlistId, 1 + (p * 25 + s) % songCount, s).run();
                }
            }
        });
    }

    QTemporaryDir dir;
    mirl::AppDatabase database;
};

GeneratedLibrary &libraryOf(int songCount)
{
    // Built once per size and kept for the whole run: generating is far slower than a backup.
    static std::map<int, std::unique_ptr<GeneratedLibrary>> libraries;
    auto &library = libraries[songCount];
    if (!library)
        library = std::make_unique<GeneratedLibrary>(songCount);
    return *library;
}

void BM_CreateBackup(benchmark::State &state)
{
    GeneratedLibrary &library = libraryOf(static_cast<int>(state.range(0)));
    QTemporaryDir scratch;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray backup = mirl::LibraryBackup::create(library.database, scratch.path());
        bytes = backup.size();
        benchmark::DoNotOptimize(backup.data());
    }
    state.counters["backup_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_CreateBackup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InspectBackup(benchmark::State &state)
{
    GeneratedLibrary &library = libraryOf(static_cast<int>(state.range(0)));
    QTemporaryDir scratch;
    const QByteArray backup = mirl::LibraryBackup::create(library.database, scratch.path());
    for (auto _ : state) {
        const mirl::BackupInfo info = mirl::LibraryBackup::inspect(backup, scratch.path());
        benchmark::DoNotOptimize(info.songs);
    }
    state.counters["backup_MB"] = static_cast<double>(backup.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * backup.size());
}
BENCHMARK(BM_InspectBackup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
