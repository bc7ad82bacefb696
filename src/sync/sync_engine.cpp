#include "sync/sync_engine.h"

#include "data/guid.h"
#include "data/library.h"
#include "data/sqlite.h"
#include "sync/library_state.h"
#include "sync/sync_apply.h"
#include "sync/sync_capture.h"
#include "sync/sync_clock.h"
#include "sync/sync_file.h"
#include "sync/sync_folder.h"
#include "sync/sync_reader.h"
#include "sync/sync_records.h"
#include "sync/sync_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSysInfo>

#include <algorithm>
#include <new>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

Q_LOGGING_CATEGORY(engineLog, "mirl.sync.engine")

using namespace sync;

// Keys of SyncStore::value.
const QString ownFileKey = u"own.file"_s; // number of this device's last change file
const QString snapshotKey = u"own.snapshot"_s; // change file number of the last snapshot
const QString clockKey = u"clock"_s; // SyncClock's last stamp
const QString loggedKey = u"logged"_s; // the row of the change log captured up to
// The first of this device's own change files still to read back after its library was
// restored from an older backup; 0 when there is none.
const QString catchUpKey = u"own.catchUp"_s;
QString waitSinceKey(const QString &device)
{
    return u"wait.since."_s + device;
}
QString waitRoundsKey(const QString &device)
{
    return u"wait.rounds."_s + device;
}
// Keys of SyncStore::text.
const QString machineKey = u"machine"_s; // the machine the library last synced on
const QString identityKey = u"identity"_s; // the guid it syncs as, once it had to take one
const QString replacedKey = u"identity.replaced"_s; // the guid it took that one instead of

// Rounds a device may keep this one waiting for its next change file before the state line
// says so: a sync program often delivers files a little out of order.
constexpr int roundsBeforeStalled = 3;
// Largest change file this device writes (before framing): far below what readers accept.
constexpr qsizetype bytesPerFile = 16 * 1024 * 1024;

std::int64_t systemClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString machineOf(const SyncOptions &options)
{
    if (!options.machine.isEmpty())
        return options.machine;
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(32));
}

// The library's parts a step of the round uses.
struct Parts
{
    explicit Parts(Library &library) : store(library.database.connection()), state(library) { }
    SyncStore store;
    LibraryState state;
};

struct Peer
{
    QString guid;
    bool valid = false; // its device file is whole and names it
    QString name;
    std::optional<std::int64_t> lastFile;
    bool waiting = false;
};

class Round
{
public:
    Round(const SyncEngine::LibraryAccess &access, const QString &folder, QString deviceGuid,
          QString deviceName, const SyncOptions &options, SyncResult &result)
        : m_access(access),
          m_folderPath(folder),
          m_folder(folder, deviceGuid),
          m_guid(std::move(deviceGuid)),
          m_name(std::move(deviceName)),
          m_options(options),
          m_result(result),
          m_clock(options.clock ? options.clock : SyncClock::WallClock(systemClock), 0)
    { }

    void run()
    {
        prepareFolder();
        withLibrary([&](Library &library) { start(library); });
        if (!m_result.newIdentity.isEmpty()) {
            m_folder = SyncFolder(m_folderPath, m_guid);
            prepareFolder();
        }
        findOwnFilesAhead();
        sendOutbox(); // files a stopped round committed but did not write
        capture();
        sendOutbox();
        writeSnapshot();
        catchUpOwnFiles();
        readPeers();
        if (m_createdSongs)
            withLibrary([&](Library &library) {
                Parts parts(library);
                applier(library, parts).reconcilePlaylists();
            });
        writeDeviceFile();
        if (m_result.error.isEmpty())
            m_result.error = m_writeError;
    }

private:
    template<typename Work> void withLibrary(Work &&work)
    {
        m_access([&](Library &library) { work(library); });
    }

    bool stopped() const { return m_options.stop && m_options.stop(); }

    void hook(const char *point)
    {
        if (m_options.hook)
            m_options.hook(point);
    }

    Applier applier(Library &library, Parts &parts)
    {
        return Applier(library, parts.store, parts.state, m_clock, m_name, m_result);
    }

