#include "data/app_database.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// An old library file as the application of that version left it, written by hand from what
// each upgrade step adds: a file at version v lacks exactly what the steps for v and later
// bring.
void writeOldLibrary(const QString &path, int version)
{
    sql::Connection connection(path);
    // Columns of later versions are appended to this text, and the closing parenthesis is added
    // once when the statement runs.
    QByteArray songs = R"sql(CREATE TABLE songs (
        id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
        guid TEXT NOT NULL UNIQUE,
        title TEXT NOT NULL,
        subtitle TEXT NULL,
        chordpro TEXT NOT NULL,
        lyrics_text TEXT NOT NULL DEFAULT '',
        chords_text TEXT NOT NULL DEFAULT '',
        song_key TEXT NULL,
        minor INTEGER NOT NULL DEFAULT 0 CHECK ("minor" IN (0, 1)),
        capo INTEGER NOT NULL DEFAULT 0,
        prefer_flats INTEGER NOT NULL DEFAULT 0 CHECK ("prefer_flats" IN (0, 1)),
        tempo INTEGER NULL,
        time_sig TEXT NULL,
        copyright TEXT NULL,
        ccli TEXT NULL,
        notes TEXT NULL,
        language TEXT NULL,
        created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
        updated_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))sql";
    // Each threshold adds the songs columns of that version's step; version 6 adds none here.
    if (version >= 2)
        songs += ", title_sort TEXT NOT NULL DEFAULT ''";
    if (version >= 3)
        songs += R"(, starred INTEGER NOT NULL DEFAULT 0 CHECK ("starred" IN (0, 1)))";
    if (version >= 4)
        songs += ", opened_at INTEGER NULL";
    if (version >= 5)
        songs += ", transpose INTEGER NOT NULL DEFAULT 0";
    if (version >= 7)
        songs += ", scroll_duration REAL NULL";
    if (version >= 8)
        songs += ", reading_font_size REAL NULL, reading_columns INTEGER NULL";
    connection.execute(QByteArray(songs + ");").constData());

    connection.execute(R"sql(
CREATE TABLE authors (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    aliases TEXT NOT NULL DEFAULT '[]',
    created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));
CREATE TABLE song_authors (
    song_id INTEGER NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
    author_id INTEGER NOT NULL REFERENCES authors (id) ON DELETE CASCADE,
    role TEXT NOT NULL DEFAULT 'composer',
    PRIMARY KEY (song_id, author_id, role));
CREATE TABLE tags (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    color TEXT NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));
CREATE TABLE song_tags (
    song_id INTEGER NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
    tag_id INTEGER NOT NULL REFERENCES tags (id) ON DELETE CASCADE,
    PRIMARY KEY (song_id, tag_id));
)sql");

    QByteArray playlists = R"sql(CREATE TABLE playlists (
        id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL,
        description TEXT NULL,
        created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
        updated_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))sql";
    // Version 10 brings the playlist position, colour and play columns, and further down the
    // playlist_tags table.
    if (version >= 10)
        playlists += ", position INTEGER NOT NULL DEFAULT 0, color TEXT NULL, play_count INTEGER "
                     "NOT NULL DEFAULT 0, played_at INTEGER NULL";
    connection.execute(QByteArray(playlists + ");").constData());

    QByteArray entries = R"sql(CREATE TABLE playlist_entries (
        id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
        playlist_id INTEGER NOT NULL REFERENCES playlists (id) ON DELETE CASCADE,
        song_id INTEGER NOT NULL REFERENCES songs (id) ON DELETE CASCADE,
        position INTEGER NOT NULL,
        transpose_override INTEGER NULL,
        capo_override INTEGER NULL,
        notes TEXT NULL,
        UNIQUE (playlist_id, position))sql";
    // From version 9 on, a song may appear only once per playlist.
    if (version >= 9)
        entries += ", UNIQUE (playlist_id, song_id)";
    connection.execute(QByteArray(entries + ");").constData());

    if (version >= 10) {
        connection.execute(R"sql(CREATE TABLE playlist_tags (
            playlist_id INTEGER NOT NULL REFERENCES playlists (id) ON DELETE CASCADE,
            tag_id INTEGER NOT NULL REFERENCES tags (id) ON DELETE CASCADE,
            PRIMARY KEY (playlist_id, tag_id));)sql");
    }

    // The full-text index and its three sync triggers are written the same way for every version.
    connection.execute(R"sql(
CREATE VIRTUAL TABLE songs_fts USING fts5(
    lyrics_text, chords_text, content='songs', content_rowid='id',
    tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER songs_ai AFTER INSERT ON songs BEGIN
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
CREATE TRIGGER songs_ad AFTER DELETE ON songs BEGIN
    INSERT INTO songs_fts (songs_fts, rowid, lyrics_text, chords_text)
        VALUES ('delete', old.id, old.lyrics_text, old.chords_text);
END;
CREATE TRIGGER songs_au AFTER UPDATE ON songs BEGIN
    INSERT INTO songs_fts (songs_fts, rowid, lyrics_text, chords_text)
        VALUES ('delete', old.id, old.lyrics_text, old.chords_text);
    INSERT INTO songs_fts (rowid, lyrics_text, chords_text)
        VALUES (new.id, new.lyrics_text, new.chords_text);
END;
)sql");
    // Stamps the version the file claims; upgraded files are expected to end at 11.
    connection.execute(QByteArray("PRAGMA user_version = " + QByteArray::number(version)));
}

