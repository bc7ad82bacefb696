/*
 * Stores and reads playlists, their song entries, stage overrides and tags in the SQLite library
 * through the shared connection. Edits that take several statements run inside
 * connection().transaction, so they commit or fail together. Edits to a playlist's name, colour,
 * tags or contents stamp updated_at through touch. Reordering, play records and position changes
 * leave updated_at alone. Playlists and tag names are sorted in memory by a folded name key, and
 * entry positions are written densely from 0.
 */
#include "data/playlists_repository.h"

#include "data/app_database.h"
#include "data/fold_for_search.h"
#include "data/guid.h"
#include "data/id_sets.h"
#include "data/song_row_reader.h"
#include "data/sqlite.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

std::int64_t nowInSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Names that match after foldForSearch and case folding share a key, so they compare equal.
QString nameKey(QStringView name)
{
    return foldForSearch(name).toCaseFolded();
}

// Builds a three-way result from operator< alone, so a type needs nothing else. For example, (3,
// 5) gives -1, (5, 3) gives 1, and equal values give 0.
template<typename T> int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A playlist never played comes before any that was.
int compareNullsFirst(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // When either value is missing, the comparison is on presence, where false sorts below true. A
    // missing time against a present one gives -1, and two missing times give 0.
    if (!a || !b)
        return compareValues(a.has_value(), b.has_value());
    return compareValues(*a, *b);
}

int compareKeys(PlaylistSort sort, const Playlist &a, const Playlist &b)
{
    switch (sort) {
    case PlaylistSort::custom:
        return compareValues(a.position, b.position);
    case PlaylistSort::name:
        // Name order is left wholly to the name-key tie-break in listPlaylists, which follows the
        // requested direction for this sort.
        return 0;
    case PlaylistSort::createdAt:
        return compareValues(a.createdAt, b.createdAt);
    case PlaylistSort::updatedAt:
        return compareValues(a.updatedAt, b.updatedAt);
    case PlaylistSort::playCount:
        return compareValues(a.playCount, b.playCount);
    case PlaylistSort::playedAt:
        return compareNullsFirst(a.playedAt, b.playedAt);
    }
    // Reached only for a value outside the enumerators; the pair is then treated as tied.
    return 0;
}

int sign(int value)
{
    // Maps any int to -1, 0 or 1, since QString::compare only promises the sign. For example, -7
    // gives 0 - 1 = -1.
    return (value > 0) - (value < 0);
}

// Each name folded once, not once per comparison.
QStringList inNameOrder(const QStringList &names)
{
    struct Keyed
    {
        QString key;
        QString name;
    };
    QList<Keyed> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.append(Keyed { nameKey(name), name });
    // The sort is stable, so names with the same key keep their incoming order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return a.key.compare(b.key, Qt::CaseSensitive) < 0;
    });
    QStringList ordered;
    ordered.reserve(keyed.size());
    for (const Keyed &entry : keyed)
        ordered.append(entry.name);
    return ordered;
}

} // namespace

int compareNames(QStringView a, QStringView b)
{
    // Returns 0 for names whose keys match, even when their text differs.
    return sign(QStringView(nameKey(a)).compare(nameKey(b), Qt::CaseSensitive));
}

sql::Connection &PlaylistsRepository::connection()
{
    return m_database.connection();
}

void PlaylistsRepository::touch(std::int64_t id)
{
    // Callers that change several rows call this inside their transaction, so the stamp commits
    // together with the change.
    connection().run(u"UPDATE playlists SET updated_at = ? WHERE id = ?", nowInSeconds(), id);
}

std::int64_t PlaylistsRepository::createPlaylist(const QString &name,
                                                 const std::optional<QString> &guid)
{
    // The read of the highest position and the insert commit together. With positions 0 to 4
    // present, the new playlist gets 5. On an empty table MAX is NULL, COALESCE gives -1, and the
    // position becomes 0.
    return connection().transaction([&] {
        const std::int64_t position
            = connection()
                  .queryInt64(u"SELECT COALESCE(MAX(position), -1) + 1 AS p FROM playlists")
                  .value_or(0);
        connection().run(
            u"INSERT INTO playlists (guid, name, description, position) VALUES (?, ?, NULL, ?)",
            guid ? *guid : newGuid(), name, position);
        return connection().lastInsertRowId();
    });
}