    // A folder this device cannot write in stops only what it sends: changes that arrive are
    // still applied.
    void prepareFolder()
    {
        try {
            m_folder.prepareOwnFolder();
            m_folder.removeLeftovers();
            m_canWrite = true;
        } catch (const FolderError &error) {
            m_canWrite = false;
            m_writeError = QString::fromStdString(error.what());
        }
    }

    void start(Library &library)
    {
        sql::Connection &db = library.database.connection();
        SyncStore::install(db);
        Parts parts(library);
        // Changes made before the log of changes existed are not in it: the first capture
        // that reads the log compares everything.
        m_fullCapture = parts.store.value(loggedKey, -1) < 0;
        m_clock.observe(parts.store.value(clockKey));
        db.transaction([&] { checkIdentity(parts.store); });
        m_ownFile = parts.store.value(ownFileKey);
        m_catchUpFrom = parts.store.value(catchUpKey);
        m_catchUpTo = m_catchUpFrom > 0 ? m_ownFile : 0;
        for (const auto &[device, number] : parts.store.allReadUpTo())
            m_readUpTo.insert(device, number);
    }

    // A library whose data folder was copied to another computer would sync under the same
    // identity as the original, and the two would skip each other's changes and overwrite
    // each other's files. The library notes the machine it syncs on; on another machine it
    // takes an identity of its own and reads the original's files as another device's.
    void checkIdentity(SyncStore &store)
    {
        if (store.text(replacedKey) == m_guid && isGuid(store.text(identityKey))) {
            // Told the old identity again (it was not kept): the new one stays.
            m_guid = store.text(identityKey);
            m_result.newIdentity = m_guid;
            return;
        }
        const QString machine = machineOf(m_options);
        const QString known = store.text(machineKey);
        if (machine.isEmpty() || known == machine)
            return;
        store.setText(machineKey, machine);
        if (known.isEmpty())
            return;
        const QString original = m_guid;
        m_guid = newGuid();
        m_result.newIdentity = m_guid;
        store.setText(identityKey, m_guid);
        store.setText(replacedKey, original);
        // Everything up to the last file it wrote as the original is known here already.
        store.setReadUpTo(original, store.value(ownFileKey));
        // Files committed but not written yet go out under the new identity.
        const QList<std::pair<std::int64_t, QByteArray>> queued = store.queued();
        std::int64_t number = 0;
        for (const auto &[old, bytes] : queued) {
            store.unqueue(old);
            const DecodedFile decoded = decodeFile(bytes);
            QJsonObject body = QJsonDocument::fromJson(decoded.body).object();
            if (body.isEmpty())
                continue;
            body.insert(u"device"_s, m_guid);
            body.insert(u"number"_s, static_cast<qint64>(++number));
            store.queue(number, encodeFile(QJsonDocument(body).toJson(QJsonDocument::Compact)));
        }
        store.setValue(ownFileKey, number);
        store.setValue(snapshotKey, 0);
        store.setValue(catchUpKey, 0);
        qCInfo(engineLog) << "library copied from another computer: now syncing as" << m_guid;
    }

    // This device's own change files beyond the last one its library knows it wrote: the
    // library was restored from an older backup. They are read back like another device's
    // (after this round's capture, so nothing edited since the restore is overwritten), and
    // numbering goes on after them.
    void findOwnFilesAhead()
    {
        if (m_catchUpFrom > 0 || !m_result.newIdentity.isEmpty())
            return;
        std::int64_t last = m_ownFile;
        while (!stopped()) {
            const ParsedFile file = parseSyncFile(m_folder.readChange(m_guid, last + 1),
                                                  u"changes"_s, m_guid, last + 1);
            if (file.state != ParsedFile::State::ok)
                break;
            ++last;
        }
        if (last == m_ownFile)
            return;
        m_catchUpFrom = m_ownFile + 1;
        m_catchUpTo = last;
        withLibrary([&](Library &library) {
            Parts parts(library);
            library.database.transaction([&] {
                parts.store.setValue(catchUpKey, m_catchUpFrom);
                parts.store.setValue(ownFileKey, std::max(last, parts.store.value(ownFileKey)));
            });
        });
        qCInfo(engineLog) << "own change files" << m_catchUpFrom << "to" << last
                          << "are newer than the library: reading them back";
    }