// A few rows every old version can hold: three songs, two playlists given out of name order,
// and one song placed three times in a playlist (allowed before version 9).
void fillOldLibrary(const QString &path, int version)
{
    sql::Connection connection(path);
    connection.run(u"INSERT INTO songs (guid, title, chordpro, lyrics_text, chords_text) "
                   "VALUES (?, ?, ?, ?, ?)",
                   u"11111111111111111111111111111111", u"Ölmez Ağaç", u"{title: x}",
                   u"Olmez Agac under the tree", u"Am G");
    connection.run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)",
                   u"22222222222222222222222222222222", u"Blue Moon", u"{title: Blue Moon}");
    connection.run(u"INSERT INTO songs (guid, title, chordpro) VALUES (?, ?, ?)",
                   u"33333333333333333333333333333333", u"Crossroads", u"{title: Crossroads}");
    connection.run(u"INSERT INTO playlists (name) VALUES (?)", u"Zeta");
    connection.run(u"INSERT INTO playlists (name) VALUES (?)", u"Alpha");
    auto entry = connection.prepare(
        u"INSERT INTO playlist_entries (playlist_id, song_id, position) VALUES (?, ?, ?)");
    // Before version 9, song 1 goes into playlist 1 three times (positions 5, 2 and 9); the
    // upgrade is expected to keep only the entry at position 2.
    const bool repeatsAllowed = version < 9;
    const std::vector<std::tuple<int, int, int>> entries = repeatsAllowed
        ? std::vector<std::tuple<int, int, int>> { { 1, 1, 5 },
                                                   { 1, 2, 1 },
                                                   { 1, 1, 2 },
                                                   { 1, 1, 9 },
                                                   { 2, 1, 0 } }
        : std::vector<std::tuple<int, int, int>> { { 1, 2, 1 }, { 1, 1, 2 }, { 2, 1, 0 } };
    for (const auto &[playlist, song, position] : entries) {
        // The one prepared statement is reset before each reuse so it can be bound and stepped
        // again.
        entry.reset();
        entry.bindAll(playlist, song, position).run();
    }
}

// The shape of a file as the code sees it: for every table its columns by name (columns an
// upgrade adds come last, and code reads columns by name), the column sets of its unique
// indexes, its foreign keys, and the exact text of every trigger and of the full-text table.
struct Shape
{
    // One string per column: name, type, not-null flag, default and primary-key position.
    std::map<QString, std::set<QString>> columns;
    std::map<QString, std::set<QString>> uniqueKeys;
    std::map<QString, std::set<QString>> foreignKeys;
    // Trigger and songs_fts SQL, with whitespace normalised.
    std::map<QString, QString> definitions;
    friend bool operator==(const Shape &, const Shape &) = default;
};

std::ostream &operator<<(std::ostream &out, const Shape &shape)
{
    for (const auto &[table, columns] : shape.columns) {
        out << "\n" << table.toStdString() << ":";
        for (const QString &c : columns)
            out << " [" << c.toStdString() << "]";
        // shapeOf creates the uniqueKeys and foreignKeys entries for every table it lists, so at()
        // finds each table here.
        for (const QString &u : shape.uniqueKeys.at(table))
            out << " unique(" << u.toStdString() << ")";
        for (const QString &f : shape.foreignKeys.at(table))
            out << " fk(" << f.toStdString() << ")";
    }
    for (const auto &[name, sql] : shape.definitions)
        out << "\n" << name.toStdString() << ": " << sql.toStdString();
    return out;
}

