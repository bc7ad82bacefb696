#include "data/schema.h"

#include "data/sqlite.h"

#include <QByteArray>
#include <QString>

using namespace Qt::StringLiterals;

namespace mirl::schema {

namespace {

// Column definitions shared by the tables and by the upgrade steps that add them, so an
// upgraded file gets exactly the column a new file has.
#define MIRL_NOW "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"
// The same expression as schema::changeClockNow.
#define MIRL_CLOCK "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)"

// Each of these is appended by an upgrade step and must stay identical to the same column's text
// in the CREATE TABLE statements below, or new and upgraded files would differ.
constexpr const char *songsTitleSort = "title_sort TEXT NOT NULL DEFAULT ''";
constexpr const char *songsStarred
    = "starred INTEGER NOT NULL DEFAULT 0 CHECK (\"starred\" IN (0, 1))";
constexpr const char *songsOpenedAt = "opened_at INTEGER NULL";
constexpr const char *songsTranspose = "transpose INTEGER NOT NULL DEFAULT 0";
constexpr const char *songsScrollDuration = "scroll_duration REAL NULL";
constexpr const char *songsReadingFontSize = "reading_font_size REAL NULL";
constexpr const char *songsReadingColumns = "reading_columns INTEGER NULL";
constexpr const char *songsChangedAt = "changed_at INTEGER NOT NULL DEFAULT 0";
constexpr const char *playlistsPosition = "position INTEGER NOT NULL DEFAULT 0";
constexpr const char *playlistsColor = "color TEXT NULL";
constexpr const char *playlistsPlayCount = "play_count INTEGER NOT NULL DEFAULT 0";
constexpr const char *playlistsPlayedAt = "played_at INTEGER NULL";
constexpr const char *playlistsChangedAt = "changed_at INTEGER NOT NULL DEFAULT 0";

// Columns are in the order the record readers ask for them. changed_at defaults to 0, which tells
// the insert trigger to stamp the clock.
constexpr const char *createSongs = R"sql(
CREATE TABLE songs (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    guid TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL,
    title_sort TEXT NOT NULL DEFAULT '',
    subtitle TEXT NULL,
    chordpro TEXT NOT NULL,
    lyrics_text TEXT NOT NULL DEFAULT '',
    chords_text TEXT NOT NULL DEFAULT '',
    song_key TEXT NULL,
    minor INTEGER NOT NULL DEFAULT 0 CHECK ("minor" IN (0, 1)),
    capo INTEGER NOT NULL DEFAULT 0,
    transpose INTEGER NOT NULL DEFAULT 0,
    prefer_flats INTEGER NOT NULL DEFAULT 0 CHECK ("prefer_flats" IN (0, 1)),
    scroll_duration REAL NULL,
    reading_font_size REAL NULL,
    reading_columns INTEGER NULL,
    tempo INTEGER NULL,
    time_sig TEXT NULL,
    copyright TEXT NULL,
    ccli TEXT NULL,
    notes TEXT NULL,
    language TEXT NULL,
    starred INTEGER NOT NULL DEFAULT 0 CHECK ("starred" IN (0, 1)),
    opened_at INTEGER NULL,
    created_at INTEGER NOT NULL DEFAULT )sql" MIRL_NOW R"sql(,
    updated_at INTEGER NOT NULL DEFAULT )sql" MIRL_NOW R"sql(,
    changed_at INTEGER NOT NULL DEFAULT 0
);
)sql";

// song_authors keys on role too, so one author can hold two roles on one song; deleting a song,
// author or tag cascades to its links.
constexpr const char *createAuthorsToSongTags = R"sql(
CREATE TABLE authors (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    aliases TEXT NOT NULL DEFAULT '[]',
    created_at INTEGER NOT NULL DEFAULT )sql" MIRL_NOW R"sql(
);
CREATE TABLE song_authors (
    song_id INTEGER NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
    author_id INTEGER NOT NULL REFERENCES authors (id) ON DELETE CASCADE,
    role TEXT NOT NULL DEFAULT 'composer',
    PRIMARY KEY (song_id, author_id, role)
);
CREATE TABLE tags (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    color TEXT NULL,
    created_at INTEGER NOT NULL DEFAULT )sql" MIRL_NOW R"sql(
);
CREATE TABLE song_tags (
    song_id INTEGER NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
    tag_id INTEGER NOT NULL REFERENCES tags (id) ON DELETE CASCADE,
    PRIMARY KEY (song_id, tag_id)
);
)sql";

