// Writing the library out: 1,000 songs exported as ChordPro files, the same songs as one
// playlist folder and as a shared ZIP archive, and a PDF print-out of 100 songs. The library
// is built once from the generated corpus; every export iteration writes into a new, empty
// folder. The songs/s counter is the figure to read.

#include "song_corpus.h"

#include "data/app_database.h"
#include "data/playlists_repository.h"
#include "data/songs_repository.h"
#include "exchange/export_service.h"
#include "exchange/pdf_service.h"
#include "exchange/share_service.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Also the number of songs credited to each share iteration, since the one playlist holds them
// all.
constexpr int librarySongs = 1'000;
// The first this many stored ids, in corpus order, go into each PDF.
constexpr int printedSongs = 100;

// Members are built in declaration order: the folder exists before the database opens a file in
// it, and both repositories exist before the exporter takes them.
struct Library
{
    Library()
        : database(dir.filePath(u"mirl_chords.sqlite"_s)),
          songs(database),
          playlists(database),
          exporter(songs, playlists)
    {
        // Throws so that the run stops when no temporary folder could be made.
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QList<QString> corpus = mirl::bench::chordProCorpus(librarySongs);
        // All 1,000 upserts share one transaction. With matchExisting off, each text is stored as
        // its own song, and songIds keeps the corpus order.
        database.transaction([&] {
            for (const QString &text : corpus)
                songIds << songs.upsertFromChordPro(text, { .matchExisting = false });
        });
        // One playlist holds every song and carries two tags, so the playlist export and the share
        // archive also write tags.
        playlistId = playlists.createPlaylist(u"Everything"_s);
        playlists.replacePlaylistContents(playlistId, songIds);
        playlists.setTags(playlistId, { u"Live"_s, u"Long"_s });
    }

    QTemporaryDir dir;
    mirl::AppDatabase database;
    mirl::SongsRepository songs;
    mirl::PlaylistsRepository playlists;
    mirl::ExportService exporter;
    QList<std::int64_t> songIds;
    std::int64_t playlistId = 0;
};

Library &library()
{
    // Built on the first call and kept until the program exits. Every benchmark exports the same
    // library, and only the first to run pays for building it.
    static Library shared;
    return shared;
}

void report(benchmark::State &state, std::int64_t songs)
{
    // kIsRate divides the total by the elapsed time: 3,000 songs over 1.5 s reads as 2,000
    // songs/s.
    state.counters["songs/s"]
        = benchmark::Counter(static_cast<double>(songs), benchmark::Counter::kIsRate);
}

void BM_ExportSongs(benchmark::State &state)
{
    Library &lib = library();
    std::int64_t exported = 0;
    int round = 0;
    for (auto _ : state) {
        // Each round uses a new name (songs-1, songs-2, …), so the export never finds earlier
        // files. The removal is paused out of the timing.
        const QString folder = lib.dir.filePath(u"songs-%1"_s.arg(++round));
        exported += lib.exporter.exportSongs(lib.songIds, folder).exported;
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    report(state, exported);
}
BENCHMARK(BM_ExportSongs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPlaylist(benchmark::State &state)
{
    Library &lib = library();
    std::int64_t exported = 0;
    int round = 0;
    for (auto _ : state) {
        const QString folder = lib.dir.filePath(u"playlists-%1"_s.arg(++round));
        // Counts what the exporter reports for the one playlist, so the rate reflects the songs
        // actually written.
        exported += lib.exporter.exportPlaylists({ lib.playlistId }, folder).exported;
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    report(state, exported);
}
BENCHMARK(BM_ExportPlaylist)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SharePlaylistArchive(benchmark::State &state)
{
    Library &lib = library();
    mirl::ShareService sharer(lib.exporter);
    const QString temporary = lib.dir.filePath(u"share"_s);
    QDir().mkpath(temporary);
    std::int64_t shared = 0;
    qint64 archiveBytes = 0;
    for (auto _ : state) {
        const QString archive
            = sharer.playlistsArchive({ lib.playlistId }, u"Everything"_s, temporary);
        // Credits all library songs per iteration, because the archive is not asked for a count.
        shared += librarySongs;
        state.PauseTiming();
        // The size is read before the folder is emptied and made again, so the next iteration
        // starts from an empty folder.
        archiveBytes = QFileInfo(archive).size();
        QDir(temporary).removeRecursively();
        QDir().mkpath(temporary);
        state.ResumeTiming();
    }
    report(state, shared);
    state.counters["archive KB"] = static_cast<double>(archiveBytes) / 1024.0;
}
BENCHMARK(BM_SharePlaylistArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildPdf(benchmark::State &state)
{
    Library &lib = library();
    mirl::PdfService printer(lib.songs);
    const QList<std::int64_t> ids = lib.songIds.mid(0, printedSongs);
    std::int64_t printed = 0;
    qsizetype pdfBytes = 0;
    for (auto _ : state) {
        // The PDF is built in memory, and only the size from the last iteration is reported.
        const QByteArray pdf = printer.buildPdfForSongs(ids);
        pdfBytes = pdf.size();
        printed += ids.size();
    }
    report(state, printed);
    state.counters["PDF KB"] = static_cast<double>(pdfBytes) / 1024.0;
}
BENCHMARK(BM_BuildPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts need a GUI application; the offscreen platform is set above only when no platform was
    // chosen through the environment.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
