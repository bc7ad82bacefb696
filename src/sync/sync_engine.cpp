#include "sync/sync_engine.h"

#include "data/library.h"
#include "data/sqlite.h"
#include "sync/library_state.h"
#include "sync/sync_apply.h"
#include "sync/sync_capture.h"
#include "sync/sync_clock.h"
#include "sync/sync_file.h"
#include "sync/sync_folder.h"
#include "sync/sync_records.h"
#include "sync/sync_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

using namespace sync;

// Keys of SyncStore::value.
const QString ownFileKey = u"own.file"_s; // number of this device's last change file
const QString snapshotKey = u"own.snapshot"_s; // change file number of the last snapshot
const QString clockKey = u"clock"_s; // SyncClock's last stamp
const QString capturedKey = u"captured"_s; // library change clock of the last capture

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::int64_t systemClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

struct DeviceFile
{
    bool valid = false;
    QString name;
};

DeviceFile parseDeviceFile(const DecodedFile &file, const QString &guid)
{
    if (file.state != FileState::ok)
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.body).object();
    if (object.value(u"guid"_s).toString() != guid)
        return {};
    return { true, object.value(u"name"_s).toString() };
}

struct Peer
{
    QString guid;
    QString name;
};

class Round
{
public:
    Round(Library &library, const QString &folder, QString deviceGuid, QString deviceName,
          const SyncOptions &options, SyncResult &result)
        : m_library(library),
          m_db(library.database.connection()),
          m_folder(folder, deviceGuid),
          m_guid(std::move(deviceGuid)),
          m_name(std::move(deviceName)),
          m_options(options),
          m_result(result),
          m_store(m_db),
          m_state(library),
          m_clock(options.clock ? options.clock : SyncClock::WallClock(systemClock), 0),
          m_applier(library, m_store, m_state, m_clock, m_name, result)
    { }

    void run()
    {
        SyncStore::install(m_db);
        m_clock.observe(m_store.value(clockKey));
        m_folder.prepareOwnFolder();
        m_folder.removeLeftovers();
        sendOutbox(); // files a stopped round committed but did not write
        capture();
        m_result.devices = 1;
        for (const QString &guid : m_folder.otherDevices()) {
            const DeviceFile device = parseDeviceFile(m_folder.readDevice(guid), guid);
            if (device.valid)
                ++m_result.devices;
            readPeer(Peer { guid, device.name });
        }
        if (m_applier.createdSongs())
            m_applier.reconcilePlaylists();
        writeDeviceFile();
    }

private:
    void hook(const char *point)
    {
        if (m_options.hook)
            m_options.hook(point);
    }

    // Local changes since the last capture become change files. They go into the outbox in
    // the same transaction that notes them as sent, and are written to the folder after the
    // commit: a file out in the folder always belongs to a committed capture, and a stop
    // before it is written leaves it in the outbox for the next round.
    void capture()
    {
        m_library.database.transaction([&] {
            const std::int64_t now = m_state.changeClockNow();
            // The change clocks are this computer's wall clock. Standing before the last
            // capture, it was set back since: edits made after that carry earlier clocks than
            // the last capture, so everything is compared again (what was sent is not sent
            // twice).
            const std::int64_t lastCapture = m_store.value(capturedKey);
            const std::int64_t since = now < lastCapture ? 0 : lastCapture;
            const ChangeSet changes
                = Capture(m_store, m_state, m_clock, m_name).changesSince(since);
            m_store.setValue(capturedKey, now);
            m_store.setValue(clockKey, m_clock.last());
            hook("captured");
            // A first sync of a large library goes out as many files of a few thousand
            // songs: each is applied in a transaction of its own, and a sync program moves
            // them one by one.
            const qsizetype songsPerFile = std::max(1, m_options.songsPerFile);
            for (qsizetype first = 0; first < changes.songs.size(); first += songsPerFile) {
                ChangeSet part;
                part.songs = changes.songs.mid(first, songsPerFile);
                if (first + songsPerFile >= changes.songs.size())
                    part.playlists = changes.playlists;
                queueChangeFile(part);
            }
            if (changes.songs.isEmpty() && !changes.playlists.isEmpty())
                queueChangeFile(changes);
        });
        hook("committed");
        sendOutbox();
        if (m_store.value(ownFileKey) - m_store.value(snapshotKey)
            >= std::max(1, m_options.snapshotEvery))
            writeSnapshot();
    }

