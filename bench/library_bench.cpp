// The library on generated libraries of 10,000 and 100,000 songs (the song corpus, about 3 KB
// of ChordPro each, 200 playlists of 25 songs): storing songs, listing, searching, the filter
// values, and deleting. Each library file lives in a temporary folder.
//
// Run one size at a time to read its peak memory:
//   /usr/bin/time -v mirl_bench_library --benchmark_filter=/100000

#include "song_corpus.h"

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/search.h"
#include "data/songs_repository.h"
#include "data/sqlite.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int playlistCount = 200;
constexpr int songsPerPlaylist = 25;

struct Library
{
    explicit Library(const QString &name)
        : database(dir.filePath(name)), songs(database), playlists(database)
    { }

    QTemporaryDir dir;
    mirl::AppDatabase database;
    mirl::SongsRepository songs;
    mirl::PlaylistsRepository playlists;
};

// Playlists spread over the library, half of them tagged, so tag counts and filters take the
// playlist route too, and deletes cascade into playlist entries.
void addPlaylists(Library &library, int songCount)
{
    for (int p = 0; p < playlistCount; ++p) {
        const std::int64_t id = library.playlists.createPlaylist(u"Set "_s + QString::number(p));
        QList<std::int64_t> songIds;
        for (int s = 0; s < songsPerPlaylist; ++s)
            songIds.append(1 + (static_cast<std::int64_t>(p) * 7919 + s * 104729) % songCount);
        library.playlists.replacePlaylistContents(id, songIds);
        if (p % 2 == 0)
            library.playlists.setTags(id, { u"Gig"_s, u"live"_s });
    }
}

// Stores `count` corpus songs one upsert after another, all inside one transaction when
// `oneTransaction` is set.
std::unique_ptr<Library> storeLibrary(int count, bool oneTransaction)
{
    auto library = std::make_unique<Library>(u"mirl_chords.sqlite"_s);
    const auto store = [&] {
        for (int i = 0; i < count; ++i)
            library->songs.upsertFromChordPro(mirl::bench::chordProSong(i));
    };
    if (oneTransaction)
        library->database.transaction(store);
    else
        store();
    return library;
}

// The libraries the reading benchmarks share, built once per size.
std::map<int, std::unique_ptr<Library>> &libraries()
{
    static std::map<int, std::unique_ptr<Library>> built;
    return built;
}

Library &libraryOf(int count)
{
    auto &built = libraries()[count];
    if (!built) {
        built = storeLibrary(count, true);
        addPlaylists(*built, count);
    }
    return *built;
}

void reportPerSong(benchmark::State &state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
}

// (a) Storing: each upsert its own transaction, as an import does; then all upserts inside
// one transaction (the library the other benchmarks read); then a plain INSERT of the same
// stored rows into a table without triggers, index or full-text index, in one transaction.
void BM_StoreEachInItsOwnTransaction(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(storeLibrary(count, false));
    reportPerSong(state, count);
}
BENCHMARK(BM_StoreEachInItsOwnTransaction)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_StoreAllInOneTransaction(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto library = storeLibrary(count, true);
        state.PauseTiming();
        addPlaylists(*library, count);
        libraries()[count] = std::move(library);
        state.ResumeTiming();
    }
    reportPerSong(state, count);
}
BENCHMARK(BM_StoreAllInOneTransaction)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PlainInsertOfTheSameRows(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    mirl::sql::Connection &source = libraryOf(count).database.connection();
    QTemporaryDir dir;
    mirl::sql::Connection plain(dir.filePath(u"plain.sqlite"_s));
    plain.execute("CREATE TABLE songs (id INTEGER PRIMARY KEY, guid TEXT NOT NULL, "
                  "title TEXT NOT NULL, title_sort TEXT NOT NULL, subtitle TEXT, "
                  "chordpro TEXT NOT NULL, lyrics_text TEXT NOT NULL, chords_text TEXT NOT NULL, "
                  "song_key TEXT, capo INTEGER NOT NULL, tempo INTEGER, time_sig TEXT, "
                  "copyright TEXT, prefer_flats INTEGER NOT NULL)");
    for (auto _ : state) {
        state.PauseTiming();
        plain.execute("DELETE FROM songs");
        mirl::sql::Statement rows = source.prepare(
            u"SELECT guid, title, title_sort, subtitle, chordpro, lyrics_text, chords_text, "
            u"song_key, capo, tempo, time_sig, copyright, prefer_flats FROM songs");
        state.ResumeTiming();
        plain.transaction([&] {
            mirl::sql::Statement insert = plain.prepare(
                u"INSERT INTO songs (guid, title, title_sort, subtitle, chordpro, "
                u"lyrics_text, chords_text, song_key, capo, tempo, time_sig, copyright, "
                u"prefer_flats) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            while (rows.step()) {
                insert.reset();
                insert.bindAll(rows.text(0), rows.text(1), rows.text(2), rows.optionalText(3),
                               rows.text(4), rows.text(5), rows.text(6), rows.optionalText(7),
                               rows.int64(8), rows.optionalInt64(9), rows.optionalText(10),
                               rows.optionalText(11), rows.int64(12));
                insert.run();
            }
        });
    }
    reportPerSong(state, count);
}
BENCHMARK(BM_PlainInsertOfTheSameRows)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// (b) The whole list without a query.
void BM_ListSongs(benchmark::State &state)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    const auto sort = static_cast<mirl::SongSort>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            library.songs.listSongs(sort, { .ascending = sort == mirl::SongSort::title }));
}
BENCHMARK(BM_ListSongs)
    ->ArgsProduct({ { 10000, 100000 },
                    { static_cast<int>(mirl::SongSort::title),
                      static_cast<int>(mirl::SongSort::openedAt) } })
    ->Unit(benchmark::kMillisecond);

