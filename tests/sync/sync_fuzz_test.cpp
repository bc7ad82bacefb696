// Random and mutated sync files: broken framing, broken JSON, and well-framed files whose
// records have every field replaced by values of the wrong type, out of range, huge or aimed at
// other songs. The reader must never crash or accept what it cannot use, and a round applying
// the files must leave a whole library that still holds every song it had.

#include "sync_device.h"

#include "data/sqlite.h"
#include "sync/sync_file.h"
#include "sync/sync_reader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace mirl::test {
namespace {

class Fuzzer
{
public:
    explicit Fuzzer(unsigned seed) : m_random(seed) { }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QString guid()
    {
        QString text;
        for (int i = 0; i < 32; ++i)
            text += QChar(u"0123456789abcdef"[below(16)]);
        return text;
    }

    // A value from the kinds that break naive readers.
    QJsonValue value(const QStringList &knownGuids)
    {
        switch (below(14)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return below(2) == 0;
        case 2:
            return -1;
        case 3:
            return 1e300;
        case 4:
            return static_cast<qint64>(9007199254740993LL);
        case 5:
            return u""_s;
        case 6:
            return guid();
        case 7:
            return knownGuids.isEmpty() ? guid() : knownGuids[below(int(knownGuids.size()))];
        case 8:
            return QString(below(20) == 0 ? sync::maxTextLength + 1 : 40, QChar(u'x'));
        case 9: {
            QJsonArray many;
            for (int i = 0; i < 500; ++i)
                many.append(i);
            return many;
        }
        case 10:
            return QJsonObject { { u"song"_s, knownGuids.value(0) }, { u"capo"_s, 99 } };
        case 11:
            return QJsonArray { QJsonArray { 1, 2 }, QJsonValue::Null };
        case 12:
            return QString(u"{x_guid: "_s + knownGuids.value(0) + u"}\n{title: Hijack}"_s);
        default:
            return 3.5;
        }
    }

    // Replaces a few values anywhere in the record with hostile ones.
    QJsonValue mutate(const QJsonValue &original, const QStringList &knownGuids, int depth = 0)
    {
        if (depth > 4 || below(6) == 0)
            return below(3) == 0 ? value(knownGuids) : original;
        if (original.isObject()) {
            QJsonObject object = original.toObject();
            const QStringList keys = object.keys();
            for (const QString &key : keys)
                object.insert(key, mutate(object.value(key), knownGuids, depth + 1));
            if (below(4) == 0)
                object.insert(u"fields"_s, QJsonObject { { u"capo"_s, value(knownGuids) } });
            return object;
        }
        if (original.isArray()) {
            QJsonArray array = original.toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                array[i] = mutate(array[i], knownGuids, depth + 1);
            return array;
        }
        return below(4) == 0 ? value(knownGuids) : original;
    }

    QByteArray flipBytes(QByteArray bytes)
    {
        const int flips = 1 + below(8);
        for (int i = 0; i < flips && !bytes.isEmpty(); ++i)
            bytes[below(int(bytes.size()))] = char(below(256));
        return bytes;
    }

    std::mt19937 m_random;
};

QJsonObject bodyOf(const QByteArray &file)
{
    return QJsonDocument::fromJson(sync::decodeFile(file).body).object();
}

TEST(SyncFuzz, RandomAndMutatedFilesNeverCrashOrHijack)
{
    // A real change file to start from: songs with settings and a playlist.
    SyncDevice laptop(u"Laptop"_s);
    SyncDevice stage(u"Stage PC"_s);
    QList<std::int64_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.append(laptop.addSong(u"Song %1"_s.arg(i), u"[C]words %1"_s.arg(i)));
    laptop.library.songs.setCapo(ids[0], 2);
    const std::int64_t list = laptop.library.playlists.createPlaylist(u"Friday"_s);
    laptop.library.playlists.replacePlaylistContents(list, ids);
    ASSERT_TRUE(laptop.sync().ok());
    const QByteArray seed = readAll(SyncEngine::syncRoot(laptop.folder) + u'/' + laptop.guid
                                    + u"/changes/0000000001.mirlsync"_s);
    const QJsonObject seedBody = bodyOf(seed);
    ASSERT_FALSE(seedBody.isEmpty());

    // The receiving computer has songs of its own that nothing may take over.
    QStringList own;
    for (int i = 0; i < 3; ++i)
        own.append(stage.guidOf(stage.addSong(u"Own %1"_s.arg(i), u"[G]own"_s)));

    Fuzzer fuzz(20240611);
    const QString device = laptop.guid;
    int parsed = 0;
    int accepted = 0;
    // The reader alone: framing, JSON and records.
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        switch (fuzz.below(4)) {
        case 0:
            bytes = fuzz.flipBytes(seed); // mostly fails the checksum
            break;
        case 1:
            bytes = sync::encodeFile(fuzz.flipBytes(sync::decodeFile(seed).body)); // bad JSON
            break;
        case 2:
            bytes = seed.left(fuzz.below(int(seed.size())));
            break;
        default: {
            const QJsonObject body = fuzz.mutate(seedBody, own).toObject();
            bytes = sync::encodeFile(QJsonDocument(body).toJson(QJsonDocument::Compact));
        }
        }
        const sync::ParsedFile file
            = sync::parseSyncFile({ sync::ReadState::ok, bytes }, u"changes"_s, device, 1);
        ++parsed;
        if (file.state == sync::ParsedFile::State::ok) {
            ++accepted;
            for (const sync::SongRecord &song : file.changes.songs) {
                EXPECT_TRUE(sync::isGuid(song.guid));
                EXPECT_LE(song.text.size(), sync::maxTextLength);
            }
        }
    }

    // Reading and applying: each mutated file arrives from a device of its own.
    int applied = 0;
    for (int i = 0; i < 60; ++i) {
        const QString peer = fuzz.guid();
        QJsonObject body = fuzz.mutate(seedBody, own).toObject();
        body.insert(u"device"_s, peer);
        body.insert(u"number"_s, 1);
        body.insert(u"kind"_s, u"changes"_s);
        const QString path
            = SyncEngine::syncRoot(stage.folder) + u'/' + peer + u"/changes/0000000001.mirlsync"_s;
        stage.dir.write(QDir(stage.dir.path()).relativeFilePath(path),
                        sync::encodeFile(QJsonDocument(body).toJson(QJsonDocument::Compact)));
        const SyncResult result = stage.sync();
        EXPECT_TRUE(result.ok()) << i << ": " << result.error.toStdString();
        applied += result.filesApplied;
        QDir(SyncEngine::syncRoot(stage.folder) + u'/' + peer).removeRecursively();
    }
    // Every song of its own is still there; a record that edited one apart left the text it
    // replaced as a conflict copy.
    for (const QString &guid : std::as_const(own))
        EXPECT_TRUE(stage.library.songs.getByGuid(guid).has_value()) << guid.toStdString();
    EXPECT_GE(stage.songTexts().join(u'\n').count(u"[G]own"_s), 3);
    auto check = stage.database.connection().prepare(u"PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), u"ok"_s);
    std::printf("sync fuzz: %d files through the reader (%d accepted), 60 through a whole round "
                "(%d applied)\n",
                parsed, accepted, applied);
}

} // namespace
} // namespace mirl::test