// A playlist inserted without a guid gets 16 random bytes as 32 lowercase hex digits. The two
// UNIQUE constraints allow each song once per playlist and keep positions in a playlist distinct.
constexpr const char *createPlaylists = R"sql(
CREATE TABLE playlists (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    guid TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))),
    name TEXT NOT NULL,
    description TEXT NULL,
    position INTEGER NOT NULL DEFAULT 0,
    color TEXT NULL,
    play_count INTEGER NOT NULL DEFAULT 0,
    played_at INTEGER NULL,
    created_at INTEGER NOT NULL DEFAULT )sql" MIRL_NOW R"sql(,
    updated_at INTEGER NOT NULL DEFAULT )sql" MIRL_NOW R"sql(,
    changed_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE playlist_entries (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    playlist_id INTEGER NOT NULL REFERENCES playlists (id) ON DELETE CASCADE,
    song_id INTEGER NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    transpose_override INTEGER NULL,
    capo_override INTEGER NULL,
    notes TEXT NULL,
    UNIQUE (playlist_id, position),
    UNIQUE (playlist_id, song_id)
);
)sql";

// Separate from the other playlist tables because the version 10 step creates it on its own.
constexpr const char *createPlaylistTags = R"sql(
CREATE TABLE playlist_tags (
    playlist_id INTEGER NOT NULL REFERENCES playlists (id) ON DELETE CASCADE,
    tag_id INTEGER NOT NULL REFERENCES tags (id) ON DELETE CASCADE,
    PRIMARY KEY (playlist_id, tag_id)
);
)sql";

// One tombstone per kind and guid; the triggers write it with INSERT OR REPLACE, so deleting a
// guid again moves its time forward rather than failing.
constexpr const char *createTombstones = R"sql(
CREATE TABLE tombstones (
    kind TEXT NOT NULL,
    guid TEXT NOT NULL,
    deleted_at INTEGER NOT NULL,
    PRIMARY KEY (kind, guid)
);
)sql";

// songs_fts is an external-content FTS5 table that keeps no copy of the text, so rows leave it
// only through the 'delete' command given the old values; that is why the delete trigger passes
// the old lyrics and chords.
constexpr const char *createFullTextIndex = R"sql(
CREATE VIRTUAL TABLE songs_fts USING fts5(
    lyrics_text, chords_text, content='songs', content_rowid='id',
    tokenize='unicode61 remove_diacritics 2'
);
CREATE TRIGGER songs_ai AFTER INSERT ON songs BEGIN
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
CREATE TRIGGER songs_ad AFTER DELETE ON songs BEGIN
    INSERT INTO songs_fts (songs_fts, rowid, lyrics_text, chords_text)
        VALUES ('delete', old.id, old.lyrics_text, old.chords_text);
END;
)sql";

// Fires only when an indexed column is named in the update, so reading settings never touch
// the index.
constexpr const char *createIndexUpdateTrigger = R"sql(
CREATE TRIGGER songs_au AFTER UPDATE OF lyrics_text, chords_text ON songs BEGIN
    INSERT INTO songs_fts (songs_fts, rowid, lyrics_text, chords_text)
        VALUES ('delete', old.id, old.lyrics_text, old.chords_text);
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
)sql";