    QJsonObject body(const QString &kind, std::int64_t number, const ChangeSet &changes) const
    {
        QJsonArray songs;
        for (const SongRecord &record : changes.songs)
            songs.append(toJson(record));
        QJsonArray playlists;
        for (const PlaylistRecord &record : changes.playlists)
            playlists.append(toJson(record));
        return QJsonObject { { u"kind"_s, kind },   { u"device"_s, m_guid },
                             { u"name"_s, m_name }, { u"number"_s, static_cast<qint64>(number) },
                             { u"songs"_s, songs }, { u"playlists"_s, playlists } };
    }

    void queueChangeFile(const ChangeSet &changes)
    {
        // The folder can hold files this library does not know of (it was restored from an
        // older backup): numbers are never used twice.
        const QList<std::int64_t> existing = m_folder.changeNumbers(m_guid);
        const std::int64_t number
            = std::max({ m_store.value(ownFileKey), existing.isEmpty() ? 0 : existing.last(),
                         m_store.lastQueued() })
            + 1;
        const QByteArray json
            = QJsonDocument(body(u"changes"_s, number, changes)).toJson(QJsonDocument::Compact);
        m_store.queue(number, encodeFile(json));
        m_store.setValue(ownFileKey, number);
    }

    // Writes the change files waiting in the outbox, oldest first.
    void sendOutbox()
    {
        for (const auto &[number, bytes] : m_store.queued()) {
            m_folder.writeOwnChange(number, bytes);
            hook("written");
            m_store.unqueue(number);
            ++m_result.filesWritten;
            m_wroteFiles = true;
        }
    }

    // Everything this device knows, up to its last change file.
    void writeSnapshot()
    {
        QHash<QString, QString> texts;
        sql::Statement rows = m_db.prepare(u"SELECT guid, chordpro FROM songs");
        while (rows.step())
            texts.insert(rows.text(0), rows.text(1));
        ChangeSet everything;
        const QList<SongRecord> songs = m_store.allSongs();
        for (SongRecord record : songs) {
            if (!record.deleted) {
                const auto text = texts.constFind(record.guid);
                if (text == texts.cend())
                    continue;
                record.text = *text;
            }
            everything.songs.append(record);
        }
        everything.playlists = m_store.allPlaylists();
        const std::int64_t number = m_store.value(ownFileKey);
        const QByteArray json
            = QJsonDocument(body(u"snapshot"_s, number, everything)).toJson(QJsonDocument::Compact);
        m_folder.writeOwnSnapshot(encodeFile(json));
        m_store.setValue(snapshotKey, number);
        ++m_result.filesWritten;
    }

