// Importing into an empty library, end to end: a folder of 10,000 generated ChordPro files
// (walked, read, checked, stored) and a ZIP archive of 2,000 (unpacked, walked, imported, the
// temporary folder removed). The files are written once; every iteration starts from a new,
// empty library file. The songs/s counter is the figure to read.
//
// Run one case at a time to read its peak memory:
//   /usr/bin/time -v mirl_bench_import --benchmark_filter=Folder

#include "song_corpus.h"

#include "data/app_database.h"
#include "data/songs_repository.h"
#include "exchange/archive_unpacker.h"
#include "exchange/folder_scan.h"
#include "exchange/import_service.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int folderSongs = 10'000;
constexpr int archiveSongs = 2'000;
// Songs are spread over sub-folders as a real collection would be.
constexpr int songsPerFolder = 500;

QString relativeSongPath(int index)
{
    return u"Set %1/song-%2.cho"_s.arg(index / songsPerFolder).arg(index, 5, 10, QChar(u'0'));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The corpus songs carry an id line (x_guid); sheets written by hand do not, and each of those
// is matched to a stored song by its title and artist instead.
QString songText(int index, bool withId)
{
    QString text = mirl::bench::chordProSong(index);
    if (!withId) {
        const qsizetype start = text.indexOf(u"{x_guid:"_s);
        text.remove(start, text.indexOf(u'\n', start) - start + 1);
    }
    return text;
}

QString writeSongFolder(const QTemporaryDir &dir, bool withIds)
{
    for (int i = 0; i < folderSongs; ++i)
        writeFile(dir.filePath(relativeSongPath(i)), songText(i, withIds).toUtf8());
    return dir.path();
}

const QString &songFolder(bool withIds)
{
    static const QTemporaryDir withIdsDir;
    static const QTemporaryDir withoutIdsDir;
    if (withIds) {
        static const QString path = writeSongFolder(withIdsDir, true);
        return path;
    }
    static const QString path = writeSongFolder(withoutIdsDir, false);
    return path;
}

const QString &songArchive()
{
    static const QTemporaryDir dir;
    static const QString path = [] {
        const QString zipPath = dir.filePath(u"Songs.zip"_s);
        int error = 0;
        zip_t *archive
            = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            throw std::runtime_error("cannot create the archive");
        QList<QByteArray> texts; // read by libzip when the archive is closed
        texts.reserve(archiveSongs);
        for (int i = 0; i < archiveSongs; ++i) {
            texts.append(mirl::bench::chordProSong(i, 7).toUtf8());
            zip_source_t *source
                = zip_source_buffer(archive, texts.constLast().constData(),
                                    static_cast<zip_uint64_t>(texts.constLast().size()), 0);
            zip_file_add(archive, relativeSongPath(i).toUtf8().constData(), source,
                         ZIP_FL_ENC_UTF_8);
        }
        if (zip_close(archive) != 0)
            throw std::runtime_error("cannot write the archive");
        return zipPath;
    }();
    return path;
}

struct EmptyLibrary
{
    EmptyLibrary() : database(dir.filePath(u"mirl_chords.sqlite"_s)), songs(database) { }

    QTemporaryDir dir;
    mirl::AppDatabase database;
    mirl::SongsRepository songs;
};

void report(benchmark::State &state, std::int64_t imported)
{
    state.counters["songs/s"]
        = benchmark::Counter(static_cast<double>(imported), benchmark::Counter::kIsRate);
    state.counters["songs"] = static_cast<double>(imported) / state.iterations();
}

// The wall time waits for the disk at each batch's commit; the CPU time is the work.
void BM_ImportFolder(benchmark::State &state)
{
    const QString folder = songFolder(state.range(0) != 0);
    std::int64_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<EmptyLibrary>();
        state.ResumeTiming();

        const mirl::FolderScan scan = mirl::walkFolder(folder);
        mirl::ImportService service(library->database, library->songs);
        for (const mirl::ImportResult &result : service.importSources(scan.sources()))
            imported += result.isImported();

        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    report(state, imported);
}
BENCHMARK(BM_ImportFolder)
    ->ArgName("withIds")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_ImportArchive(benchmark::State &state)
{
    const QString archive = songArchive();
    QTemporaryDir temporary;
    std::int64_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<EmptyLibrary>();
        state.ResumeTiming();

        const QString unpacked = mirl::unpackArchives({ archive }, temporary.path()).folder;
        const mirl::FolderScan scan = mirl::walkFolder(unpacked);
        mirl::ImportService service(library->database, library->songs);
        for (const mirl::ImportResult &result : service.importSources(scan.sources()))
            imported += result.isImported();
        QDir(unpacked).removeRecursively();

        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    report(state, imported);
}
BENCHMARK(BM_ImportArchive)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