// What the list would cost without the three source texts (chordpro, lyrics_text,
// chords_text) in its rows: the same id order, then one pass reading only the columns a list
// line shows. Not an API of the library; a figure for deciding on a lighter list record.
void BM_ListWithoutSourceTexts(benchmark::State &state)
{
    struct Line
    {
        QString title;
        std::optional<QString> subtitle;
        std::optional<QString> songKey;
        bool starred = false;
        std::optional<std::int64_t> openedAt;
    };
    mirl::sql::Connection &db = libraryOf(static_cast<int>(state.range(0))).database.connection();
    for (auto _ : state) {
        mirl::sql::Statement ordered = db.prepare(u"SELECT id FROM songs ORDER BY title_sort");
        QHash<std::int64_t, qsizetype> placeOf;
        while (ordered.step())
            placeOf.insert(ordered.int64(0), placeOf.size());
        std::vector<Line> lines(static_cast<std::size_t>(placeOf.size()));
        mirl::sql::Statement all
            = db.prepare(u"SELECT id, title, subtitle, song_key, starred, opened_at FROM songs");
        while (all.step()) {
            lines[static_cast<std::size_t>(placeOf.value(all.int64(0)))]
                = Line { all.text(1), all.optionalText(2), all.optionalText(3), all.boolean(4),
                         all.optionalInt64(5) };
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ListWithoutSourceTexts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// (c) Searches. The corpus draws its lyrics from a vocabulary of 84 words, so a lyric word
// matches nearly every song; a title number matches one. `hits` says how many came back.
void search(benchmark::State &state, const QString &query)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    std::size_t hits = 0;
    for (auto _ : state) {
        const QList<mirl::SongListItem> rows
            = library.songs.listSongs(mirl::SongSort::title, { .query = query });
        hits = static_cast<std::size_t>(rows.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void searchIdsOnly(benchmark::State &state, const QString &query)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    std::size_t hits = 0;
    for (auto _ : state) {
        const QList<std::int64_t> ids = mirl::searchSongIds(library.database.connection(), query);
        hits = static_cast<std::size_t>(ids.size());
        benchmark::DoNotOptimize(ids);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK_CAPTURE(search, OneCommonWord, u"love"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, ThreeCommonWords, u"golden river morning"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, OneRareWord, u"4321"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, ThreeWordsOneRare, u"love road 4321"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchIdsOnly, OneCommonWord, u"love"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchIdsOnly, ThreeCommonWords, u"golden river morning"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A filter that passes about half the library, bound as one id array.
void BM_ListSongsTaggedLive(benchmark::State &state)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    const std::int64_t live = library.database.connection()
                                  .queryInt64(u"SELECT id FROM tags WHERE name = 'Live'")
                                  .value_or(0);
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto rows
            = library.songs.listSongs(mirl::SongSort::title, { .requiredTagIds = { live } });
        hits = static_cast<std::size_t>(rows.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ListSongsTaggedLive)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// (d) The values the filter controls offer.
void BM_ListTagsWithCounts(benchmark::State &state)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(library.songs.listTagsWithCounts());
}
BENCHMARK(BM_ListTagsWithCounts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListAuthors(benchmark::State &state)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    std::size_t authors = 0;
    for (auto _ : state) {
        const auto rows = library.songs.listAuthors();
        authors = static_cast<std::size_t>(rows.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["authors"] = static_cast<double>(authors);
}
BENCHMARK(BM_ListAuthors)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// (e) Deleting 1,000 songs in one statement (committed), a different thousand each time, with
// their links, playlist entries, index entries and tombstones. Runs last: it shrinks the
// library.
void BM_DeleteManyThousand(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Library &library = libraryOf(count);
    std::int64_t next = count;
    for (auto _ : state) {
        state.PauseTiming();
        mirl::OrderedSet<std::int64_t> ids;
        for (int i = 0; i < 1000; ++i)
            ids.insert(next--);
        state.ResumeTiming();
        benchmark::DoNotOptimize(library.songs.deleteMany(ids));
    }
}
BENCHMARK(BM_DeleteManyThousand)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