    void catchUpOwnFiles()
    {
        for (std::int64_t number = m_catchUpFrom; number > 0 && number <= m_catchUpTo; ++number) {
            if (stopped())
                return;
            const ParsedFile file
                = parseSyncFile(m_folder.readChange(m_guid, number), u"changes"_s, m_guid, number);
            if (file.state != ParsedFile::State::ok) {
                // Gone meanwhile, or unreadable: there is nothing more to read back.
                withLibrary(
                    [&](Library &library) { Parts(library).store.setValue(catchUpKey, 0); });
                return;
            }
            const std::int64_t next = number < m_catchUpTo ? number + 1 : 0;
            applyFile(file, [next](SyncStore &store) { store.setValue(catchUpKey, next); });
            ++m_result.ownFilesCaughtUp;
        }
    }

    // Local changes since the last capture become change files. They go into the outbox in
    // the same transaction that notes them as sent, and are written to the folder after the
    // commit: a file out in the folder always belongs to a committed capture, and a stop
    // before it is written leaves it in the outbox for the next round.
    void capture()
    {
        withLibrary([&](Library &library) {
            Parts parts(library);
            library.database.transaction([&] {
                // The log of changes numbers them in an order that only grows, so an edit
                // made just after the computer's clock was set back is found like any other.
                const SyncStore::Logged logged
                    = parts.store.loggedAfter(parts.store.value(loggedKey));
                Capture capture(parts.store, parts.state, m_clock, m_name);
                const ChangeSet changes = m_fullCapture
                    ? capture.everything()
                    : capture.of(logged.songs, logged.playlists);
                parts.store.setValue(loggedKey, logged.last);
                parts.store.forgetLoggedUpTo(logged.last);
                parts.store.setValue(clockKey, m_clock.last());
                hook("captured");
                queueChanges(parts.store, changes);
            });
            m_ownFile = parts.store.value(ownFileKey);
            if (m_canWrite
                && m_ownFile - parts.store.value(snapshotKey)
                    >= std::max(1, m_options.snapshotEvery))
                m_snapshot = snapshotBytes(library, parts.store);
        });
        hook("committed");
    }