Shape shapeOf(sql::Connection &connection)
{
    Shape shape;
    // Internal sqlite_ tables and everything named songs_fts… are skipped; songs_fts itself is
    // compared through its definition further down.
    auto tables = connection.prepare(
        u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "AND name NOT LIKE 'songs_fts%'");
    QStringList names;
    while (tables.step())
        names.append(tables.text(0));
    for (const QString &table : names) {
        // table_info and friends take the table name as an argument of a table-valued
        // function, so it is bound like any other value.
        auto info = connection.prepare(
            u"SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
        info.bindAll(table);
        while (info.step()) {
            // For example, an id column reads "id INTEGER not null default none pk 1".
            QString column = info.text(0) + u' ' + info.text(1)
                + (info.boolean(2) ? u" not null"_s : u""_s) + u" default "
                + (info.isNull(3) ? u"none"_s : info.text(3)) + u" pk " + info.text(4);
            // The one column whose shape depends on the file's history: a playlist guid
            // added by an upgrade is nullable and has no default. Every writer sets it.
            if (table == u"playlists" && info.text(0) == u"guid")
                column = u"guid TEXT"_s;
            shape.columns[table].insert(column);
        }
        auto indexes = connection.prepare(
            u"SELECT il.name FROM pragma_index_list(?) il WHERE il.\"unique\" = 1");
        indexes.bindAll(table);
        // Touching the entry records a table with no unique index as an empty set, so both shapes
        // list the same tables.
        shape.uniqueKeys[table];
        while (indexes.step()) {
            // Columns are joined in index order, so UNIQUE (playlist_id, song_id) reads
            // playlist_id,song_id.
            auto columns = connection.prepare(u"SELECT group_concat(name, ',') FROM "
                                              "(SELECT name FROM pragma_index_info(?) "
                                              "ORDER BY seqno)");
            columns.bindAll(indexes.text(0));
            columns.step();
            shape.uniqueKeys[table].insert(columns.text(0));
        }
        auto keys = connection.prepare(u"SELECT \"table\", \"from\", \"to\", on_delete FROM "
                                       "pragma_foreign_key_list(?)");
        keys.bindAll(table);
        shape.foreignKeys[table];
        while (keys.step()) {
            // Each key reads from->table.to on_delete, e.g. song_id->songs.id CASCADE.
            shape.foreignKeys[table].insert(keys.text(1) + u"->" + keys.text(0) + u'.'
                                            + keys.text(2) + u' ' + keys.text(3));
        }
    }
    auto definitions = connection.prepare(
        u"SELECT name, sql FROM sqlite_master WHERE type = 'trigger' OR name = 'songs_fts'");
    while (definitions.step()) {
        shape.definitions[definitions.text(0)]
            = definitions.text(1).simplified().replace(u"( "_s, u"("_s).replace(u" )"_s, u")"_s);
    }
    return shape;
}

class SchemaUpgradeTest : public ::testing::TestWithParam<int>
{
protected:
    test::TempDir dir;
};

TEST_P(SchemaUpgradeTest, UpgradedFileHasTheShapeOfANewOne)
{
    // A file created from scratch gives the reference shape.
    AppDatabase fresh(dir.filePath(u"new.sqlite"_s));
    const QString oldPath = dir.filePath(u"old.sqlite"_s);
    writeOldLibrary(oldPath, GetParam());
    fillOldLibrary(oldPath, GetParam());
    AppDatabase upgraded(oldPath);

    EXPECT_EQ(upgraded.connection().queryInt64(u"PRAGMA user_version"), 11);
    EXPECT_EQ(shapeOf(upgraded.connection()), shapeOf(fresh.connection()));
}

TEST_P(SchemaUpgradeTest, UpgradeKeepsTheRowsAndFillsTheNewColumns)
{
    const int version = GetParam();
    const QString path = dir.filePath(u"old.sqlite"_s);
    writeOldLibrary(path, version);
    fillOldLibrary(path, version);
    AppDatabase database(path);
    sql::Connection &connection = database.connection();

    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM songs"), 3);
    // Existing songs and playlists receive a positive changed_at, and the upgrade itself writes no
    // tombstones.
    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM songs WHERE changed_at > 0"), 3);
    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM playlists WHERE changed_at > 0"), 2);
    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM tombstones"), 0);

    // Every playlist got its own well-formed guid.
    auto guids = connection.prepare(u"SELECT guid FROM playlists");
    QStringList seen;
    while (guids.step()) {
        EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(guids.text(0)).hasMatch());
        seen.append(guids.text(0));
    }
    ASSERT_EQ(seen.size(), 2);
    EXPECT_NE(seen[0], seen[1]);

    // Before version 2 there is no title_sort, so it is filled from the title. Ölmez Ağaç becomes
    // Ölmez ağaç: Ö and ğ keep their case while the ASCII A is lowered.
    if (version < 2) {
        // SQLite's lower() lower-cases ASCII only.
        auto sortKey = connection.prepare(u"SELECT title_sort FROM songs WHERE id = 1");
        ASSERT_TRUE(sortKey.step());
        EXPECT_EQ(sortKey.text(0), u"Ölmez ağaç"_s);
    }
    // Before version 10 there is no position. Alpha, inserted second, still gets 0 because
    // numbering goes by name.
    if (version < 10) {
        // Playlists numbered by name.
        EXPECT_EQ(connection.queryInt64(u"SELECT position FROM playlists WHERE name = ?", u"Alpha"),
                  0);
        EXPECT_EQ(connection.queryInt64(u"SELECT position FROM playlists WHERE name = ?", u"Zeta"),
                  1);
    }
    // A song placed three times in a playlist stays once, at its lowest position.
    auto entries = connection.prepare(
        u"SELECT song_id, position FROM playlist_entries WHERE playlist_id = 1 ORDER BY position");
    std::vector<std::pair<int, int>> kept;
    while (entries.step())
        kept.emplace_back(entries.integer(0), entries.integer(1));
    EXPECT_EQ(kept, (std::vector<std::pair<int, int>> { { 2, 1 }, { 1, 2 } }));

    // Added flag columns carry their checks.
    for (const char16_t *sql :
         { u"UPDATE songs SET starred = 2 WHERE id = 2", u"UPDATE songs SET minor = 2 WHERE id = 2",
           u"UPDATE songs SET prefer_flats = 2 WHERE id = 2" })
        EXPECT_THROW(connection.run(QStringView(sql)), sql::DatabaseError);

    // The index still matches the rows, finds the old song, and the new triggers run.
    EXPECT_NO_THROW(connection.execute(
        "INSERT INTO songs_fts (songs_fts, rank) VALUES ('integrity-check', 1)"));
    // The plain query olmez finds song 1 because the index was created with remove_diacritics 2.
    EXPECT_EQ(
        connection.queryInt64(u"SELECT rowid FROM songs_fts WHERE songs_fts MATCH ?", u"olmez"), 1);
    // Deleting the song fires the delete trigger, so the index stops matching, and leaves a
    // tombstone with the song's guid.
    connection.run(u"DELETE FROM songs WHERE id = 1");
    EXPECT_EQ(
        connection.queryInt64(u"SELECT COUNT(*) FROM songs_fts WHERE songs_fts MATCH ?", u"olmez"),
        0);
    EXPECT_EQ(connection.queryInt64(u"SELECT COUNT(*) FROM tombstones WHERE guid = ?",
                                    u"11111111111111111111111111111111"),
              1);
}