    void writeDeviceFile()
    {
        const DeviceFile current = parseDeviceFile(m_folder.readDevice(m_guid), m_guid);
        // Written only when something changed, so an idle device does not keep the sync
        // program (and every other device watching the folder) busy.
        if (current.valid && current.name == m_name && !m_wroteFiles)
            return;
        const QJsonObject object { { u"kind"_s, u"device"_s },
                                   { u"guid"_s, m_guid },
                                   { u"name"_s, m_name },
                                   { u"lastWrite"_s, static_cast<qint64>(m_clock.wall()) } };
        m_folder.writeOwnDevice(encodeFile(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }

    void readPeer(const Peer &peer)
    {
        std::int64_t readUpTo = m_store.readUpTo(peer.guid);
        if (readUpTo == 0 && m_folder.hasSnapshot(peer.guid)) {
            // A device new to this one starts from its snapshot when it has a whole one; the
            // change files are all kept, so a bad snapshot just means reading them all.
            const DecodedFile file = m_folder.readSnapshot(peer.guid);
            if (file.state == FileState::ok && apply(peer, file.body, u"snapshot"_s, 0))
                readUpTo = m_store.readUpTo(peer.guid);
            else if (file.state == FileState::newer) {
                refuseNewer(peer);
                return;
            }
        }
        for (const std::int64_t number : m_folder.changeNumbers(peer.guid)) {
            if (number <= readUpTo)
                continue;
            if (number != readUpTo + 1) {
                // A file in between has not arrived yet: read on from it next time.
                m_result.waiting.append(u"%1: change %2 has not arrived yet"_s.arg(
                    displayName(peer), QString::number(readUpTo + 1)));
                return;
            }
            const DecodedFile file = m_folder.readChange(peer.guid, number);
            if (file.state == FileState::newer) {
                refuseNewer(peer);
                return;
            }
            if (file.state != FileState::ok || !apply(peer, file.body, u"changes"_s, number)) {
                m_result.waiting.append(u"%1: %2 is not complete yet"_s.arg(
                    displayName(peer), nativePath(m_folder.changePath(peer.guid, number))));
                return;
            }
            readUpTo = number;
        }
    }

    static QString displayName(const Peer &peer)
    {
        return peer.name.isEmpty() ? peer.guid.left(8) : peer.name;
    }

    void refuseNewer(const Peer &peer)
    {
        m_result.error
            = u"The computer “%1” syncs with a newer version of Mirl Chords. Update "
              u"Mirl Chords on this computer to receive its changes."_s.arg(displayName(peer));
    }

    // Applies one whole file in one transaction, with the note of how far this device has
    // read; false when its content is not what it should be (nothing is applied then).
    bool apply(const Peer &peer, const QByteArray &json, const QString &kind, std::int64_t number)
    {
        QJsonParseError parseError;
        const QJsonObject object = QJsonDocument::fromJson(json, &parseError).object();
        if (parseError.error != QJsonParseError::NoError
            || object.value(u"kind"_s).toString() != kind
            || object.value(u"device"_s).toString() != peer.guid)
            return false;
        const std::int64_t upTo
            = kind == u"snapshot" ? object.value(u"number"_s).toInteger() : number;
        const SyncResult before = m_result;
        try {
            m_library.database.transaction([&] {
                hook("applying");
                for (const QJsonValue &song : object.value(u"songs"_s).toArray())
                    m_applier.song(songFromJson(song.toObject()));
                for (const QJsonValue &playlist : object.value(u"playlists"_s).toArray())
                    m_applier.playlist(playlistFromJson(playlist.toObject()));
                m_store.setReadUpTo(peer.guid, upTo);
                m_store.setValue(clockKey, m_clock.last());
                hook("applied");
            });
        } catch (...) {
            // Nothing of the file stays: neither its changes nor the counts of them.
            m_result = before;
            throw;
        }
        ++m_result.filesApplied;
        return true;
    }

    Library &m_library;
    sql::Connection &m_db;
    SyncFolder m_folder;
    const QString m_guid;
    const QString m_name;
    const SyncOptions &m_options;
    SyncResult &m_result;
    SyncStore m_store;
    LibraryState m_state;
    SyncClock m_clock;
    Applier m_applier;
    bool m_wroteFiles = false;
};

} // namespace

QString SyncEngine::syncRoot(const QString &folder)
{
    return SyncFolder::rootOf(folder);
}

std::int64_t SyncEngine::localWrites(Library &library)
{
    return library.database.connection().totalChanges();
}

bool SyncEngine::isGuid(const QString &text)
{
    return SyncFolder::isGuid(text);
}

SyncResult SyncEngine::syncOnce(Library &library, const QString &folder, const QString &deviceGuid,
                                const QString &deviceName, const SyncOptions &options)
{
    SyncResult result;
    if (!isGuid(deviceGuid)) {
        result.error = u"This computer has no valid sync identity."_s;
        return result;
    }
    if (folder.isEmpty()) {
        result.error = u"No sync folder is chosen."_s;
        return result;
    }
    if (!QFileInfo(folder).isDir()) {
        result.error
            = u"The sync folder %1 is not there. Is its drive connected?"_s.arg(nativePath(folder));
        return result;
    }
    try {
        Round(library, folder, deviceGuid, deviceName, options, result).run();
    } catch (const sql::DatabaseError &error) {
        result.error = u"The library could not be updated: %1"_s.arg(error.message());
    } catch (const std::exception &error) {
        result.error = QString::fromStdString(error.what());
    }
    return result;
}

} // namespace mirl
