/*
 * Simulates the computers of the sync tests. Each SyncDevice owns a temporary directory that holds
 * its database file and its copy of the sync folder, and `sync()` runs one engine pass with the
 * device's clock shifted by its offset. The state readers key songs (read straight from SQLite)
 * and playlists (read through the library) by guid instead of local row id, so `describe()` gives
 * equal text on two devices that hold the same data. `copyFolder` plays the file sync program
 * between two devices: it copies files that differ in shuffled order, skips the receiver's own
 * device folder, and can cut copies short.
 */
#include "sync_device.h"

#include "data/guid.h"
#include "data/sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl::test {

// `folder` and `database` are built from `dir`, which works only because `dir` is declared before
// them in the class; reordering those members would use it before it exists. An empty guid gets a
// fresh one.
SyncDevice::SyncDevice(QString deviceName, std::int64_t clockOffsetMs, QString deviceGuid)
    : name(std::move(deviceName)),
      guid(deviceGuid.isEmpty() ? newGuid() : std::move(deviceGuid)),
      clockOffset(clockOffsetMs),
      folder(dir.filePath(u"shared"_s)),
      database(dir.filePath(u"mirl_chords.sqlite"_s))
{
    // The folder is created up front because the engine reports a missing sync folder as an error.
    QDir().mkpath(folder);
}

SyncResult SyncDevice::sync()
{
    SyncOptions options;
    // The offset is copied into the lambda, so each sync uses the offset current at the time of
    // that call. With -5 hours, the engine's clock reads 18,000,000 ms behind the system clock.
    const std::int64_t offset = clockOffset;
    options.clock = [offset] { return QDateTime::currentMSecsSinceEpoch() + offset; };
    // The snapshot test counts on this: with seven synced changes, files one to five are covered
    // by a snapshot.
    options.snapshotEvery = 5;
    return SyncEngine::syncOnce(library, folder, guid, name, options);
}

std::int64_t SyncDevice::addSong(const QString &title, const QString &body)
{
    // The title becomes a directive at the top of the text, e.g. ("Morning", "[C]Sun") gives
    // "{title: Morning}\n[C]Sun".
    return library.songs.upsertFromChordPro(u"{title: "_s + title + u"}\n"_s + body,
                                            { .matchExisting = false });
}

std::int64_t SyncDevice::idOf(const QString &songGuid)
{
    // An unknown guid gives 0, which the tests use to check that a song was deleted.
    return database.connection()
        .queryInt64(u"SELECT id FROM songs WHERE guid = ?", songGuid)
        .value_or(0);
}

QString SyncDevice::guidOf(std::int64_t songId)
{
    auto statement = database.connection().prepare(u"SELECT guid FROM songs WHERE id = ?");
    statement.bind(1, songId);
    // An id with no row gives an empty string.
    return statement.step() ? statement.text(0) : QString();
}

QMap<QString, QJsonObject> SyncDevice::songState()
{
    QMap<QString, QJsonObject> songs;
    // Nullable settings map to JSON null rather than 0, so an unset value and an explicit zero
    // stay distinguishable when two devices are compared.
    auto row = database.connection().prepare(
        u"SELECT guid, chordpro, starred, transpose, capo, reading_font_size, reading_columns, "
        u"scroll_duration, prefer_flats FROM songs");
    while (row.step()) {
        songs.insert(row.text(0),
                     QJsonObject { { u"text"_s, row.text(1) },
                                   { u"starred"_s, row.boolean(2) },
                                   { u"transpose"_s, row.integer(3) },
                                   { u"capo"_s, row.integer(4) },
                                   { u"fontSize"_s, row.isNull(5) ? QJsonValue() : row.real(5) },
                                   { u"columns"_s, row.isNull(6) ? QJsonValue() : row.integer(6) },
                                   { u"pace"_s, row.isNull(7) ? QJsonValue() : row.real(7) },
                                   { u"flats"_s, row.boolean(8) } });
    }
    return songs;
}

QMap<QString, QJsonObject> SyncDevice::playlistState()
{
    QMap<QString, QJsonObject> playlists;
    // Each entry names its song by guid through `guidOf`, since row ids differ between devices.
    const QList<Playlist> rows = library.playlists.listPlaylists(PlaylistSort::custom);
    const QMap<std::int64_t, QStringList> tags = library.playlists.tagsByPlaylist();
    for (const Playlist &playlist : rows) {
        QJsonArray entries;
        for (const PlaylistEntry &entry : library.playlists.listEntries(playlist.id)) {
            entries.append(QJsonObject {
                { u"song"_s, guidOf(entry.songId) },
                { u"transpose"_s,
                  entry.transposeOverride ? QJsonValue(*entry.transposeOverride) : QJsonValue() },
                { u"capo"_s, entry.capoOverride ? QJsonValue(*entry.capoOverride) : QJsonValue() },
                { u"note"_s, entry.notes ? QJsonValue(*entry.notes) : QJsonValue() } });
        }
        // Tags are case-folded so "live" on one device and "Live" on another compare equal.
        QStringList folded;
        for (const QString &tag : tags.value(playlist.id))
            folded.append(tag.toCaseFolded());
        playlists.insert(playlist.guid,
                         QJsonObject { { u"name"_s, playlist.name },
                                       { u"color"_s, playlist.color.value_or(QString()) },
                                       { u"tags"_s, QJsonArray::fromStringList(folded) },
                                       { u"entries"_s, entries },
                                       { u"position"_s, playlist.position } });
    }
    return playlists;
}

QStringList SyncDevice::songTexts()
{
    QStringList texts;
    auto row = database.connection().prepare(u"SELECT chordpro FROM songs");
    while (row.step())
        texts.append(row.text(0));
    return texts;
}

// A QMap iterates in ascending key order, so equal maps give identical text, one "guid {json}"
// line each, and a gtest diff points at the differing guid.
std::string describe(const QMap<QString, QJsonObject> &state)
{
    std::string text;
    for (auto it = state.begin(); it != state.end(); ++it)
        text += it.key().toStdString() + ' '
            + QJsonDocument(*it).toJson(QJsonDocument::Compact).toStdString() + '\n';
    return text;
}

void copyFolder(const SyncDevice &from, const SyncDevice &to, std::mt19937 &random,
                double cutChance)
{
    // The receiver's own device folder, whose files only that device writes.
    const QString ownRoot = SyncEngine::syncRoot(to.folder) + u'/' + to.guid;
    QStringList paths;
    // Hidden files are included so dot files travel too.
    QDirIterator files(from.folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths.append(QDir(from.folder).relativeFilePath(files.next()));
    // Shuffling makes files arrive in any order. The caller's seeded generator keeps each run
    // repeatable.
    std::shuffle(paths.begin(), paths.end(), random);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (const QString &relative : std::as_const(paths)) {
        const QString target = QDir(to.folder).filePath(relative);
        // The trailing slash matches only files inside the own folder, not a sibling folder whose
        // name merely starts with the same guid.
        if (target.startsWith(ownRoot + u'/'))
            continue; // a computer's own files only ever come from itself
        QFile source(QDir(from.folder).filePath(relative));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = source.readAll();
        QFile existing(target);
        // An unchanged file is not rewritten. A missing target fails to open and falls through to
        // the copy.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            continue;
        existing.close();
        // With size 10 the cut length is drawn from 0 to 9, so a cut copy is always shorter. A
        // one-byte file is never cut.
        if (bytes.size() > 1 && chance(random) < cutChance)
            bytes.truncate(std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        // ASSERT in this void function stops the whole copy on the first file that cannot be
        // written.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
}

} // namespace mirl::test
