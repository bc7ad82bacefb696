#pragma once

// The only reader and writer of playlists (set lists): names, colours, tags, their manual
// order, the ordered songs of each, and play counts.
//
// Synchronous: it runs on the library worker thread. Database errors are thrown as
// sql::DatabaseError; every multi-statement operation is one transaction, so a playlist's
// songs or tags are never left half replaced. No operation checks that an id exists:
// statements on a missing playlist change nothing, and an entry for a missing song fails on
// its foreign key.

#include "data/entry_stage.h"
#include "data/ordered_set.h"
#include "data/records.h"
#include "data/song_list_item.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace mirl {

class AppDatabase;

namespace sql {
class Connection;
}

// Orders of the playlist list; `custom` is the manual order kept in `position`.
enum class PlaylistSort { custom, name, createdAt, updatedAt, playCount, playedAt };

// The order of names in playlist lists and tag lists: folded for search and lower-cased, then
// code unit by code unit, so accents and letter case do not separate names. Negative, zero or
// positive.
int compareNames(QStringView a, QStringView b);

class PlaylistsRepository
{
public:
    explicit PlaylistsRepository(AppDatabase &database) : m_database(database) { }

    // A new playlist after all others, with `guid` or a fresh one. The name is kept as given.
    std::int64_t createPlaylist(const QString &name,
                                const std::optional<QString> &guid = std::nullopt);
    // The oldest playlist with exactly this name, or a new one.
    std::int64_t upsertByName(const QString &name);
    // The playlist with this guid, renamed to `name` when its name differs, or a new one.
    std::int64_t upsertByGuid(const QString &guid, const QString &name);

    void renamePlaylist(std::int64_t id, const QString &name);
    // A colour name, or none for no colour.
    void setColor(std::int64_t id, const std::optional<QString> &color);
    // Replaces the playlist's tags; a tag that exists in any letter case is reused.
    void setTags(std::int64_t id, const QStringList &tags);

    // The playlist holds exactly these songs in this order afterwards (repeats dropped). A song
    // that stays keeps its set-list key, capo and note: reordering must not lose them.
    void replacePlaylistContents(std::int64_t id, const QList<std::int64_t> &songIds);
    // Appends the songs not yet in the playlist; returns how many were added.
    int addSongsIfMissing(std::int64_t id, const QList<std::int64_t> &songIds);
    int addSongToPlaylist(std::int64_t id, std::int64_t songId);
    int removeSongFromPlaylist(std::int64_t id, std::int64_t songId);

    // How the set list plays one of its songs; stored normalised, and touches the playlist.
    // Nothing happens when the song is not in the playlist.
    void setEntryStage(std::int64_t id, std::int64_t songId, const EntryStage &stage);
    // None when the song is not in the playlist.
    std::optional<EntryStage> getEntryStage(std::int64_t id, std::int64_t songId);
    // The playlist's entries in playlist order.
    QList<PlaylistEntry> listEntries(std::int64_t id);

    // Numbers the given playlists 0, 1, 2... in list order; others keep their positions.
    void reorderPlaylists(const QList<std::int64_t> &ids);
    // One playlist's place, the others left where they are (another computer's order arrives
    // one playlist at a time).
    void setPosition(std::int64_t id, int position);
    // Counts one play now. A play is not an edit: neither updated_at nor the change clock move.
    void recordPlay(std::int64_t id);
    int deletePlaylists(const OrderedSet<std::int64_t> &ids);

    QList<Playlist> listPlaylists(PlaylistSort sort, bool ascending = true);
    std::optional<Playlist> getPlaylist(std::int64_t id);
    // The playlist's songs in playlist order, whole: for what writes the songs out.
    QList<SongRow> getPlaylistSongs(std::int64_t id);
    // The same songs as list records with their lyric text, for the playlist screen.
    QList<PlaylistSongItem> listPlaylistSongs(std::int64_t id);
    int getPlaylistSongCount(std::int64_t id);
    // Names of the tags any song or playlist uses, in name order.
    QStringList listTagNames();
    // Tag names of every playlist that has tags, each list in name order.
    QMap<std::int64_t, QStringList> tagsByPlaylist();

private:
    sql::Connection &connection();
    void touch(std::int64_t id);

    AppDatabase &m_database;
};

} // namespace mirl