std::int64_t PlaylistsRepository::upsertByName(const QString &name)
{
    // When several playlists share the name, the one with the lowest id is returned.
    if (const auto id = connection().queryInt64(
            u"SELECT id FROM playlists WHERE name = ? ORDER BY id LIMIT 1", name))
        return *id;
    return createPlaylist(name);
}

std::int64_t PlaylistsRepository::upsertByGuid(const QString &guid, const QString &name)
{
    sql::Statement statement
        = connection().prepare(u"SELECT id, name FROM playlists WHERE guid = ?");
    statement.bind(1, guid);
    if (!statement.step())
        return createPlaylist(name, guid);
    const std::int64_t id = statement.int64(0);
    // The playlist is renamed only when the stored name differs, so an unchanged playlist keeps
    // its updated_at.
    if (statement.text(1) != name)
        renamePlaylist(id, name);
    return id;
}

void PlaylistsRepository::renamePlaylist(std::int64_t id, const QString &name)
{
    connection().run(u"UPDATE playlists SET name = ?, updated_at = ? WHERE id = ?", name,
                     nowInSeconds(), id);
}

void PlaylistsRepository::setColor(std::int64_t id, const std::optional<QString> &color)
{
    connection().run(u"UPDATE playlists SET color = ?, updated_at = ? WHERE id = ?", color,
                     nowInSeconds(), id);
}

void PlaylistsRepository::setTags(std::int64_t id, const QStringList &tags)
{
    sql::Connection &db = connection();
    // Replaces every tag link of the playlist in one transaction: the old links are deleted first,
    // then each requested name is linked again.
    db.transaction([&] {
        db.run(u"DELETE FROM playlist_tags WHERE playlist_id = ?", id);

        // byName maps exact names to ids. byLowerName maps case-folded names, and because rows
        // arrive in id order and only the first is kept, the lowest id wins.
        QHash<QString, std::int64_t> byName;
        QHash<QString, std::int64_t> byLowerName;
        sql::Statement allTags = db.prepare(u"SELECT id, name FROM tags ORDER BY id");
        while (allTags.step()) {
            const std::int64_t tagId = allTags.int64(0);
            const QString name = allTags.text(1);
            byName.insert(name, tagId);
            const QString lowered = name.toCaseFolded();
            if (!byLowerName.contains(lowered))
                byLowerName.insert(lowered, tagId);
        }

        sql::Statement insertTag = db.prepare(u"INSERT INTO tags (name) VALUES (?)");
        sql::Statement link
            = db.prepare(u"INSERT INTO playlist_tags (playlist_id, tag_id) VALUES (?, ?)");
        QSet<QString> handled;
        for (const QString &tag : tags) {
            const QString name = tag.trimmed();
            const QString lowered = name.toCaseFolded();
            // Blank names are skipped. A name that differs only in case from one already handled
            // is linked once.
            if (name.isEmpty() || handled.contains(lowered))
                continue;
            handled.insert(lowered);
            // Looks for an exact match first, then a case-insensitive one; 0 means a new tag must
            // be inserted. For example, with "Rock" stored, " rock " trims to "rock", misses
            // byName, and reuses the id of "Rock".
            std::int64_t tagId = byName.value(name, byLowerName.value(lowered, 0));
            if (tagId == 0) {
                // A prepared statement is reset before each new bind and run.
                insertTag.reset();
                insertTag.bind(1, name).run();
                tagId = db.lastInsertRowId();
            }
            link.reset();
            link.bindAll(id, tagId).run();
        }
        // Stamped even when the tag list ends up the same as before.
        touch(id);
    });
}

