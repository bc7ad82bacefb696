/*
 * Reads and writes the library's songs and playlists in the form that sync compares: each item
 * becomes a guid with a map of named JSON values, read straight from SQL or through the
 * repositories. The read side lists the items changed or deleted since a change-clock value. The
 * write side takes the wanted values and the current ones and calls a repository setter only for
 * names whose values differ under sameValue. changeClockNow reads the clock that changed_at and
 * deleted_at are compared against.
 */
#include "sync/library_state.h"

#include "data/entry_stage.h"
#include "data/library.h"
#include "data/schema.h"
#include "data/sqlite.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

// SQL NULL becomes JSON null, and anything else a real or a 64-bit integer as the caller asks, so
// an unset font size never equals a set one.
QJsonValue optionalValue(const sql::Statement &row, int column, bool real)
{
    if (row.isNull(column))
        return QJsonValue(QJsonValue::Null);
    return real ? QJsonValue(row.real(column)) : QJsonValue(static_cast<qint64>(row.int64(column)));
}

// The column order is fixed: readSong reads these columns by index, from 0 to 9.
constexpr QStringView songColumns
    = u"SELECT id, guid, chordpro, starred, transpose, capo, reading_font_size, reading_columns, "
      u"scroll_duration, prefer_flats FROM songs";

LocalSong readSong(const sql::Statement &row)
{
    // Some JSON names differ from the columns: reading_font_size is fontSize, scroll_duration is
    // pace and prefer_flats is flats.
    return LocalSong {
        .id = row.int64(0),
        .guid = row.text(1),
        .text = row.text(2),
        .values = {
            { u"starred"_s, row.boolean(3) },
            { u"transpose"_s, row.integer(4) },
            { u"capo"_s, row.integer(5) },
            { u"fontSize"_s, optionalValue(row, 6, true) },
            { u"columns"_s, optionalValue(row, 7, false) },
            { u"pace"_s, optionalValue(row, 8, true) },
            { u"flats"_s, row.boolean(9) },
        },
    };
}

std::optional<int> optionalInt(const QJsonValue &value)
{
    // Only a JSON number gives a value; null or any other type gives none, which the setters take
    // as unset.
    return value.isDouble() ? std::optional(value.toInt()) : std::nullopt;
}

std::optional<double> optionalReal(const QJsonValue &value)
{
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The value is wrapped in an array so that any value, a bare number or null included, serialises;
// equal compact texts mean equal values.
QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

// Tags compare without regard to case or order: ["Rock","ballad"] and ["BALLAD","rock"] fold and
// sort to the same list.
QStringList foldedTags(const QJsonValue &value)
{
    QStringList tags;
    for (const QJsonValue &tag : value.toArray())
        tags.append(tag.toString().toCaseFolded());
    tags.sort();
    return tags;
}

QStringList deletedSince(sql::Connection &db, QStringView kind, std::int64_t clock)
{
    QStringList guids;
    sql::Statement statement
        = db.prepare(u"SELECT guid FROM tombstones WHERE kind = ? AND deleted_at >= ?");
    statement.bindAll(kind, clock);
    while (statement.step())
        guids.append(statement.text(0));
    return guids;
}

} // namespace

bool sameValue(const QString &name, const QJsonValue &a, const QJsonValue &b)
{
    if (name == u"tags")
        return foldedTags(a) == foldedTags(b);
    return compact(a) == compact(b);
}

std::optional<LocalSong> LibraryState::song(const QString &guid)
{
    sql::Statement statement
        = m_library.database.connection().prepare(QString(songColumns + u" WHERE guid = ?"_s));
    statement.bind(1, guid);
    if (!statement.step())
        return std::nullopt;
    return readSong(statement);
}

QList<LocalSong> LibraryState::songsChangedSince(std::int64_t clock)
{
    QList<LocalSong> songs;
    sql::Statement statement = m_library.database.connection().prepare(
        QString(songColumns + u" WHERE changed_at >= ? ORDER BY changed_at"_s));
    statement.bind(1, clock);
    while (statement.step())
        songs.append(readSong(statement));
    return songs;
}