// Each parameter names its instance with a v suffix, e.g. v8.
INSTANTIATE_TEST_SUITE_P(FromVersion, SchemaUpgradeTest,
                         ::testing::Values(1, 2, 4, 5, 6, 7, 8, 9, 10),
                         [](const auto &param) { return "v" + std::to_string(param.param); });

// The upgrade is all or nothing. When it fails, the file keeps its bytes, its version 8 and its
// version 8 columns, and the database reports itself as not open.
TEST(SchemaUpgrade, FailedUpgradeLeavesTheFileAsItWas)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"old.sqlite"_s);
    writeOldLibrary(path, 8);
    fillOldLibrary(path, 8);
    {
        // A file whose playlists already hold a column the step to version 10 adds.
        sql::Connection connection(path);
        // An existing color column makes the step to version 10 fail when it adds color again.
        connection.execute("ALTER TABLE playlists ADD COLUMN color TEXT");
    }
    const QByteArray before = test::readAll(path);

    AppDatabase database(path);
    // The failure surfaces when the connection is first requested, not in the constructor.
    EXPECT_THROW(database.connection(), sql::DatabaseError);
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(test::readAll(path), before);
    sql::Connection after(path);
    EXPECT_EQ(after.queryInt64(u"PRAGMA user_version"), 8);
    // reading_font_size came with version 8 and is still present exactly once.
    EXPECT_EQ(after.queryInt64(u"SELECT COUNT(*) FROM pragma_table_info('songs') WHERE name = "
                               "'reading_font_size'"),
              1);
}

} // namespace
} // namespace mirl
