// The reading view: laying a song out, the whole fit (every trial), a refit after a resize and
// one painted frame while scrolling. Run without a display (QT_QPA_PLATFORM=offscreen is set
// when nothing else is chosen).
#include "domain/chordpro_parser.h"
#include "exchange/embedded_fonts.h"
#include "song_corpus.h"
#include "ui/reading/auto_fit.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/song_layout.h"
#include "ui/theme/mirl_palette.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// A song of exactly `lines` source lines after its title, made of corpus songs' sections.
Song songWithLines(int lines)
{
    QStringList body;
    for (int index = 0; body.size() < lines; ++index) {
        for (const QString &line : bench::chordProSong(index).split(u'\n')) {
            if (line.startsWith(u"{title") || line.startsWith(u"{artist")
                || line.startsWith(u"{key") || line.startsWith(u"{x_guid"))
                continue;
            body.append(line);
            if (body.size() == lines)
                break;
        }
    }
    return ChordProParser::parse(u"{title: Bench}\n"_s + body.join(u'\n'));
}

// One mebibyte of ChordPro: corpus songs one after another.
Song megabyteSong()
{
    QString text = u"{title: Medley}\n"_s;
    for (int index = 0; text.size() < 1024 * 1024; ++index)
        text += bench::chordProSong(index) + u'\n';
    return ChordProParser::parse(text);
}

// The song screen's page inside a window: 16 on each side, the app bar above, 16 on top and
// 40 below.
constexpr int sideInsets = 32;
constexpr int verticalChrome = 57 + 16 + 40;

const Song &songOf(int lines)
{
    static std::map<int, Song> songs;
    auto found = songs.find(lines);
    if (found == songs.end())
        found = songs.emplace(lines, lines > 0 ? songWithLines(lines) : megabyteSong()).first;
    return found->second;
}

FitMeasure measureFor(const Song &song, qreal width)
{
    return [&song, width](qreal font, int columns) {
        return probeOf(
            SongLayout::compute(song, SongLayoutOptions { font, false, columns, width }));
    };
}

void BM_Layout(benchmark::State &state)
{
    const Song &song = songOf(int(state.range(0)));
    for (auto _ : state) {
        const SongLayout layout
            = SongLayout::compute(song, SongLayoutOptions { 19, false, 1, 1280 - sideInsets });
        benchmark::DoNotOptimize(layout.height());
    }
}
BENCHMARK(BM_Layout)->Arg(60)->Arg(150)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LayoutMegabyte(benchmark::State &state)
{
    const Song &song = songOf(0);
    for (auto _ : state) {
        const SongLayout layout
            = SongLayout::compute(song, SongLayoutOptions { 19, false, 1, 1280 - sideInsets });
        benchmark::DoNotOptimize(layout.height());
    }
}
BENCHMARK(BM_LayoutMegabyte)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole fit of a freshly opened song: every trial size and column count.
void BM_Fit(benchmark::State &state)
{
    const Song &song = songOf(int(state.range(0)));
    const int width = int(state.range(1)) - sideInsets;
    const int height = int(state.range(2)) - verticalChrome;
    int measurements = 0;
    for (auto _ : state) {
        AutoFit fit;
        benchmark::DoNotOptimize(fit.run(width, height, measureFor(song, width)));
        measurements = fit.measurements();
    }
    state.counters["layouts"] = measurements;
}
BENCHMARK(BM_Fit)
    ->Args({ 60, 1280, 800 })
    ->Args({ 150, 1280, 800 })
    ->Args({ 60, 1920, 1080 })
    ->Args({ 150, 1920, 1080 })
    ->Args({ 2000, 1280, 800 })
    ->Unit(benchmark::kMillisecond);

// The same fit as the screen runs it off the window's thread: the search, then the sheet of
// the result handed over (usually the last trial, not laid out again).
void BM_FitSong(benchmark::State &state)
{
    const Song &song = songOf(int(state.range(0)));
    SongLayoutOptions sheet;
    sheet.width = qreal(state.range(1) - sideInsets);
    sheet.dpi = readingScreenDpi();
    const qreal height = qreal(state.range(2) - verticalChrome);
    const std::atomic_bool cancelled = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(fitSong(AutoFit(), song, sheet, height, cancelled).layout);
}
BENCHMARK(BM_FitSong)
    ->Args({ 60, 1280, 800 })
    ->Args({ 150, 1920, 1080 })
    ->Unit(benchmark::kMillisecond);

// A refit after the window was dragged a little narrower: it starts from the last result.
void BM_ResizeRefit(benchmark::State &state)
{
    const Song &song = songOf(int(state.range(0)));
    AutoFit fit;
    fit.run(1280 - sideInsets, 800 - verticalChrome, measureFor(song, 1280 - sideInsets));
    int step = 0;
    int measurements = 0;
    for (auto _ : state) {
        const int width = 1280 - sideInsets - (++step % 2 == 0 ? 0 : 10);
        benchmark::DoNotOptimize(fit.run(width, 800 - verticalChrome, measureFor(song, width)));
        measurements = fit.measurements();
    }
    state.counters["layouts"] = measurements;
}
BENCHMARK(BM_ResizeRefit)->Arg(60)->Arg(150)->Unit(benchmark::kMillisecond);

// One frame while scrolling: the visible part of the laid-out sheet painted at a new offset.
void BM_ScrollFrame(benchmark::State &state)
{
    const Song &song = songOf(int(state.range(0)));
    const SongLayout layout
        = SongLayout::compute(song, SongLayoutOptions { 28, false, 1, 1280 - sideInsets });
    QImage frame(1280, 800 - 57, QImage::Format_ARGB32_Premultiplied);
    const MirlPalette &palette = MirlPalette::light();
    qreal offset = 0;
    for (auto _ : state) {
        offset = std::fmod(offset + 7.3, std::max(1.0, layout.height() - frame.height()));
        frame.fill(palette.background);
        QPainter painter(&frame);
        painter.translate(16, 16 - offset);
        layout.paint(painter, palette, QRectF(0, offset, 1280, frame.height()));
    }
    state.counters["sheetHeight"] = layout.height();
}
BENCHMARK(BM_ScrollFrame)->Arg(150)->Arg(2000)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mirl

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mirl::registerEmbeddedFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
