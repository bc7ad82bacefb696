// A separate process that works on one library and syncs it with a folder, for the test that
// stops it with kill -9 part way. Usage:
//   mirl_sync_helper <library> <folder> <device guid> <device name> seed <songs>
//   mirl_sync_helper <library> <folder> <device guid> <device name> work <rounds>
//   mirl_sync_helper <library> <folder> <device guid> <device name> sync
// With MIRL_SYNC_STOP_AT set to a hook point of the engine ("written", "applying",
// "applied"), the helper prints "stopped at <point>" when it gets there and waits to be killed.

#include "data/app_database.h"
#include "data/library.h"
#include "sync/sync_engine.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

void addSongs(mirl::Library &library, int count, const QString &prefix)
{
    library.database.transaction([&] {
        for (int i = 0; i < count; ++i)
            library.songs.upsertFromChordPro(
                u"{title: %1 %2}\n[C]Words of song %2\n[G]More words"_s.arg(prefix).arg(i),
                { .matchExisting = false });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fputs("usage: mirl_sync_helper library folder guid name seed|work|sync [n]\n", stderr);
        return 2;
    }
    const QString &folder = args[2];
    const QString &guid = args[3];
    const QString &name = args[4];
    const QString &command = args[5];
    const int count = args.size() > 6 ? args[6].toInt() : 1;

    mirl::AppDatabase database(args[1]);
    mirl::Library library { database };

    mirl::SyncOptions options;
    options.snapshotEvery = 3;
    const QByteArray stopAt = qgetenv("MIRL_SYNC_STOP_AT");
    options.hook = [&](const char *point) {
        if (stopAt.isEmpty() || stopAt != point)
            return;
        std::printf("stopped at %s\n", point);
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(60));
    };
    const auto sync = [&] {
        const mirl::SyncResult result
            = mirl::SyncEngine::syncOnce(library, folder, guid, name, options);
        if (!result.ok()) {
            std::fprintf(stderr, "sync failed: %s\n", qPrintable(result.error));
            return false;
        }
        for (const QString &waiting : result.waiting)
            std::fprintf(stderr, "waiting: %s\n", qPrintable(waiting));
        std::printf("synced %d written %d applied\n", result.filesWritten, result.filesApplied);
        std::fflush(stdout);
        return true;
    };

    if (command == u"seed") {
        addSongs(library, count, name);
        return 0;
    }
    if (command == u"sync")
        return sync() ? 0 : 1;
    if (command == u"work") {
        for (int round = 0; round < count; ++round) {
            addSongs(library, 20, name + u" round "_s + QString::number(round));
            const QList<mirl::SongListItem> songs = library.songs.listSongs(mirl::SongSort::title);
            for (int i = 0; i < songs.size(); i += 7) {
                const std::optional<mirl::SongRow> row = library.songs.getById(songs[i].id);
                library.songs.updateChordpro(row->id, row->chordpro + u"\nedited by "_s + name);
                library.songs.setStarred(row->id, !row->starred);
            }
            if (!sync())
                return 1;
        }
        return 0;
    }
    return 2;
}