// The change clocks and tombstones of one table. Updating only the quiet column (a song
// opened, a playlist played) is not a change.
QByteArray syncTriggersFor(const char *table, const char *kind, const char *quietColumn)
{
    // The insert trigger stamps only a row that arrives with changed_at 0, so a row inserted with
    // its own clock keeps it, and drops any tombstone of that guid. The update trigger skips
    // statements that set changed_at themselves or change the quiet column; IS compares NULLs as
    // equal, so a first play, played_at going from NULL to a time, stays quiet. A guid change
    // tombstones the old guid and drops the new one's tombstone.
    QByteArray sql = R"sql(
CREATE TRIGGER {T}_clock_ai AFTER INSERT ON {T} BEGIN
    UPDATE {T} SET changed_at = )sql" MIRL_CLOCK R"sql( WHERE id = new.id AND new.changed_at = 0;
    DELETE FROM tombstones WHERE kind = '{K}' AND guid = new.guid;
END;
CREATE TRIGGER {T}_clock_au AFTER UPDATE ON {T}
WHEN new.changed_at = old.changed_at AND new.{Q} IS old.{Q} BEGIN
    UPDATE {T} SET changed_at = )sql" MIRL_CLOCK R"sql( WHERE id = new.id;
END;
CREATE TRIGGER {T}_guid_au AFTER UPDATE OF guid ON {T}
WHEN new.guid IS NOT old.guid BEGIN
    INSERT OR REPLACE INTO tombstones (kind, guid, deleted_at)
        VALUES ('{K}', old.guid, )sql" MIRL_CLOCK R"sql();
    DELETE FROM tombstones WHERE kind = '{K}' AND guid = new.guid;
END;
CREATE TRIGGER {T}_tombstone_ad AFTER DELETE ON {T} BEGIN
    INSERT OR REPLACE INTO tombstones (kind, guid, deleted_at)
        VALUES ('{K}', old.guid, )sql" MIRL_CLOCK R"sql();
END;
)sql";
    // Only the fixed names of this file ever fill the template.
    sql.replace("{T}", table).replace("{K}", kind).replace("{Q}", quietColumn);
    return sql;
}

// Example: ("playlist_entries", "DELETE", "old") gives trigger playlist_entries_clock_delete,
// stamping the playlist of old.playlist_id; a deleted row has no new row, hence the argument.
QByteArray playlistClockTrigger(const char *table, const char *event, const char *row)
{
    return QByteArray("CREATE TRIGGER ") + table + "_clock_" + QByteArray(event).toLower()
        + " AFTER " + event + " ON " + table + " BEGIN UPDATE playlists SET changed_at = "
        + MIRL_CLOCK + " WHERE id = " + row + ".playlist_id; END;\n";
}

// Adding, moving or removing a playlist's songs, and adding or removing its tags, move the
// playlist's own clock.
void createSyncTriggers(sql::Connection &connection)
{
    connection.execute(syncTriggersFor("songs", "song", "opened_at").constData());
    connection.execute(syncTriggersFor("playlists", "playlist", "played_at").constData());
    const QByteArray linkTriggers = playlistClockTrigger("playlist_entries", "INSERT", "new")
        + playlistClockTrigger("playlist_entries", "UPDATE", "new")
        + playlistClockTrigger("playlist_entries", "DELETE", "old")
        + playlistClockTrigger("playlist_tags", "INSERT", "new")
        + playlistClockTrigger("playlist_tags", "DELETE", "old");
    connection.execute(linkTriggers.constData());
}

void addColumn(sql::Connection &connection, const char *table, const char *definition)
{
    const QByteArray sql = QByteArray("ALTER TABLE ") + table + " ADD COLUMN " + definition;
    connection.execute(sql.constData());
}

// A new file gets every table in its final shape and goes to version 11 without any upgrade step.
void createSchema(sql::Connection &connection)
{
    connection.execute(createSongs);
    connection.execute(createAuthorsToSongTags);
    connection.execute(createPlaylists);
    connection.execute(createPlaylistTags);
    connection.execute(createTombstones);
    connection.execute(createFullTextIndex);
    connection.execute(createIndexUpdateTrigger);
    createSyncTriggers(connection);
}