QStringList LibraryState::songsDeletedSince(std::int64_t clock)
{
    return deletedSince(m_library.database.connection(), u"song", clock);
}

void LibraryState::writeSongValues(std::int64_t id, const Values &wanted, const Values &current)
{
    const auto differs = [&](const QString &name) {
        // A name absent from `wanted` is left as it is in the library.
        return wanted.contains(name) && !sameValue(name, wanted[name], current.value(name));
    };
    SongsRepository &songs = m_library.songs;
    if (differs(u"starred"_s))
        songs.setStarred(id, wanted[u"starred"_s].toBool());
    if (differs(u"transpose"_s))
        songs.setTranspose(id, wanted[u"transpose"_s].toInt());
    if (differs(u"capo"_s))
        songs.setCapo(id, wanted[u"capo"_s].toInt());
    if (differs(u"flats"_s))
        songs.setPreferFlats(id, wanted[u"flats"_s].toBool());
    // Size and columns go in one call, so when only one of them differs the other is taken from
    // `wanted`, or else from `current`.
    if (differs(u"fontSize"_s) || differs(u"columns"_s)) {
        const QJsonValue size = wanted.value(u"fontSize"_s, current.value(u"fontSize"_s));
        const QJsonValue columns = wanted.value(u"columns"_s, current.value(u"columns"_s));
        songs.setReadingSize(id, optionalReal(size), optionalInt(columns));
    }
    if (differs(u"pace"_s)) {
        // A pace that is null or not a number clears the scroll duration instead of writing one.
        if (const std::optional<double> pace = optionalReal(wanted[u"pace"_s]))
            songs.setScrollDuration(id, *pace);
        else
            songs.clearScrollDuration(id);
    }
}

std::optional<LocalPlaylist> LibraryState::playlist(const QString &guid)
{
    sql::Connection &db = m_library.database.connection();
    // Two lookups, from guid to id and then to the repository row; either one missing gives none.
    const std::optional<std::int64_t> id
        = db.queryInt64(u"SELECT id FROM playlists WHERE guid = ?", guid);
    if (!id)
        return std::nullopt;
    const std::optional<Playlist> row = m_library.playlists.getPlaylist(*id);
    if (!row)
        return std::nullopt;
    LocalPlaylist playlist { .id = *id, .guid = guid, .values = {} };
    playlist.values.insert(u"name"_s, row->name);
    playlist.values.insert(u"color"_s,
                           row->color ? QJsonValue(*row->color) : QJsonValue(QJsonValue::Null));
    playlist.values.insert(u"position"_s, row->position);

    QStringList tags;
    sql::Statement tagRows = db.prepare(u"SELECT t.name FROM playlist_tags pt JOIN tags t ON "
                                        u"t.id = pt.tag_id WHERE pt.playlist_id = ?");
    tagRows.bind(1, *id);
    while (tagRows.step())
        tags.append(tagRows.text(0));
    // Tags are sorted, so their order does not depend on the order of the SQL rows.
    tags.sort();
    playlist.values.insert(u"tags"_s, QJsonArray::fromStringList(tags));

    QJsonArray entries;
    sql::Statement entryRows
        = db.prepare(u"SELECT s.guid, pe.transpose_override, pe.capo_override, pe.notes FROM "
                     u"playlist_entries pe JOIN songs s ON s.id = pe.song_id "
                     u"WHERE pe.playlist_id = ? ORDER BY pe.position");
    entryRows.bind(1, *id);
    while (entryRows.step()) {
        QJsonObject entry { { u"song"_s, entryRows.text(0) } };
        if (!entryRows.isNull(1))
            entry.insert(u"transpose"_s, entryRows.integer(1));
        if (!entryRows.isNull(2))
            entry.insert(u"capo"_s, entryRows.integer(2));
        if (!entryRows.isNull(3))
            entry.insert(u"note"_s, entryRows.text(3));
        entries.append(entry);
    }
    playlist.values.insert(u"entries"_s, entries);
    return playlist;
}

