// The library screen on generated libraries of 10,000 and 100,000 songs (the song corpus):
// the time from the settled search text (after the 250 ms debounce) to the list showing the
// result, for a word in nearly every song and a word in one, beside the bare ranked full-text
// query of the same word on the same file (the floor any list of the result stands on); scrolling
// the whole list one screen at a time with every frame painted; and the peak memory of the process
// with the screen open (counter "peakMB", the high-water mark of resident memory since the last
// generated library was written).
//
// Run one size at a time to read its own peak memory:
//   mirl_bench_library_screen --benchmark_filter=/100000

#include "song_corpus.h"

#include "data/app_database.h"
#include "data/search.h"
#include "data/song_queries.h"
#include "data/songs_repository.h"
#include "data/sqlite.h"
#include "state/app_state.h"
#include "ui/library/library_screen.h"
#include "ui/library/song_list_model.h"
#include "ui/lists/gesture_list_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The high-water mark of resident memory, in MB.
double peakResidentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the high-water mark of resident memory again from what the process holds now, so the
// peak a benchmark reports is the screen's, not the writing of its generated library.
void resetPeakMemory()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// One generated library with the screen open over it.
struct Fixture
{
    explicit Fixture(int count)
    {
        const QString file = dir.filePath(u"mirl_chords.sqlite"_s);
        {
            mirl::AppDatabase database(file);
            mirl::SongsRepository songs(database);
            database.transaction([&] {
                for (int i = 0; i < count; ++i)
                    songs.upsertFromChordPro(mirl::bench::chordProSong(i));
            });
        }
        resetPeakMemory();
        state = std::make_unique<mirl::AppState>(mirl::AppStateOptions {
            .databaseFile = file,
            .preferencesFile = dir.filePath(u"mirl_chords.ini"_s),
            .launchArgs = {},
        });
        state->searchQueryProvider.setDebounceInterval(std::chrono::milliseconds(1));
        screen = std::make_unique<mirl::LibraryScreen>(*state);
        screen->resize(720, 900);
        screen->show();
        waitUntil([&] { return screen->listModel()->rowCount() == count; });
    }

    // Types `text` (the whole text at once) and returns the milliseconds from the moment the
    // search text settled to the moment the list shows its result.
    double search(const QString &text)
    {
        QElapsedTimer sinceSettled;
        bool settled = false;
        const mirl::Watch watch = state->searchQueryProvider.watch([&] {
            sinceSettled.start();
            settled = true;
        });
        screen->searchField()->setText(text);
        const bool shown = waitUntil([&] {
            const auto &list = state->songListProvider.value();
            return settled && list.hasData()
                && screen->listModel()->rowCount() == list.value().size()
                && screen->searchField()->text() == text;
        });
        return shown ? static_cast<double>(sinceSettled.nsecsElapsed()) / 1e6 : -1;
    }

    QString file() const { return dir.filePath(u"mirl_chords.sqlite"_s); }

    QTemporaryDir dir;
    std::unique_ptr<mirl::AppState> state;
    std::unique_ptr<mirl::LibraryScreen> screen;
};

// The libraries made so far, by size. They hold widgets, so they must go before the application
// object does: main() empties this before it returns.
std::map<int, std::unique_ptr<Fixture>> &fixtures()
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture &fixtureOf(int count)
{
    auto &fixture = fixtures()[count];
    if (!fixture)
        fixture = std::make_unique<Fixture>(count);
    return *fixture;
}

void keystrokeToList(benchmark::State &state, const QString &word)
{
    Fixture &fixture = fixtureOf(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        const double milliseconds = fixture.search(word);
        hits = fixture.screen->listModel()->rowCount();
        state.SetIterationTime(milliseconds / 1000.0);
        state.PauseTiming();
        fixture.search(QString()); // back to the whole list, not measured
        state.ResumeTiming();
    }
    state.counters["hits"] = hits;
    state.counters["peakMB"] = peakResidentMegabytes();
}

BENCHMARK_CAPTURE(keystrokeToList, CommonWord, u"love"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokeToList, RareWord, u"4321"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The ranked full-text query alone, on its own connection to the fixture's file: every id in
// rank order, nothing else read.
void bareRankedQuery(benchmark::State &state, const QString &word)
{
    Fixture &fixture = fixtureOf(static_cast<int>(state.range(0)));
    mirl::sql::Connection connection(fixture.file(), mirl::sql::Connection::OpenMode::readOnly);
    const QString query = mirl::buildFtsQuery(word);
    qsizetype hits = 0;
    for (auto _ : state) {
        mirl::sql::Statement statement = connection.prepare(
            u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH ? ORDER BY rank");
        statement.bind(1, query);
        hits = 0;
        while (statement.step())
            ++hits;
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(bareRankedQuery, CommonWord, u"love"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareRankedQuery, RareWord, u"4321"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The worker's share of a keystroke: the ranked ids of the search (both indexes), then the list
// records as the library list reads them.
void searchIds(benchmark::State &state, const QString &word)
{
    Fixture &fixture = fixtureOf(static_cast<int>(state.range(0)));
    mirl::sql::Connection connection(fixture.file(), mirl::sql::Connection::OpenMode::readOnly);
    qsizetype hits = 0;
    for (auto _ : state)
        hits = mirl::searchSongIds(connection, word).size();
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(searchIds, CommonWord, u"love"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void listSearchResult(benchmark::State &state, const QString &word)
{
    Fixture &fixture = fixtureOf(static_cast<int>(state.range(0)));
    mirl::sql::Connection connection(fixture.file(), mirl::sql::Connection::OpenMode::readOnly);
    mirl::SongListOptions options;
    options.query = word;
    qsizetype hits = 0;
    for (auto _ : state)
        hits = mirl::listSongs(connection, mirl::SongSort::title, options).size();
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(listSearchResult, CommonWord, u"love"_s)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Scrolls from the top to the bottom one screen at a time, painting every frame.
void BM_ScrollWholeList(benchmark::State &state)
{
    Fixture &fixture = fixtureOf(static_cast<int>(state.range(0)));
    mirl::GestureListView *view = fixture.screen->listView();
    QScrollBar *bar = view->verticalScrollBar();
    // The view lays its rows out on the next turn of the event loop after a new list.
    waitUntil([&] { return bar->maximum() > 0; });
    int frames = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        frames = 0;
        bar->setValue(0);
        QElapsedTimer frame;
        while (true) {
            frame.start();
            view->viewport()->repaint();
            slowestMs = std::max(slowestMs, static_cast<double>(frame.nsecsElapsed()) / 1e6);
            ++frames;
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + bar->pageStep());
        }
    }
    state.counters["frames"] = frames;
    state.counters["slowestFrameMs"] = slowestMs;
    state.counters["peakMB"] = peakResidentMegabytes();
}
BENCHMARK(BM_ScrollWholeList)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures().clear();
    return 0;
}