// Each step runs when the file predates the version that introduced it, in ascending order; from
// version 8, for example, the steps for 9, 10 and 11 run.
void upgrade(sql::Connection &connection, int from)
{
    if (from < 2) {
        addColumn(connection, "songs", songsTitleSort);
        // Fills the new sort key for existing songs, which would otherwise all keep the empty
        // default.
        connection.execute("UPDATE songs SET title_sort = lower(title)");
    }
    if (from < 3)
        addColumn(connection, "songs", songsStarred);
    if (from < 4)
        addColumn(connection, "songs", songsOpenedAt);
    if (from < 5)
        addColumn(connection, "songs", songsTranspose);
    if (from < 7) // version 6 changed nothing in the file
        addColumn(connection, "songs", songsScrollDuration);
    if (from < 8) {
        addColumn(connection, "songs", songsReadingFontSize);
        addColumn(connection, "songs", songsReadingColumns);
    }
    // Duplicates go before the unique index is created, or creating it would fail. Example: a song
    // at positions 2 and 5 keeps position 2; the other positions keep their gaps.
    if (from < 9) {
        // A song was allowed several times in a playlist; keep each at its first place.
        connection.execute(R"sql(
DELETE FROM playlist_entries WHERE EXISTS (
    SELECT 1 FROM playlist_entries earlier
    WHERE earlier.playlist_id = playlist_entries.playlist_id
      AND earlier.song_id = playlist_entries.song_id
      AND earlier.position < playlist_entries.position
);
CREATE UNIQUE INDEX IF NOT EXISTS playlist_entries_song_once
    ON playlist_entries (playlist_id, song_id);
)sql");
    }
    if (from < 10) {
        addColumn(connection, "playlists", playlistsPosition);
        addColumn(connection, "playlists", playlistsColor);
        addColumn(connection, "playlists", playlistsPlayCount);
        addColumn(connection, "playlists", playlistsPlayedAt);
        connection.execute(createPlaylistTags);
        // Starts the manual order as name order with ties by id: names B (id 1), A (id 2), A (id
        // 3) get positions 2, 0 and 1.
        connection.execute(R"sql(
UPDATE playlists SET position = (
    SELECT COUNT(*) FROM playlists other
    WHERE other.name < playlists.name OR (other.name = playlists.name AND other.id < playlists.id)
);
)sql");
    }
    if (from < 11) {
        addColumn(connection, "songs", songsChangedAt);
        addColumn(connection, "playlists", playlistsChangedAt);
        // The old index trigger fired on any update of a song: dropped before the clocks are
        // stamped, so stamping does not take every song out of the index and put it back.
        connection.execute("DROP TRIGGER IF EXISTS songs_au");
        // SQLite can neither add a UNIQUE column nor give an added column a non-constant default,
        // so guid is added bare, filled per row from randomblob and made unique by an index. Every
        // existing song and playlist then counts as changed at upgrade time.
        connection.execute(R"sql(
ALTER TABLE playlists ADD COLUMN guid TEXT;
UPDATE playlists SET guid = lower(hex(randomblob(16)));
CREATE UNIQUE INDEX playlists_guid ON playlists (guid);
UPDATE songs SET changed_at = )sql" MIRL_CLOCK R"sql(;
UPDATE playlists SET changed_at = )sql" MIRL_CLOCK R"sql(;
)sql");
        connection.execute(createTombstones);
        connection.execute(createIndexUpdateTrigger);
        createSyncTriggers(connection);
    }
}

#undef MIRL_CLOCK
#undef MIRL_NOW

} // namespace

// The steps above and the stamp below end at this version.
static_assert(currentVersion == 11);

void prepare(sql::Connection &connection)
{
    // A fresh file reports 0; no result is taken as 0 too.
    const std::int64_t version = connection.queryInt64(u"PRAGMA user_version").value_or(0);
    if (version == currentVersion)
        return;
    // Both refusals throw before the transaction starts, so the file is not written.
    if (version > currentVersion) {
        throw sql::DatabaseError(
            u"The library file "_s + connection.path()
                + u" was made by a newer version of "
                  "Mirl Chords (schema version "_s
                + QString::number(version) + u"). This version reads versions up to "_s
                + QString::number(currentVersion) + u" and leaves the file untouched."_s,
            0);
    }
    if (version < 0) {
        throw sql::DatabaseError(u"The file "_s + connection.path()
                                     + u" is not a Mirl Chords library (schema version "_s
                                     + QString::number(version) + u")."_s,
                                 0);
    }
    connection.transaction([&] {
        if (version == 0)
            createSchema(connection);
        else
            upgrade(connection, static_cast<int>(version));
        // Must equal currentVersion, which the static_assert above ties to 11.
        connection.execute("PRAGMA user_version = 11");
    });
}

} // namespace mirl::schema
