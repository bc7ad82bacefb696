/*
 * Turns this library's own edits since a change clock into records to send. For each song and
 * playlist changed since then, the live values are compared with the sync state saved for it. A
 * new or different text gets a new hash and this device as author, and each differing field gets a
 * fresh stamp from the sync clock. Changed records are saved back to the sync state and gathered
 * into a ChangeSet, songs before playlists. Rows deleted since then become deleted records.
 */
#include "sync/sync_capture.h"

#include "sync/library_state.h"
#include "sync/sync_clock.h"
#include "sync/sync_store.h"

using namespace Qt::StringLiterals;

namespace mirl::sync {

ChangeSet Capture::changesSince(std::int64_t since)
{
    ChangeSet changes;
    songs(since, changes);
    playlists(since, changes);
    return changes;
}

void Capture::songs(std::int64_t since, ChangeSet &changes)
{
    const QList<LocalSong> songs = m_state.songsChangedSince(since);
    for (const LocalSong &song : songs) {
        const std::optional<SongRecord> known = m_store.song(song.guid);
        SongRecord record = known.value_or(SongRecord::withGuid(song.guid));
        const QString hash = textHash(song.text);
        // A song unknown to the sync state, or marked deleted there, is sent even if nothing else
        // differs.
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
            // A field missing from the record, or differing from it, gets a new stamp from next().
            if (field == record.fields.cend() || !sameValue(it.key(), field->value, *it)) {
                record.fields.insert(it.key(), Field { *it, m_clock.next() });
                changed = true;
            }
        }
        if (!changed)
            continue; // a change this device applied from another: not ours to send
        m_store.saveSong(record);
        // The text is attached after the record is saved and goes out with the sent copy.
        record.text = song.text;
        changes.songs.append(record);
    }
    const QStringList deleted = m_state.songsDeletedSince(since);
    for (const QString &guid : deleted) {
        std::optional<SongRecord> known = m_store.song(guid);
        // Skipped when the song was never synced, was already sent as deleted, or a song with this
        // guid is back in the library.
        if (!known || known->deleted || m_state.song(guid))
            continue;
        // A song deletion carries only the flag, while a playlist deletion below also gets a
        // stamp.
        known->deleted = true;
        m_store.saveSong(*known);
        changes.songs.append(*known);
    }
}

void Capture::playlists(std::int64_t since, ChangeSet &changes)
{
    const QList<LocalPlaylist> playlists = m_state.playlistsChangedSince(since);
    for (const LocalPlaylist &playlist : playlists) {
        const std::optional<PlaylistRecord> known = m_store.playlist(playlist.guid);
        PlaylistRecord record = known.value_or(PlaylistRecord::withGuid(playlist.guid));
        // A playlist missing from the sync state, or marked deleted there, is sent again, and
        // clearing deletedAt revives it.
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
        // The deletion is stamped from the sync clock, the same way a field change is.
        known->deletedAt = m_clock.next();
        m_store.savePlaylist(*known);
        changes.playlists.append(*known);
    }
}

} // namespace mirl::sync
