/*
 * Applies records read from another device's files to this library. Each incoming song or playlist
 * first moves the sync clock past its stamps. It is then merged with the sync state saved for it
 * and with the local row. The merge's effect decides whether the row is deleted, created,
 * rewritten or left alone, and the merged record becomes the new sync state. Conflict copies are
 * stored as new songs with records of their own. Counts go into the shared SyncResult, and
 * reconcilePlaylists rewrites playlist entries once songs they name have been created.
 */
#include "sync/sync_apply.h"

#include "data/library.h"
#include "sync/conflict_copy.h"
#include "sync/library_state.h"
#include "sync/sync_clock.h"
#include "sync/sync_engine.h"
#include "sync/sync_merge.h"
#include "sync/sync_store.h"

using namespace Qt::StringLiterals;

namespace mirl::sync {

void Applier::song(const SongRecord &incoming)
{
    // Observing every stamp before merging means any stamp next() gives later here lies above
    // them.
    for (const Field &field : incoming.fields)
        m_clock.observe(field.stamp);
    const std::optional<LocalSong> local = m_state.song(incoming.guid);
    // The merge sees only a hash of the local text, or none when the song is not in this library.
    const SongMerge merge
        = mergeSong(incoming, m_store.song(incoming.guid),
                    local ? std::optional(textHash(local->text)) : std::nullopt, m_name);
    // Returning here skips the conflict copies and leaves the saved record untouched.
    if (merge.effect == SongMerge::Effect::ignore)
        return;

    if (merge.copy == SongMerge::Copy::ofIncoming)
        makeConflictCopy(incoming.guid, incoming.text, merge.copyHash, merge.copyAuthor);
    else if (merge.copy == SongMerge::Copy::ofLocal && local)
        makeConflictCopy(incoming.guid, local->text, merge.copyHash, merge.copyAuthor);

    switch (merge.effect) {
    case SongMerge::Effect::ignore:
        return;
    case SongMerge::Effect::remove:
        m_library.songs.deleteMany(OrderedSet<std::int64_t> { local->id });
        ++m_result.songsChanged;
        break;
    case SongMerge::Effect::create: {
        const std::int64_t id = storeNewSong(incoming.guid, incoming.text);
        // The new song is read back so that the merged values are compared against what storing
        // derived from the text, not against empty values.
        if (const std::optional<LocalSong> stored = m_state.song(incoming.guid))
            m_state.writeSongValues(id, merge.values, stored->values);
        ++m_result.songsChanged;
        m_createdSongs = true;
        break;
    }
    case SongMerge::Effect::replaceText:
    case SongMerge::Effect::keep: {
        // With no local song nothing is written, but the merged record is still saved below.
        if (!local)
            break;
        const bool textChanged = merge.effect == SongMerge::Effect::replaceText;
        Values current = local->values;
        if (textChanged) {
            m_library.songs.updateChordpro(local->id, incoming.text);
            // Storing a text derives the capo from it again.
            current = m_state.song(incoming.guid).value_or(*local).values;
        }
        bool fieldsChanged = false;
        // Only merge values that differ from the row, as sameValue judges them, count as a change.
        for (auto it = merge.values.begin(); it != merge.values.end(); ++it)
            fieldsChanged = fieldsChanged || !sameValue(it.key(), *it, current.value(it.key()));
        if (fieldsChanged)
            m_state.writeSongValues(local->id, merge.values, current);
        // A song counts once, even when both its text and its fields change.
        if (textChanged || fieldsChanged)
            ++m_result.songsChanged;
        break;
    }
    }
    // Reached by every effect except ignore, so the sync state follows the merge even when no row
    // was written.
    m_store.saveSong(merge.record);
}

std::int64_t Applier::storeNewSong(const QString &guid, const QString &text)
{
    return m_library.songs.storeWithGuid(guid, text);
}

void Applier::makeConflictCopy(const QString &guid, const QString &text, const QString &hash,
                               const QString &author)
{
    const ConflictCopy copy = conflictCopy(guid, text, hash, author);
    // Made already, here or by another device (maybe deleted since): never twice.
    if (m_store.song(copy.guid) || m_state.song(copy.guid))
        return;
    storeNewSong(copy.guid, copy.text);
    // Known from the start, so deleting it before the next capture still reaches the devices
    // that made it too.
    SongRecord record = SongRecord::withGuid(copy.guid);
    // The record starts with the copy's own hash and the author passed in.
    record.hash = textHash(copy.text);
    record.author = author;
    m_store.saveSong(record);
    ++m_result.conflicts;
    ++m_result.songsChanged;
    m_result.conflictTitles.append(copy.title);
    m_createdSongs = true;
}

void Applier::playlist(const PlaylistRecord &incoming)
{
    for (const Field &field : incoming.fields)
        m_clock.observe(field.stamp);
    // A deletion stamp advances the clock just like a field stamp does.
    if (incoming.deletedAt)
        m_clock.observe(*incoming.deletedAt);
    const std::optional<LocalPlaylist> local = m_state.playlist(incoming.guid);
    // The merge is told only whether a local playlist exists, not its values.
    const PlaylistMerge merge
        = mergePlaylist(incoming, m_store.playlist(incoming.guid), local.has_value());
    switch (merge.effect) {
    case PlaylistMerge::Effect::ignore:
        return;
    case PlaylistMerge::Effect::keep:
        break;
    case PlaylistMerge::Effect::remove:
        m_library.playlists.deletePlaylists(OrderedSet<std::int64_t> { local->id });
        ++m_result.playlistsChanged;
        break;
    case PlaylistMerge::Effect::write: {
        std::int64_t id = 0;
        Values current;
        if (local) {
            id = local->id;
            current = local->values;
        } else {
            // A missing playlist is created under the merged name and this guid, then read back so
            // its stored values become the baseline.
            id = m_library.playlists.createPlaylist(
                merge.record.fields.value(u"name"_s).value.toString(), incoming.guid);
            current = m_state.playlist(incoming.guid).value_or(LocalPlaylist {}).values;
        }
        const Values wanted = valuesOf(merge.record.fields);
        // A newly created playlist always counts as changed, so its other fields get written. The
        // loop stops at the first difference it finds.
        bool changed = !local;
        for (auto it = wanted.begin(); it != wanted.end() && !changed; ++it) {
            const QJsonValue have = current.value(it.key());
            // Incoming entries are first cut down by presentEntries to songs this library has.
            // Otherwise a playlist still waiting for songs would look changed in every round.
            changed = it.key() == u"entries"
                ? !sameValue(it.key(), m_state.presentEntries(it->toArray()), have)
                : !sameValue(it.key(), *it, have);
        }
        if (changed) {
            m_state.writePlaylistValues(id, wanted, current);
            ++m_result.playlistsChanged;
        }
        break;
    }
    }
    // Saved after keep, remove and write alike.
    m_store.savePlaylist(merge.record);
}

void Applier::reconcilePlaylists()
{
    // All playlists are reconciled in one transaction.
    m_library.database.transaction([&] {
        const QList<PlaylistRecord> playlists = m_store.allPlaylists();
        for (const PlaylistRecord &record : playlists) {
            // Deleted playlists, and records holding no entries, are left alone.
            if (record.deletedAt || !record.fields.contains(u"entries"_s))
                continue;
            const std::optional<LocalPlaylist> local = m_state.playlist(record.guid);
            if (!local)
                continue;
            const QJsonArray wanted
                = m_state.presentEntries(record.fields[u"entries"_s].value.toArray());
            if (sameValue(u"entries"_s, wanted, local->values.value(u"entries"_s)))
                continue;
            // Only the entries value is passed as wanted, with the row's values as current.
            m_state.writePlaylistValues(local->id, Values { { u"entries"_s, wanted } },
                                        local->values);
            ++m_result.playlistsChanged;
        }
    });
}

} // namespace mirl::sync