QList<LocalPlaylist> LibraryState::playlistsChangedSince(std::int64_t clock)
{
    QStringList guids;
    sql::Statement statement = m_library.database.connection().prepare(
        u"SELECT guid FROM playlists WHERE changed_at >= ? ORDER BY changed_at");
    statement.bind(1, clock);
    while (statement.step())
        guids.append(statement.text(0));
    QList<LocalPlaylist> playlists;
    // A guid whose playlist vanishes between the two reads is skipped.
    for (const QString &guid : std::as_const(guids))
        if (std::optional<LocalPlaylist> found = playlist(guid))
            playlists.append(*found);
    return playlists;
}

QStringList LibraryState::playlistsDeletedSince(std::int64_t clock)
{
    return deletedSince(m_library.database.connection(), u"playlist", clock);
}

void LibraryState::writePlaylistValues(std::int64_t id, const Values &wanted, const Values &current)
{
    const auto differs = [&](const QString &name) {
        return wanted.contains(name) && !sameValue(name, wanted[name], current.value(name));
    };
    PlaylistsRepository &playlists = m_library.playlists;
    if (differs(u"name"_s))
        playlists.renamePlaylist(id, wanted[u"name"_s].toString());
    if (differs(u"color"_s))
        playlists.setColor(id, optionalText(wanted[u"color"_s]));
    if (differs(u"tags"_s)) {
        QStringList tags;
        for (const QJsonValue &tag : wanted[u"tags"_s].toArray())
            tags.append(tag.toString());
        playlists.setTags(id, tags);
    }
    if (differs(u"position"_s))
        playlists.setPosition(id, wanted[u"position"_s].toInt());
    // Entries are compared after presentEntries, so repeats and entries naming songs unknown here
    // do not count as a difference.
    if (wanted.contains(u"entries"_s)) {
        const QJsonArray entries = presentEntries(wanted[u"entries"_s].toArray());
        if (!sameValue(u"entries"_s, entries, current.value(u"entries"_s))) {
            sql::Connection &db = m_library.database.connection();
            QList<std::int64_t> songIds;
            // Every guid here passed the lookup in presentEntries on the same connection, so the
            // dereference has a value.
            for (const QJsonValue &entry : entries)
                songIds.append(*db.queryInt64(u"SELECT id FROM songs WHERE guid = ?",
                                              entry[u"song"_s].toString()));
            // The contents are replaced first, then each entry's stage is set by index, with
            // songIds[i] matching entries[i].
            playlists.replacePlaylistContents(id, songIds);
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QJsonObject entry = entries[i].toObject();
                playlists.setEntryStage(id, songIds[i],
                                        EntryStage { optionalInt(entry[u"transpose"_s]),
                                                     optionalInt(entry[u"capo"_s]),
                                                     optionalText(entry[u"note"_s]) });
            }
        }
    }
}

QJsonArray LibraryState::presentEntries(const QJsonArray &entries)
{
    sql::Connection &db = m_library.database.connection();
    QJsonArray present;
    QSet<QString> seen;
    for (const QJsonValue &entry : entries) {
        const QString guid = entry[u"song"_s].toString();
        // The first occurrence of a song wins: guids A, B, A give A, B.
        if (seen.contains(guid))
            continue;
        // A guid unknown here is dropped without being marked as seen.
        if (db.queryInt64(u"SELECT 1 FROM songs WHERE guid = ?", guid)) {
            present.append(entry);
            seen.insert(guid);
        }
    }
    return present;
}

std::int64_t LibraryState::changeClockNow()
{
    // A SELECT with no FROM clause always yields one row, so the dereference has a value.
    return *m_library.database.connection().queryInt64(
        QString(u"SELECT "_s + schema::changeClockNow));
}

} // namespace mirl::sync