    // A first sync of a large library goes out as many files of a few thousand songs, each
    // below a fixed size: each is applied in a few short transactions, and a sync program
    // moves them one by one.
    void queueChanges(SyncStore &store, const ChangeSet &changes)
    {
        const qsizetype songsPerFile = std::clamp(m_options.songsPerFile, 1, maxSongsPerFile);
        ChangeSet part;
        qsizetype bytes = 0;
        const auto flush = [&] {
            queueChangeFile(store, part);
            part = {};
            bytes = 0;
        };
        for (const SongRecord &song : changes.songs) {
            const qsizetype size = song.text.size() * 3 + song.history.size() * 40 + 2000;
            if (!part.songs.isEmpty()
                && (part.songs.size() >= songsPerFile || bytes + size > bytesPerFile))
                flush();
            part.songs.append(song);
            bytes += size;
        }
        part.playlists = changes.playlists;
        if (!part.songs.isEmpty() || !part.playlists.isEmpty())
            flush();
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

    // Numbered from this device's own record of what it wrote, never from what happens to be
    // in the folder: a stray file there cannot move the numbers.
    void queueChangeFile(SyncStore &store, const ChangeSet &changes)
    {
        const std::int64_t number = std::max(store.value(ownFileKey), store.lastQueued()) + 1;
        const QByteArray json
            = QJsonDocument(body(u"changes"_s, number, changes)).toJson(QJsonDocument::Compact);
        store.queue(number, encodeFile(json));
        store.setValue(ownFileKey, number);
    }

    // Writes the change files waiting in the outbox, oldest first.
    void sendOutbox()
    {
        if (!m_canWrite)
            return;
        QList<std::pair<std::int64_t, QByteArray>> queued;
        withLibrary([&](Library &library) { queued = Parts(library).store.queued(); });
        for (const auto &[number, bytes] : queued) {
            try {
                m_folder.writeOwnChange(number, bytes);
            } catch (const FolderError &error) {
                m_canWrite = false;
                m_writeError = QString::fromStdString(error.what());
                return;
            }
            hook("written");
            withLibrary([&](Library &library) { Parts(library).store.unqueue(number); });
            ++m_result.filesWritten;
            m_wroteFiles = true;
        }
    }

    // Everything this device knows, up to its last change file; none when it would be larger
    // than readers accept (they read the change files instead).
    std::optional<std::pair<std::int64_t, QByteArray>> snapshotBytes(Library &library,
                                                                     SyncStore &store)
    {
        QHash<QString, QString> texts;
        sql::Statement rows
            = library.database.connection().prepare(u"SELECT guid, chordpro FROM songs");
        while (rows.step())
            texts.insert(rows.text(0), rows.text(1));
        ChangeSet everything;
        const QList<SongRecord> songs = store.allSongs();
        for (SongRecord record : songs) {
            if (!record.deleted) {
                const auto text = texts.constFind(record.guid);
                if (text == texts.cend())
                    continue;
                record.text = *text;
            }
            everything.songs.append(record);
        }
        everything.playlists = store.allPlaylists();
        const std::int64_t number = store.value(ownFileKey);
        QByteArray bytes = encodeFile(
            QJsonDocument(body(u"snapshot"_s, number, everything)).toJson(QJsonDocument::Compact));
        if (bytes.size() > maxSnapshotBytes)
            return std::nullopt;
        return std::pair { number, std::move(bytes) };
    }

    void writeSnapshot()
    {
        if (!m_snapshot || !m_canWrite)
            return;
        try {
            m_folder.writeOwnSnapshot(m_snapshot->second);
        } catch (const FolderError &error) {
            m_canWrite = false;
            m_writeError = QString::fromStdString(error.what());
            return;
        }
        const std::int64_t number = m_snapshot->first;
        withLibrary([&](Library &library) { Parts(library).store.setValue(snapshotKey, number); });
        ++m_result.filesWritten;
        m_snapshot.reset();
    }

    void writeDeviceFile()
    {
        if (!m_canWrite)
            return;
        const DeviceInfo current = parseDeviceFile(m_folder.readDevice(m_guid), m_guid);
        // Written only when something changed, so an idle device does not keep the sync
        // program (and every other device watching the folder) busy.
        if (current.valid && current.name == m_name && current.lastFile == m_ownFile
            && !m_wroteFiles)
            return;
        const QJsonObject object { { u"kind"_s, u"device"_s },
                                   { u"guid"_s, m_guid },
                                   { u"name"_s, m_name },
                                   { u"lastWrite"_s, static_cast<qint64>(m_clock.wall()) },
                                   { u"lastFile"_s, static_cast<qint64>(m_ownFile) } };
        try {
            m_folder.writeOwnDevice(
                encodeFile(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        } catch (const FolderError &error) {
            m_writeError = QString::fromStdString(error.what());
        }
    }

    void readPeers()
    {
        QList<Peer> peers;
        for (const QString &guid : m_folder.otherDevices(m_result.skipped)) {
            const DeviceInfo device = parseDeviceFile(m_folder.readDevice(guid), guid);
            peers.append(Peer { guid, device.valid, device.name, device.lastFile, false });
        }
        m_result.devices = 1;
        for (const Peer &peer : std::as_const(peers)) {
            m_result.devices += peer.valid ? 1 : 0;
            const std::int64_t readUpTo = m_readUpTo.value(peer.guid);
            for (const std::int64_t number : m_folder.changeNumbers(peer.guid))
                m_progress.filesTotal += number > readUpTo ? 1 : 0;
        }
        for (Peer &peer : peers) {
            if (stopped())
                return;
            readPeer(peer);
        }
        noteWaiting(peers);
    }

    void readPeer(Peer &peer)
    {
        std::int64_t readUpTo = m_readUpTo.value(peer.guid);
        if (readUpTo == 0) {
            // A device new to this one starts from its snapshot when it has a whole one; a
            // snapshot that cannot be used just means reading the change files.
            const ParsedFile file
                = parseSyncFile(m_folder.readSnapshot(peer.guid), u"snapshot"_s, peer.guid, 0);
            if (file.state == ParsedFile::State::newer) {
                refuseNewer(peer);
                return;
            }
            if (file.state == ParsedFile::State::refused)
                m_result.skipped.append(
                    u"%1 %2"_s.arg(m_folder.snapshotPath(peer.guid), file.problem));
            if (file.state == ParsedFile::State::ok) {
                const QString guid = peer.guid;
                const std::int64_t upTo = file.upTo;
                applyFile(file, [guid, upTo](SyncStore &store) { store.setReadUpTo(guid, upTo); });
                readUpTo = upTo;
            }
        }
        for (const std::int64_t number : m_folder.changeNumbers(peer.guid)) {
            if (stopped())
                return;
            if (number <= readUpTo)
                continue;
            if (number != readUpTo + 1) {
                // A file in between has not arrived yet: read on from it next time. A file
                // numbered past the last one the device says it wrote did not come from it:
                // nothing to wait for.
                if (!peer.lastFile || *peer.lastFile > readUpTo) {
                    m_result.waiting.append(u"%1: change %2 has not arrived yet"_s.arg(
                        displayName(peer), QString::number(readUpTo + 1)));
                    peer.waiting = true;
                }
                return;
            }
            const ParsedFile file = parseSyncFile(m_folder.readChange(peer.guid, number),
                                                  u"changes"_s, peer.guid, number);
            if (file.state == ParsedFile::State::newer) {
                refuseNewer(peer);
                return;
            }
            if (file.state == ParsedFile::State::refused) {
                m_result.skipped.append(
                    u"%1 %2"_s.arg(m_folder.changePath(peer.guid, number), file.problem));
                peer.waiting = true;
                return;
            }
            if (file.state != ParsedFile::State::ok) {
                m_result.waiting.append(u"%1: %2 is not complete yet"_s.arg(
                    displayName(peer), m_folder.changePath(peer.guid, number)));
                peer.waiting = true;
                return;
            }
            const QString guid = peer.guid;
            applyFile(file, [guid, number](SyncStore &store) { store.setReadUpTo(guid, number); });
            readUpTo = number;
        }
        // The device says it wrote more than has arrived.
        if (peer.lastFile && *peer.lastFile > readUpTo && !peer.waiting) {
            m_result.waiting.append(u"%1: change %2 has not arrived yet"_s.arg(
                displayName(peer), QString::number(readUpTo + 1)));
            peer.waiting = true;
        }
    }

    // A device this one has waited on for several rounds is named in the result, with the
    // time the wait began.
    void noteWaiting(const QList<Peer> &peers)
    {
        const std::int64_t now = m_clock.wall();
        withLibrary([&](Library &library) {
            Parts parts(library);
            library.database.transaction([&] {
                for (const Peer &peer : peers) {
                    if (!peer.waiting) {
                        parts.store.setValue(waitSinceKey(peer.guid), 0);
                        parts.store.setValue(waitRoundsKey(peer.guid), 0);
                        continue;
                    }
                    std::int64_t since = parts.store.value(waitSinceKey(peer.guid));
                    if (since == 0) {
                        since = now;
                        parts.store.setValue(waitSinceKey(peer.guid), since);
                    }
                    const std::int64_t rounds = parts.store.value(waitRoundsKey(peer.guid)) + 1;
                    parts.store.setValue(waitRoundsKey(peer.guid), rounds);
                    if (rounds >= roundsBeforeStalled)
                        m_result.stalled.append({ displayName(peer), since });
                }
            });
        });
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

    // Applies one file's records a few hundred at a time, each batch in a transaction of its
    // own; `markRead` (how far this device has read) goes with the last batch, so a file
    // stopped part way is read again whole (applying a record twice changes nothing).
    void applyFile(const ParsedFile &file, const std::function<void(SyncStore &)> &markRead)
    {
        const qsizetype batch = std::max(1, m_options.recordsPerTransaction);
        const qsizetype songs = file.changes.songs.size();
        const qsizetype total = songs + file.changes.playlists.size();
        m_result.recordsSkipped += file.recordsSkipped;
        qsizetype first = 0;
        do {
            const qsizetype end = std::min(total, first + batch);
            const bool last = end == total;
            withLibrary([&](Library &library) {
                Parts parts(library);
                Applier apply = applier(library, parts);
                const auto applyOne = [&](qsizetype i) {
                    if (i < songs)
                        apply.song(file.changes.songs[i]);
                    else
                        apply.playlist(file.changes.playlists[i - songs]);
                };
                const SyncResult before = m_result;
                try {
                    library.database.transaction([&] {
                        hook("applying");
                        for (qsizetype i = first; i < end; ++i)
                            applyOne(i);
                        if (last)
                            markRead(parts.store);
                        parts.store.setValue(clockKey, m_clock.last());
                        if (last)
                            hook("applied");
                    });
                } catch (const sql::DatabaseError &error) {
                    // One record the library will not take must not stop everything after
                    // it: the batch again, one record at a time, leaving out the ones that
                    // fail.
                    qCWarning(engineLog)
                        << "a batch failed, retrying record by record:" << error.message();
                    m_result = before;
                    library.database.transaction([&] {
                        for (qsizetype i = first; i < end; ++i) {
                            try {
                                library.database.connection().savepoint([&] { applyOne(i); });
                            } catch (const sql::DatabaseError &recordError) {
                                qCWarning(engineLog) << "record left out:" << recordError.message();
                                ++m_result.recordsSkipped;
                            }
                        }
                        if (last)
                            markRead(parts.store);
                        parts.store.setValue(clockKey, m_clock.last());
                    });
                }
                m_createdSongs = m_createdSongs || apply.createdSongs();
            });
            first = end;
        } while (first < total);
        ++m_result.filesApplied;
        ++m_progress.filesDone;
        m_progress.songsChanged = m_result.songsChanged;
        if (m_options.progress)
            m_options.progress(m_progress);
    }

    const SyncEngine::LibraryAccess &m_access;
    const QString m_folderPath;
    SyncFolder m_folder;
    QString m_guid;
    const QString m_name;
    const SyncOptions &m_options;
    SyncResult &m_result;
    SyncClock m_clock;

    bool m_canWrite = false;
    QString m_writeError;
    bool m_fullCapture = false;
    bool m_wroteFiles = false;
    bool m_createdSongs = false;
    std::int64_t m_ownFile = 0;
    std::int64_t m_catchUpFrom = 0;
    std::int64_t m_catchUpTo = 0;
    QHash<QString, std::int64_t> m_readUpTo;
    std::optional<std::pair<std::int64_t, QByteArray>> m_snapshot;
    SyncProgress m_progress;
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

SyncResult SyncEngine::syncOnce(const LibraryAccess &access, const QString &folder,
                                const QString &deviceGuid, const QString &deviceName,
                                const SyncOptions &options)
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
    if (!SyncFolder(folder, deviceGuid).isThere()) {
        result.error = u"The sync folder %1 is not there. Is its drive connected?"_s.arg(
            QDir::toNativeSeparators(folder));
        return result;
    }
    // The messages say what happened and what to do; the technical detail goes to the log.
    try {
        Round(access, folder, deviceGuid, deviceName, options, result).run();
    } catch (const sql::DatabaseError &error) {
        qCWarning(engineLog) << "sync stopped:" << error.message();
        result.error = u"The library could not take the changes from the sync folder. Sync "
                       u"tries again shortly; if this stays, restart Mirl Chords."_s;
    } catch (const std::bad_alloc &) {
        qCWarning(engineLog) << "sync stopped: out of memory";
        result.error = u"There was not enough memory to read the sync folder. Close other "
                       u"programs; sync tries again shortly."_s;
    } catch (const FolderError &error) {
        result.error = QString::fromStdString(error.what());
    } catch (const std::exception &error) {
        qCWarning(engineLog) << "sync stopped:" << error.what();
        result.error = u"Sync stopped unexpectedly and tries again shortly."_s;
    }
    return result;
}

SyncResult SyncEngine::syncOnce(Library &library, const QString &folder, const QString &deviceGuid,
                                const QString &deviceName, const SyncOptions &options)
{
    return syncOnce([&library](const std::function<void(Library &)> &work) { work(library); },
                    folder, deviceGuid, deviceName, options);
}

} // namespace mirl
