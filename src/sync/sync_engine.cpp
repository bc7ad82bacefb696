#include "sync/sync_engine.h"

#include "data/library.h"
#include "data/sqlite.h"
#include "sync/conflict_copy.h"
#include "sync/library_state.h"
#include "sync/sync_clock.h"
#include "sync/sync_file.h"
#include "sync/sync_records.h"
#include "sync/sync_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

using namespace sync;

const QString rootFolderName = u"mirl-chords-sync"_s;
const QString changesFolderName = u"changes"_s;
const QString snapshotFileName = u"snapshot.mirlsync"_s;
const QString deviceFileName = u"device.mirlsync"_s;

// Keys of SyncStore::value.
const QString ownFileKey = u"own.file"_s; // number of this device's last change file
const QString snapshotKey = u"own.snapshot"_s; // change file number of the last snapshot
const QString clockKey = u"clock"_s; // SyncClock's last stamp
const QString capturedKey = u"captured"_s; // library change clock of the last capture

QString changeFileName(std::int64_t number)
{
    return u"%1.mirlsync"_s.arg(number, 10, 10, QChar(u'0'));
}

const QRegularExpression &changeFilePattern()
{
    static const QRegularExpression pattern(u"^(\\d{10})\\.mirlsync$"_s);
    return pattern;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The numbers of the change files in `folder`, ascending.
QList<std::int64_t> changeFileNumbers(const QString &folder)
{
    QList<std::int64_t> numbers;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = changeFilePattern().match(name);
        if (match.hasMatch())
            numbers.append(match.captured(1).toLongLong());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::int64_t systemClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

Values valuesOf(const Fields &fields)
{
    Values values;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        values.insert(it.key(), it->value);
    return values;
}

// Takes every field of `incoming` that wins over the one in `fields`; returns the ones taken.
Values mergeFields(Fields &fields, const Fields &incoming)
{
    Values taken;
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        const auto known = fields.constFind(it.key());
        if (known == fields.cend() || it->winsOver(*known)) {
            fields.insert(it.key(), *it);
            taken.insert(it.key(), it->value);
        }
    }
    return taken;
}

struct Peer
{
    QString guid;
    QString folder;
    QString name;
};

struct DeviceFile
{
    bool valid = false;
    QString name;
};

DeviceFile readDeviceFile(const QString &path, const QString &guid)
{
    const DecodedFile file = readFile(path);
    if (file.state != FileState::ok)
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.body).object();
    if (object.value(u"guid"_s).toString() != guid)
        return {};
    return { true, object.value(u"name"_s).toString() };
}

class Round
{
public:
    Round(Library &library, QString folder, QString deviceGuid, QString deviceName,
          const SyncOptions &options, SyncResult &result)
        : m_library(library),
          m_db(library.database.connection()),
          m_root(SyncEngine::syncRoot(folder)),
          m_folder(std::move(folder)),
          m_guid(std::move(deviceGuid)),
          m_name(std::move(deviceName)),
          m_options(options),
          m_result(result),
          m_store(m_db),
          m_state(library),
          m_clock(options.clock ? options.clock : SyncClock::WallClock(systemClock), 0)
    { }

    void run()
    {
        SyncStore::install(m_db);
        m_clock.observe(m_store.value(clockKey));
        m_ownFolder = QDir(m_root).filePath(m_guid);
        if (!QDir().mkpath(QDir(m_ownFolder).filePath(changesFolderName)))
            throw std::runtime_error(
                u"Cannot write in the sync folder %1."_s.arg(nativePath(m_folder)).toStdString());
        removeLeftovers();
        sendOutbox(); // files a stopped round committed but did not write
        capture();
        const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        m_result.devices = 1;
        for (const QString &name : names) {
            // Only folders named like a guid are read: a name from the shared folder never
            // makes a path of its own.
            if (name == m_guid || !SyncEngine::isGuid(name))
                continue;
            const Peer peer { name, QDir(m_root).filePath(name), {} };
            const DeviceFile device
                = readDeviceFile(QDir(peer.folder).filePath(deviceFileName), peer.guid);
            if (device.valid)
                ++m_result.devices;
            readPeer(Peer { peer.guid, peer.folder, device.name });
        }
        if (m_createdSongs)
            reconcilePlaylists();
        writeDeviceFile();
    }

private:
    void hook(const char *point)
    {
        if (m_options.hook)
            m_options.hook(point);
    }

