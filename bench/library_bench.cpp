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
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
// `oneTransaction` is set. With a `state`, the songs are written in chunks whose making is
// left out of the time, so the figure is the storing alone.
std::unique_ptr<Library> storeLibrary(int count, bool oneTransaction,
                                      benchmark::State *state = nullptr)
{
    constexpr int chunk = 256;
    auto library = std::make_unique<Library>(u"mirl_chords.sqlite"_s);
    const auto store = [&] {
        QStringList songs;
        for (int i = 0; i < count; ++i) {
            if (i % chunk == 0) {
                if (state)
                    state->PauseTiming();
                songs.clear();
                for (int j = i; j < std::min(count, i + chunk); ++j)
                    songs.append(mirl::bench::chordProSong(j));
                if (state)
                    state->ResumeTiming();
            }
            library->songs.upsertFromChordPro(songs.at(i % chunk));
        }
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
        benchmark::DoNotOptimize(storeLibrary(count, false, &state));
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
        auto library = storeLibrary(count, true, &state);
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

// (b), (c) Each list and search query side by side with the raw SQL that gives the same ids
// in the same order, run alternately in each iteration so both meet the same machine. The
// benchmark's time is the query's; `raw_ms` is the raw SQL's and `ratio` the query's time over
// it, so the cost of building the records shows whatever the load. Both are measured in CPU
// time of this thread, which a busy machine disturbs far less than wall time. The ids are
// compared once before timing: a raw query that does not give the query's ids stops the
// benchmark.
struct ThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
    static time_point now() noexcept
    {
        timespec spec {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
        return time_point(std::chrono::seconds(spec.tv_sec)
                          + std::chrono::nanoseconds(spec.tv_nsec));
    }
};
using Clock = ThreadCpuClock;

QList<std::int64_t> rawIds(mirl::sql::Connection &db, const QString &sql,
                           const std::optional<QString> &parameter = std::nullopt)
{
    mirl::sql::Statement statement = db.prepare(sql);
    if (parameter)
        statement.bind(1, *parameter);
    QList<std::int64_t> ids;
    while (statement.step())
        ids.append(statement.int64(0));
    return ids;
}

template<typename Query>
void sideBySide(benchmark::State &state, mirl::sql::Connection &db, Query query,
                const QString &rawSql, const std::optional<QString> &parameter = std::nullopt,
                bool sameOrder = true)
{
    QList<std::int64_t> listed;
    for (const mirl::SongListItem &item : query())
        listed.append(item.id);
    QList<std::int64_t> raw = rawIds(db, rawSql, parameter);
    if (!sameOrder) {
        // Search ranks title and artist matches first and also finds songs by their artists:
        // every song of the bare query, in another order, and maybe more.
        std::sort(listed.begin(), listed.end());
        std::sort(raw.begin(), raw.end());
        if (std::includes(listed.begin(), listed.end(), raw.begin(), raw.end()))
            raw = listed;
    }
    if (listed != raw) {
        state.SkipWithError("the raw SQL gives other ids or another order");
        return;
    }
    Clock::duration queryTime {};
    Clock::duration rawTime {};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(query());
        queryTime += Clock::now() - start;
        state.PauseTiming();
        const auto rawStart = Clock::now();
        benchmark::DoNotOptimize(rawIds(db, rawSql, parameter));
        rawTime += Clock::now() - rawStart;
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["hits"] = static_cast<double>(listed.size());
    state.counters["raw_ms"]
        = std::chrono::duration<double, std::milli>(rawTime).count() / iterations;
    state.counters["ratio"] = std::chrono::duration<double>(queryTime).count()
        / std::chrono::duration<double>(rawTime).count();
}

// (b) The whole list without a query, against a bare ordered SELECT id.
void BM_ListSongs(benchmark::State &state)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    const auto sort = static_cast<mirl::SongSort>(state.range(1));
    const bool ascending = sort == mirl::SongSort::title;
    const QString column = sort == mirl::SongSort::title ? u"title_sort"_s : u"opened_at"_s;
    sideBySide(
        state, library.database.connection(),
        [&] { return library.songs.listSongs(sort, { .ascending = ascending }); },
        u"SELECT id FROM songs ORDER BY "_s + column + (ascending ? u" ASC"_s : u" DESC"_s));
}
BENCHMARK(BM_ListSongs)
    ->ArgsProduct({ { 10000, 100000 },
                    { static_cast<int>(mirl::SongSort::title),
                      static_cast<int>(mirl::SongSort::openedAt) } })
    ->Unit(benchmark::kMillisecond);

// (c) Searches, against a bare FTS5 MATCH with its ranking. The corpus draws its lyrics from a
// vocabulary of 84 words, so a lyric word matches nearly every song; a title number matches
// one.
void search(benchmark::State &state, const QString &query)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    sideBySide(
        state, library.database.connection(),
        [&] { return library.songs.listSongs(mirl::SongSort::title, { .query = query }); },
        u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH ? ORDER BY rank"_s,
        mirl::buildFtsQuery(query), false);
}

// The searches measured, each at both sizes. Artists' names in the corpus are two words of the
// lyrics' vocabulary (song 77, "Fire Far 76", is by Stone Shadow; song 4322, "To Far 4321", by
// You Road), so a name is also in most lyrics and its songs must be told apart from the songs
// that only sing it; a title's number is rare.
struct NamedSearch
{
    const char *name;
    const char16_t *query;
};
constexpr NamedSearch searches[] = {
    { "OneCommonWord", u"love" },
    { "ThreeCommonWords", u"golden river morning" },
    { "OneRareWord", u"4321" },
    { "ThreeWordsOneRare", u"love road 4321" },
    { "TwoCommonWords", u"the road" },
    { "ThreeCommonWordsShort", u"love me tonight" },
    { "ArtistAlone", u"stone shadow" },
    { "ArtistWordAndLyricWord", u"shadow love" },
    { "ArtistAndLyricWord", u"stone shadow love" },
    { "ArtistWordAndTitleNumber", u"shadow 76" },
    { "ArtistAndTitleNumber", u"you road 4321" },
    { "ArtistWordAndRareWord", u"road 4321" },
};

const bool searchesRegistered = [] {
    for (const NamedSearch &named : searches) {
        const QString query = QString::fromUtf16(named.query);
        benchmark::RegisterBenchmark((std::string("search/") + named.name).c_str(),
                                     [query](benchmark::State &state) { search(state, query); })
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// A filter that passes about half the library, against the same ids in SQL alone.
void BM_ListSongsTaggedLive(benchmark::State &state)
{
    Library &library = libraryOf(static_cast<int>(state.range(0)));
    const std::int64_t live = library.database.connection()
                                  .queryInt64(u"SELECT id FROM tags WHERE name = 'Live'")
                                  .value_or(0);
    sideBySide(
        state, library.database.connection(),
        [&] {
            return library.songs.listSongs(mirl::SongSort::title, { .requiredTagIds = { live } });
        },
        u"SELECT id FROM songs WHERE id IN (SELECT song_id FROM song_tags WHERE tag_id = "_s
            + QString::number(live)
            + u" UNION SELECT pe.song_id FROM playlist_tags pt JOIN playlist_entries pe "
              u"ON pe.playlist_id = pt.playlist_id WHERE pt.tag_id = "_s
            + QString::number(live) + u") ORDER BY title_sort"_s);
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
