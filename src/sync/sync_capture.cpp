#include "sync/sync_capture.h"

#include "sync/library_state.h"
#include "sync/sync_clock.h"
#include "sync/sync_store.h"

using namespace Qt::StringLiterals;

namespace mirl::sync {

ChangeSet Capture::everything()
{
    ChangeSet changes;
    for (const LocalSong &local : m_state.songsChangedSince(0))
        song(local, changes);
    for (const QString &guid : m_state.songsDeletedSince(0))
        songGone(guid, changes);
    for (const LocalPlaylist &local : m_state.playlistsChangedSince(0))
        playlist(local, changes);
    for (const QString &guid : m_state.playlistsDeletedSince(0))
        playlistGone(guid, changes);
    return changes;
}

ChangeSet Capture::of(const QStringList &songs, const QStringList &playlists)
{
    ChangeSet changes;
    for (const QString &guid : songs) {
        if (const std::optional<LocalSong> local = m_state.song(guid))
            song(*local, changes);
        else
            songGone(guid, changes);
    }
    for (const QString &guid : playlists) {
        if (const std::optional<LocalPlaylist> local = m_state.playlist(guid))
            playlist(*local, changes);
        else
            playlistGone(guid, changes);
    }
    return changes;
}

void Capture::song(const LocalSong &song, ChangeSet &changes)
{
    const std::optional<SongRecord> known = m_store.song(song.guid);
    SongRecord record = known.value_or(SongRecord::withGuid(song.guid));
    const QString hash = textHash(song.text);
    bool changed = !known || known->deleted;
    if (!known || known->hash != hash) {
        // Edited here: the text it was edited from joins the chain, which grows by one.
        if (known) {
            record.history = mergedHistory(known->history, { known->hash });
            record.generation
                = std::max<std::int64_t>(known->generation, known->history.size() + 1) + 1;
        } else {
            record.generation = 1;
        }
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
        return; // a change this device applied from another: not ours to send
    m_store.saveSong(record);
    record.text = song.text;
    changes.songs.append(record);
}

void Capture::songGone(const QString &guid, ChangeSet &changes)
{
    std::optional<SongRecord> known = m_store.song(guid);
    if (!known || known->deleted || m_state.song(guid))
        return;
    known->deleted = true;
    m_store.saveSong(*known);
    changes.songs.append(*known);
}

void Capture::playlist(const LocalPlaylist &playlist, ChangeSet &changes)
{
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
        return;
    m_store.savePlaylist(record);
    changes.playlists.append(record);
}

void Capture::playlistGone(const QString &guid, ChangeSet &changes)
{
    std::optional<PlaylistRecord> known = m_store.playlist(guid);
    if (!known || known->deletedAt || m_state.playlist(guid))
        return;
    known->deletedAt = m_clock.next();
    m_store.savePlaylist(*known);
    changes.playlists.append(*known);
}

} // namespace mirl::sync
