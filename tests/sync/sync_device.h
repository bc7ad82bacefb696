#pragma once

// One simulated computer for the sync tests: its own library file and its own copy of the
// sync folder (what a sync program keeps equal between computers), a guid, a name and a clock
// that can be set hours off. `copyFolder` plays the sync program between two computers.

#include "data/app_database.h"
#include "data/library.h"
#include "support/temp_dir.h"
#include "sync/sync_engine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <random>

namespace mirl::test {

class SyncDevice
{
public:
    SyncDevice(QString name, std::int64_t clockOffsetMs = 0, QString deviceGuid = {});

    SyncResult sync();

    const QString name;
    const QString guid;
    std::int64_t clockOffset; // added to the system clock the engine sees
    TempDir dir;
    QString folder; // this computer's copy of the sync folder
    AppDatabase database;
    Library library { database };

    std::int64_t addSong(const QString &title, const QString &body);
    std::int64_t idOf(const QString &songGuid);
    QString guidOf(std::int64_t songId);

    // Everything that must be equal on every device: songs by guid (text and small fields)
    // and playlists by guid (name, colour, tags, entries with their stage, position).
    QMap<QString, QJsonObject> songState();
    QMap<QString, QJsonObject> playlistState();
    QStringList songTexts();
};

// Copies every file of `from`'s folder that `to`'s folder lacks or holds differently, except
// files in `to`'s own device folder, in a random order. With `cutChance` above 0 some copies
// stop part way, as a sync program's copy in progress would look.
// The state as readable text, for comparisons that name what differs.
std::string describe(const QMap<QString, QJsonObject> &state);

void copyFolder(const SyncDevice &from, const SyncDevice &to, std::mt19937 &random,
                double cutChance = 0.0);

} // namespace mirl::test