    // Temporary files of a write that never finished (the process was stopped).
    void removeLeftovers()
    {
        for (const QString &folder :
             { m_ownFolder, QDir(m_ownFolder).filePath(changesFolderName) }) {
            QDir dir(folder);
            const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                const bool finished = name == snapshotFileName || name == deviceFileName
                    || changeFilePattern().match(name).hasMatch();
                if (!finished && name.contains(u".mirlsync"_s))
                    dir.remove(name);
            }
        }
    }

    // Local changes since the last capture become one change file. The file goes into the
    // outbox in the same transaction that notes them as sent, and is written to the folder
    // after the commit: a file out in the folder always belongs to a committed capture, and a
    // stop before it is written leaves it in the outbox for the next round.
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
            ChangeSet changes;
            captureSongs(since, changes);
            capturePlaylists(since, changes);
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

    void captureSongs(std::int64_t since, ChangeSet &changes)
    {
        const QList<LocalSong> songs = m_state.songsChangedSince(since);
        for (const LocalSong &song : songs) {
            const std::optional<SongRecord> known = m_store.song(song.guid);
            SongRecord record = known.value_or(SongRecord::withGuid(song.guid));
            const QString hash = textHash(song.text);
            bool changed = !known || known->deleted;
            if (!known || known->hash != hash) {
                // Edited here: the text it was edited from joins the chain.
                if (known)
                    record.history = mergedHistory(known->history, { known->hash });
                record.hash = hash;
                record.author = m_name;
                changed = true;
            }
            record.deleted = false;
            for (auto it = song.values.begin(); it != song.values.end(); ++it) {
                const auto field = record.fields.constFind(it.key());
                if (field == record.fields.cend() || !sameValue(it.key(), field->value, *it)) {
                    record.fields.insert(it.key(), Field { *it, m_clock.next() });
                    changed = true;
                }
            }
            if (!changed)
                continue; // a change this device applied from another: not ours to send
            m_store.saveSong(record);
            record.text = song.text;
            changes.songs.append(record);
        }
        const QStringList deleted = m_state.songsDeletedSince(since);
        for (const QString &guid : deleted) {
            std::optional<SongRecord> known = m_store.song(guid);
            if (!known || known->deleted || m_state.song(guid))
                continue;
            known->deleted = true;
            m_store.saveSong(*known);
            changes.songs.append(*known);
        }
    }

    void capturePlaylists(std::int64_t since, ChangeSet &changes)
    {
        const QList<LocalPlaylist> playlists = m_state.playlistsChangedSince(since);
        for (const LocalPlaylist &playlist : playlists) {
            const std::optional<PlaylistRecord> known = m_store.playlist(playlist.guid);
            PlaylistRecord record = known.value_or(PlaylistRecord::withGuid(playlist.guid));
            bool changed = !known || record.deletedAt.has_value();
            record.deletedAt.reset();
            for (auto it = playlist.values.begin(); it != playlist.values.end(); ++it) {
                const auto field = record.fields.constFind(it.key());
                QJsonValue knownValue = field == record.fields.cend() ? QJsonValue() : field->value;
                // Entries whose songs have not arrived yet are no local change.
                if (it.key() == u"entries")
                    knownValue = m_state.presentEntries(knownValue.toArray());
                if (field == record.fields.cend() || !sameValue(it.key(), knownValue, *it)) {
                    record.fields.insert(it.key(), Field { *it, m_clock.next() });
                    changed = true;
                }
            }
            if (!changed)
                continue;
            m_store.savePlaylist(record);
            changes.playlists.append(record);
        }
        const QStringList deleted = m_state.playlistsDeletedSince(since);
        for (const QString &guid : deleted) {
            std::optional<PlaylistRecord> known = m_store.playlist(guid);
            if (!known || known->deletedAt || m_state.playlist(guid))
                continue;
            known->deletedAt = m_clock.next();
            m_store.savePlaylist(*known);
            changes.playlists.append(*known);
        }
        m_store.setValue(clockKey, m_clock.last());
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
        const QList<std::int64_t> existing
            = changeFileNumbers(QDir(m_ownFolder).filePath(changesFolderName));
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
        const QString folder = QDir(m_ownFolder).filePath(changesFolderName);
        for (const auto &[number, bytes] : m_store.queued()) {
            writeFileAtomically(QDir(folder).filePath(changeFileName(number)), bytes);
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
        writeFileAtomically(QDir(m_ownFolder).filePath(snapshotFileName), encodeFile(json));
        m_store.setValue(snapshotKey, number);
        ++m_result.filesWritten;
    }

    void writeDeviceFile()
    {
        const QString path = QDir(m_ownFolder).filePath(deviceFileName);
        const DeviceFile current = readDeviceFile(path, m_guid);
        // Written only when something changed, so an idle device does not keep the sync
        // program (and every other device watching the folder) busy.
        if (current.valid && current.name == m_name && !m_wroteFiles)
            return;
        const QJsonObject object { { u"kind"_s, u"device"_s },
                                   { u"guid"_s, m_guid },
                                   { u"name"_s, m_name },
                                   { u"lastWrite"_s, static_cast<qint64>(m_clock.wall()) } };
        writeFileAtomically(path, encodeFile(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }

    void readPeer(const Peer &peer)
    {
        std::int64_t readUpTo = m_store.readUpTo(peer.guid);
        if (readUpTo == 0) {
            // A device new to this one starts from its snapshot when it has a whole one; the
            // change files are all kept, so a bad snapshot just means reading them all.
            const QString path = QDir(peer.folder).filePath(snapshotFileName);
            if (QFileInfo::exists(path)) {
                const DecodedFile file = readFile(path);
                if (file.state == FileState::ok && apply(peer, file.body, u"snapshot"_s, 0))
                    readUpTo = m_store.readUpTo(peer.guid);
                else if (file.state == FileState::newer) {
                    refuseNewer(peer);
                    return;
                }
            }
        }
        const QString folder = QDir(peer.folder).filePath(changesFolderName);
        const QList<std::int64_t> numbers = changeFileNumbers(folder);
        for (const std::int64_t number : numbers) {
            if (number <= readUpTo)
                continue;
            if (number != readUpTo + 1) {
                // A file in between has not arrived yet: read on from it next time.
                m_result.waiting.append(u"%1: change %2 has not arrived yet"_s.arg(
                    displayName(peer), QString::number(readUpTo + 1)));
                return;
            }
            const QString path = QDir(folder).filePath(changeFileName(number));
            const DecodedFile file = readFile(path);
            if (file.state == FileState::newer) {
                refuseNewer(peer);
                return;
            }
            if (file.state != FileState::ok || !apply(peer, file.body, u"changes"_s, number)) {
                m_result.waiting.append(
                    u"%1: %2 is not complete yet"_s.arg(displayName(peer), nativePath(path)));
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
                    applySong(songFromJson(song.toObject()));
                for (const QJsonValue &playlist : object.value(u"playlists"_s).toArray())
                    applyPlaylist(playlistFromJson(playlist.toObject()));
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

    void applySong(const SongRecord &incoming)
    {
        if (!SyncEngine::isGuid(incoming.guid) || incoming.hash.isEmpty())
            return;
        for (const Field &field : incoming.fields)
            m_clock.observe(field.stamp);
        std::optional<SongRecord> known = m_store.song(incoming.guid);
        const std::optional<LocalSong> local = m_state.song(incoming.guid);
        if (local && (!known || known->deleted)) {
            // A song this device holds but never sent (it came back by an import meanwhile):
            // its text counts as an edit of its own.
            SongRecord own = known.value_or(SongRecord::withGuid(local->guid));
            if (known)
                own.history = mergedHistory(known->history, { known->hash });
            own.deleted = false;
            own.hash = textHash(local->text);
            own.author = m_name;
            known = own;
        }

        if (incoming.deleted) {
            applySongDeletion(incoming, known, local);
            return;
        }
        if (!local) {
            if (known && known->deleted && !revives(incoming, *known)) {
                // Its small fields are still merged: whichever device brings it back, every
                // device must end with the same values.
                if (!known->knowsText(incoming.hash))
                    makeConflictCopy(incoming.guid, incoming.text, incoming.hash, incoming.author);
                known->absorb(incoming, true);
                mergeFields(known->fields, incoming.fields);
                m_store.saveSong(*known);
                return;
            }
            createSong(incoming, known);
            return;
        }
        updateSong(incoming, *known, *local);
    }

    // A deletion is decided like a text: it wins over the texts it was made from, loses to
    // texts made after it, and against a text edited apart from it the branches decide
    // (branchWins; the losing text becomes a conflict copy where this device has it). So the
    // order in which a device meets an edit and a deletion does not change where it ends.
    static bool revives(const SongRecord &text, const SongRecord &deletion)
    {
        if (deletion.knowsText(text.hash))
            return false;
        if (text.knowsText(deletion.hash))
            return true;
        return branchWins(text, deletion);
    }

    void applySongDeletion(const SongRecord &incoming, std::optional<SongRecord> known,
                           const std::optional<LocalSong> &local)
    {
        if (!known) {
            m_store.saveSong(incoming);
            return;
        }
        if (local) {
            if (revives(*known, incoming)) {
                // Edited here after (or apart from) the text the other device deleted: the
                // edit stays, and the other device gets the song back from its record.
                known->absorb(incoming, true);
                m_store.saveSong(*known);
                return;
            }
            if (!incoming.knowsText(known->hash))
                makeConflictCopy(incoming.guid, local->text, known->hash, known->author);
            m_library.songs.deleteMany(OrderedSet<std::int64_t> { local->id });
            ++m_result.songsChanged;
        } else if (known->deleted) {
            // Two deletions: the later one (or the winning branch) stands for both.
            const bool knownStands = incoming.knowsText(known->hash)
                ? false
                : known->knowsText(incoming.hash) || branchWins(*known, incoming);
            if (knownStands) {
                known->absorb(incoming, true);
                m_store.saveSong(*known);
                return;
            }
        }
        SongRecord record = incoming;
        record.fields = known->fields;
        record.absorb(*known, !incoming.knowsText(known->hash));
        m_store.saveSong(record);
    }

    void createSong(const SongRecord &incoming, const std::optional<SongRecord> &known)
    {
        SongRecord record = incoming;
        record.text.clear();
        if (known) {
            record.fields = known->fields;
            mergeFields(record.fields, incoming.fields);
            record.absorb(*known, !incoming.knowsText(known->hash));
        }
        const std::int64_t id = storeNewSong(incoming.guid, incoming.text);
        const std::optional<LocalSong> stored = m_state.song(incoming.guid);
        if (stored)
            m_state.writeSongValues(id, valuesOf(record.fields), stored->values);
        m_store.saveSong(record);
        ++m_result.songsChanged;
        m_createdSongs = true;
    }

    std::int64_t storeNewSong(const QString &guid, const QString &text)
    {
        const std::int64_t id
            = m_library.songs.upsertFromChordPro(text, UpsertOptions { .matchExisting = false });
        // A text whose identity line was emptied by hand gets a fresh guid from the
        // repository; the song keeps the identity every device knows it by.
        if (!m_state.song(guid)) {
            m_db.run(u"DELETE FROM tombstones WHERE kind = 'song' AND guid = "
                     u"(SELECT guid FROM songs WHERE id = ?)",
                     id);
            m_db.run(u"UPDATE songs SET guid = ? WHERE id = ?", guid, id);
        }
        return id;
    }

    void updateSong(const SongRecord &incoming, const SongRecord &known, const LocalSong &local)
    {
        SongRecord record = known;
        bool textChanged = false;
        if (incoming.hash == known.hash || known.knowsText(incoming.hash)) {
            record.absorb(incoming, false); // the same text, or one this device is past
        } else if (incoming.knowsText(known.hash)) {
            // Made after this device's text: it is simply newer.
            takeText(record, incoming, local, false);
            textChanged = true;
        } else if (branchWins(incoming, known)) {
            // Edited apart on two devices: one text stays the song, the other becomes a
            // conflict copy, decided alike on every device (branchWins), never by clocks.
            makeConflictCopy(incoming.guid, local.text, known.hash, known.author);
            takeText(record, incoming, local, true);
            textChanged = true;
        } else {
            makeConflictCopy(incoming.guid, incoming.text, incoming.hash, incoming.author);
            record.absorb(incoming, true);
        }
        Values wanted = mergeFields(record.fields, incoming.fields);
        if (textChanged)
            wanted = valuesOf(record.fields); // storing a text derives the capo from it again
        const Values current = textChanged ? m_state.song(local.guid)->values : local.values;
        bool fieldsChanged = false;
        for (auto it = wanted.begin(); it != wanted.end(); ++it)
            fieldsChanged = fieldsChanged || !sameValue(it.key(), *it, current.value(it.key()));
        if (fieldsChanged)
            m_state.writeSongValues(local.id, wanted, current);
        if (textChanged || fieldsChanged)
            ++m_result.songsChanged;
        m_store.saveSong(record);
    }

    void takeText(SongRecord &record, const SongRecord &incoming, const LocalSong &local,
                  bool localLost)
    {
        m_library.songs.updateChordpro(local.id, incoming.text);
        SongRecord taken = incoming;
        taken.text.clear();
        taken.fields = record.fields;
        taken.absorb(record, localLost);
        record = taken;
    }

    void makeConflictCopy(const QString &guid, const QString &text, const QString &hash,
                          const QString &author)
    {
        const ConflictCopy copy = conflictCopy(guid, text, hash, author);
        // Made already, here or by another device (maybe deleted since): never twice.
        if (m_store.song(copy.guid) || m_state.song(copy.guid))
            return;
        storeNewSong(copy.guid, copy.text);
        // Known from the start, so deleting it before the next capture still reaches the
        // devices that made it too.
        SongRecord record = SongRecord::withGuid(copy.guid);
        record.hash = textHash(copy.text);
        record.author = author;
        m_store.saveSong(record);
        ++m_result.conflicts;
        ++m_result.songsChanged;
        m_result.conflictTitles.append(copy.title);
        m_createdSongs = true;
    }

    void applyPlaylist(const PlaylistRecord &incoming)
    {
        if (!SyncEngine::isGuid(incoming.guid))
            return;
        for (const Field &field : incoming.fields)
            m_clock.observe(field.stamp);
        if (incoming.deletedAt)
            m_clock.observe(*incoming.deletedAt);
        std::optional<PlaylistRecord> known = m_store.playlist(incoming.guid);
        const std::optional<LocalPlaylist> local = m_state.playlist(incoming.guid);
        if (local && (!known || known->deletedAt))
            known = PlaylistRecord::withGuid(local->guid);

        PlaylistRecord record = known.value_or(PlaylistRecord::withGuid(incoming.guid));
        mergeFields(record.fields, incoming.fields);

        if (incoming.deletedAt) {
            // A change made here after the deletion keeps the playlist.
            if (local && record.lastFieldStamp() > *incoming.deletedAt) {
                m_store.savePlaylist(record);
                return;
            }
            if (local) {
                m_library.playlists.deletePlaylists(OrderedSet<std::int64_t> { local->id });
                ++m_result.playlistsChanged;
            }
            record.deletedAt = std::max(record.deletedAt.value_or(0), *incoming.deletedAt);
            m_store.savePlaylist(record);
            return;
        }
        if (record.deletedAt && *record.deletedAt >= record.lastFieldStamp()) {
            m_store.savePlaylist(record); // deleted after this change
            return;
        }
        record.deletedAt.reset();
        std::int64_t id = 0;
        Values current;
        if (local) {
            id = local->id;
            current = local->values;
        } else {
            id = m_library.playlists.createPlaylist(record.fields.value(u"name"_s).value.toString(),
                                                    incoming.guid);
            current = m_state.playlist(incoming.guid)->values;
        }
        const Values wanted = valuesOf(record.fields);
        bool changed = !local;
        for (auto it = wanted.begin(); it != wanted.end() && !changed; ++it) {
            const QJsonValue have = current.value(it.key());
            changed = it.key() == u"entries"
                ? !sameValue(it.key(), m_state.presentEntries(it->toArray()), have)
                : !sameValue(it.key(), *it, have);
        }
        if (changed) {
            m_state.writePlaylistValues(id, wanted, current);
            ++m_result.playlistsChanged;
        }
        m_store.savePlaylist(record);
    }

    // Songs that arrived this round may belong to playlists that arrived before them.
    void reconcilePlaylists()
    {
        m_library.database.transaction([&] {
            const QList<PlaylistRecord> playlists = m_store.allPlaylists();
            for (const PlaylistRecord &record : playlists) {
                if (record.deletedAt || !record.fields.contains(u"entries"_s))
                    continue;
                const std::optional<LocalPlaylist> local = m_state.playlist(record.guid);
                if (!local)
                    continue;
                const QJsonArray wanted
                    = m_state.presentEntries(record.fields[u"entries"_s].value.toArray());
                if (sameValue(u"entries"_s, wanted, local->values.value(u"entries"_s)))
                    continue;
                m_state.writePlaylistValues(local->id, Values { { u"entries"_s, wanted } },
                                            local->values);
                ++m_result.playlistsChanged;
            }
        });
    }

    Library &m_library;
    sql::Connection &m_db;
    const QString m_root;
    const QString m_folder;
    const QString m_guid;
    const QString m_name;
    const SyncOptions &m_options;
    SyncResult &m_result;
    SyncStore m_store;
    LibraryState m_state;
    SyncClock m_clock;
    QString m_ownFolder;
    bool m_wroteFiles = false;
    bool m_createdSongs = false;
};

} // namespace

QString SyncEngine::syncRoot(const QString &folder)
{
    return QDir(folder).filePath(rootFolderName);
}

std::int64_t SyncEngine::localWrites(Library &library)
{
    return sqlite3_total_changes64(library.database.connection().handle());
}

bool SyncEngine::isGuid(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9a-f]{32}$"_s);
    return pattern.match(text).hasMatch();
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