void PlaylistsRepository::replacePlaylistContents(std::int64_t id,
                                                  const QList<std::int64_t> &songIds)
{
    sql::Connection &db = connection();
    db.transaction([&] {
        // Each song's transpose, capo and notes are saved before the rows are deleted, so a song
        // kept in the new list keeps its stage.
        QHash<std::int64_t, EntryStage> kept;
        for (const PlaylistEntry &entry : listEntries(id))
            kept.insert(entry.songId,
                        EntryStage { entry.transposeOverride, entry.capoOverride, entry.notes });
        db.run(u"DELETE FROM playlist_entries WHERE playlist_id = ?", id);
        sql::Statement insert = db.prepare(
            u"INSERT INTO playlist_entries (playlist_id, song_id, position, transpose_override, "
            u"capo_override, notes) VALUES (?, ?, ?, ?, ?, ?)");
        QSet<std::int64_t> seen;
        int position = 0;
        for (const std::int64_t songId : songIds) {
            // A repeated song id keeps only its first place, and positions run without gaps. For
            // example, [7, 3, 7] puts 7 at position 0 and 3 at position 1.
            if (seen.contains(songId))
                continue;
            seen.insert(songId);
            // A song new to the playlist gets a default-constructed EntryStage from QHash::value.
            const EntryStage stage = kept.value(songId);
            insert.reset();
            insert.bindAll(id, songId, position++, stage.transpose, stage.capo, stage.note).run();
        }
        touch(id);
    });
}

int PlaylistsRepository::addSongsIfMissing(std::int64_t id, const QList<std::int64_t> &songIds)
{
    // Empty input returns before any transaction opens, and the playlist is not stamped.
    if (songIds.isEmpty())
        return 0;
    sql::Connection &db = connection();
    return db.transaction([&] {
        QSet<std::int64_t> present;
        sql::Statement entries
            = db.prepare(u"SELECT song_id FROM playlist_entries WHERE playlist_id = ?");
        entries.bind(1, id);
        while (entries.step())
            present.insert(entries.int64(0));

        QList<std::int64_t> added;
        for (const std::int64_t songId : songIds) {
            if (present.contains(songId))
                continue;
            // The song is also added to present, so a duplicate within songIds is added only once.
            present.insert(songId);
            added.append(songId);
        }
        // When nothing is new, the function returns 0 and leaves updated_at alone.
        if (added.isEmpty())
            return 0;

        // New songs go after the current last position: positions 0 to 2 give 3, 4 and so on, and
        // an empty playlist starts at 0.
        std::int64_t position = db.queryInt64(u"SELECT COALESCE(MAX(position), -1) + 1 AS p FROM "
                                              u"playlist_entries WHERE playlist_id = ?",
                                              id)
                                    .value_or(0);
        sql::Statement insert = db.prepare(
            u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (?, ?, ?)");
        for (const std::int64_t songId : added) {
            insert.reset();
            insert.bindAll(id, songId, position++).run();
        }
        touch(id);
        return static_cast<int>(added.size());
    });
}

int PlaylistsRepository::addSongToPlaylist(std::int64_t id, std::int64_t songId)
{
    // Returns 1 when the song was added, and 0 when it was already there.
    return addSongsIfMissing(id, { songId });
}

int PlaylistsRepository::removeSongFromPlaylist(std::int64_t id, std::int64_t songId)
{
    sql::Connection &db = connection();
    return db.transaction([&] {
        db.run(u"DELETE FROM playlist_entries WHERE playlist_id = ? AND song_id = ?", id, songId);
        // changes() is read before touch runs its own update, so it counts only the rows this
        // delete removed.
        const int removed = db.changes();
        if (removed > 0)
            touch(id);
        return removed;
    });
}

void PlaylistsRepository::reorderPlaylists(const QList<std::int64_t> &ids)
{
    sql::Connection &db = connection();
    db.transaction([&] {
        // Each id gets its index in the list as its position. Ids left out keep their old
        // positions, and updated_at is not stamped.
        sql::Statement update = db.prepare(u"UPDATE playlists SET position = ? WHERE id = ?");
        for (qsizetype i = 0; i < ids.size(); ++i) {
            update.reset();
            update.bindAll(std::int64_t { i }, ids.at(i)).run();
        }
    });
}

void PlaylistsRepository::setPosition(std::int64_t id, int position)
{
    connection().run(u"UPDATE playlists SET position = ? WHERE id = ?", position, id);
}

void PlaylistsRepository::recordPlay(std::int64_t id)
{
    // Recording a play changes play_count and played_at but not updated_at.
    connection().run(u"UPDATE playlists SET play_count = play_count + 1, played_at = ? "
                     u"WHERE id = ?",
                     nowInSeconds(), id);
}

int PlaylistsRepository::deletePlaylists(const OrderedSet<std::int64_t> &ids)
{
    // An empty set returns 0 before the IN query is built.
    if (ids.isEmpty())
        return 0;
    // All ids go in one statement, bound as a single JSON array.
    connection().run(QString(u"DELETE FROM playlists WHERE id IN "_s + valuesOfBoundArray),
                     toJsonArray(ids));
    // Counts only the rows deleted from playlists itself.
    return connection().changes();
}

QList<Playlist> PlaylistsRepository::listPlaylists(PlaylistSort sort, bool ascending)
{
    struct Keyed
    {
        Playlist playlist;
        QString nameKey;
    };
    QList<Keyed> keyed;
    sql::Statement statement = connection().prepare(u"SELECT * FROM playlists");
    while (statement.step()) {
        Playlist playlist = Playlist::fromRow(statement);
        // Each name is folded once here, not once per comparison.
        QString key = nameKey(playlist.name);
        keyed.append(Keyed { std::move(playlist), std::move(key) });
    }

    const int direction = ascending ? 1 : -1;
    // The name tie-break follows the requested direction only when sorting by name; for other
    // sorts, ties stay ascending by name. For example, sorted descending by play count, two
    // playlists with 3 plays each still appear as "Alpha" and then "Beta".
    const int tieDirection = sort == PlaylistSort::name ? direction : 1;
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        const int byKey = direction * compareKeys(sort, a.playlist, b.playlist);
        if (byKey != 0)
            return byKey < 0;
        int tie = sign(a.nameKey.compare(b.nameKey, Qt::CaseSensitive));
        // Equal name keys fall back to id, so the order is total, and std::sort, which is not
        // stable, gives the same result every time.
        if (tie == 0)
            tie = compareValues(a.playlist.id, b.playlist.id);
        return tieDirection * tie < 0;
    });

    QList<Playlist> playlists;
    playlists.reserve(keyed.size());
    for (Keyed &entry : keyed)
        playlists.append(std::move(entry.playlist));
    return playlists;
}

std::optional<Playlist> PlaylistsRepository::getPlaylist(std::int64_t id)
{
    sql::Statement statement = connection().prepare(u"SELECT * FROM playlists WHERE id = ?");
    statement.bind(1, id);
    // No matching row gives nullopt; otherwise only the first row is read.
    if (!statement.step())
        return std::nullopt;
    return Playlist::fromRow(statement);
}

QList<SongRow> PlaylistsRepository::getPlaylistSongs(std::int64_t id)
{
    // The inner join drops entries whose song row is missing, and rows follow entry position.
    sql::Statement statement = connection().prepare(
        u"SELECT songs.* FROM playlist_entries "
        u"JOIN songs ON songs.id = playlist_entries.song_id "
        u"WHERE playlist_entries.playlist_id = ? ORDER BY playlist_entries.position ASC");
    statement.bind(1, id);
    QList<SongRow> songs;
    while (statement.step())
        songs.append(SongRow::fromRow(statement));
    return songs;
}

QList<PlaylistSongItem> PlaylistsRepository::listPlaylistSongs(std::int64_t id)
{
    sql::Statement statement = connection().prepare(QString(
        u"SELECT "_s + songListItemColumns
        + u", songs.lyrics_text, playlist_entries.transpose_override, "
          u"playlist_entries.capo_override, playlist_entries.notes, songs.song_key "
          u"FROM playlist_entries JOIN songs ON songs.id = playlist_entries.song_id "
          u"WHERE playlist_entries.playlist_id = ? ORDER BY playlist_entries.position ASC"_s));
    statement.bind(1, id);
    // The extra columns follow the list-item columns: lyrics sits at songListItemColumnCount, then
    // transpose, capo, notes and key at +1 to +4.
    constexpr int lyricsColumn = songListItemColumnCount;
    SongRowReader reader;
    QList<PlaylistSongItem> songs;
    while (statement.step()) {
        PlaylistSongItem song;
        // Fills the SongListItem part of the item through its base class.
        static_cast<SongListItem &>(song) = reader.readListItem(statement);
        song.lyricsText = statement.text(lyricsColumn);
        song.stage = EntryStage { statement.optionalInt(lyricsColumn + 1),
                                  statement.optionalInt(lyricsColumn + 2),
                                  statement.optionalText(lyricsColumn + 3) };
        song.songKey = statement.optionalText(lyricsColumn + 4);
        songs.append(std::move(song));
    }
    return songs;
}

void PlaylistsRepository::setEntryStage(std::int64_t id, std::int64_t songId,
                                        const EntryStage &stage)
{
    // The stage is normalized before it is written, so what is stored can differ from what was
    // passed.
    const EntryStage stored = stage.normalized();
    sql::Connection &db = connection();
    db.transaction([&] {
        db.run(u"UPDATE playlist_entries SET transpose_override = ?, capo_override = ?, notes = ? "
               u"WHERE playlist_id = ? AND song_id = ?",
               stored.transpose, stored.capo, stored.note, id, songId);
        // The playlist is stamped only when an entry matched. changes() is read before touch runs
        // its own update.
        if (db.changes() > 0)
            touch(id);
    });
}

std::optional<EntryStage> PlaylistsRepository::getEntryStage(std::int64_t id, std::int64_t songId)
{
    sql::Statement statement
        = connection().prepare(u"SELECT transpose_override, capo_override, notes "
                               u"FROM playlist_entries WHERE playlist_id = ? AND song_id = ?");
    statement.bindAll(id, songId);
    // nullopt means the song is not in that playlist. An entry without overrides still yields an
    // EntryStage, with empty values.
    if (!statement.step())
        return std::nullopt;
    return EntryStage { statement.optionalInt(0), statement.optionalInt(1),
                        statement.optionalText(2) };
}

QList<PlaylistEntry> PlaylistsRepository::listEntries(std::int64_t id)
{
    sql::Statement statement = connection().prepare(
        u"SELECT * FROM playlist_entries WHERE playlist_id = ? ORDER BY position ASC");
    statement.bind(1, id);
    QList<PlaylistEntry> entries;
    while (statement.step())
        entries.append(PlaylistEntry::fromRow(statement));
    return entries;
}

int PlaylistsRepository::getPlaylistSongCount(std::int64_t id)
{
    return static_cast<int>(
        connection()
            .queryInt64(u"SELECT COUNT(*) AS c FROM playlist_entries WHERE playlist_id = ?", id)
            .value_or(0));
}

QStringList PlaylistsRepository::listTagNames()
{
    // Only names of tags linked to at least one song or playlist are returned; unused tags are
    // left out.
    sql::Statement statement = connection().prepare(
        u"SELECT name FROM tags WHERE id IN "
        u"(SELECT tag_id FROM song_tags UNION SELECT tag_id FROM playlist_tags)");
    QStringList names;
    while (statement.step())
        names.append(statement.text(0));
    return inNameOrder(names);
}

QMap<std::int64_t, QStringList> PlaylistsRepository::tagsByPlaylist()
{
    sql::Statement statement = connection().prepare(
        u"SELECT pt.playlist_id AS pid, t.name AS name FROM playlist_tags pt "
        u"JOIN tags t ON t.id = pt.tag_id");
    QMap<std::int64_t, QStringList> tags;
    // Playlists with no tags get no entry in the map.
    while (statement.step())
        tags[statement.int64(0)].append(statement.text(1));
    // Each playlist's names are put in name order once all rows have been collected.
    for (QStringList &names : tags)
        names = inNameOrder(names);
    return tags;
}

} // namespace mirl
