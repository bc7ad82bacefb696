#include "data/search_names.h"

#include "data/fold_for_search.h"
#include "data/sqlite.h"
#include "domain/chordpro_syntax.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// 1: accented Latin-1 letters and Greek vowels. 2: composed marks, spelled-out ligatures.
constexpr std::int64_t foldingVersion = 2;

constexpr const char *createNames = R"sql(
CREATE TABLE IF NOT EXISTS search_folding (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS songs_names_pending (song_id INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE IF NOT EXISTS songs_artist (
    song_id INTEGER NOT NULL PRIMARY KEY,
    artist TEXT NOT NULL
);
CREATE VIRTUAL TABLE IF NOT EXISTS songs_names USING fts5(
    title, artists, tokenize='unicode61 remove_diacritics 2'
);
CREATE TRIGGER IF NOT EXISTS songs_names_ai AFTER INSERT ON songs BEGIN
    INSERT OR IGNORE INTO songs_names_pending (song_id) VALUES (new.id);
END;
CREATE TRIGGER IF NOT EXISTS songs_names_au AFTER UPDATE OF title, chordpro ON songs BEGIN
    INSERT OR IGNORE INTO songs_names_pending (song_id) VALUES (new.id);
END;
CREATE TRIGGER IF NOT EXISTS songs_names_ad AFTER DELETE ON songs BEGIN
    DELETE FROM songs_names WHERE rowid = old.id;
    DELETE FROM songs_names_pending WHERE song_id = old.id;
    DELETE FROM songs_artist WHERE song_id = old.id;
END;
)sql";

// The artist as the sheet writes it, as the ChordPro parser reads it: the value of the last
// artist directive. Scanning the lines costs a fraction of parsing the whole song.
QString artistOf(QStringView chordpro)
{
    QString artist;
    for (const QStringView line : chordpro.tokenize(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.startsWith(u'{'))
            continue;
        const auto parts = chordpro::matchDirective(trimmed);
        if (!parts)
            continue;
        const chordpro::DirectiveMeaning meaning = chordpro::readDirective(*parts);
        if (meaning.kind == chordpro::DirectiveMeaning::Kind::metadata && meaning.name == u"artist")
            artist = meaning.text.trimmed();
    }
    return artist;
}

bool holds(sql::Connection &connection, QStringView sqlText)
{
    return connection.queryInt64(sqlText).value_or(0) != 0;
}

std::int64_t storedFoldingVersion(sql::Connection &connection)
{
    // A file without the table was folded by the first version.
    if (!holds(connection,
               u"SELECT EXISTS (SELECT 1 FROM sqlite_master "
               u"WHERE type = 'table' AND name = 'search_folding')"))
        return 1;
    return connection.queryInt64(u"SELECT MAX(version) FROM search_folding").value_or(1);
}

// The searchable columns of songs whose folding changed, folded again. The folding only ever
// adds to what it folds, so folding the stored text again gives what folding the source would.
// The sort key keeps its first form until the song is next saved, as it always has.
void refoldStoredColumns(sql::Connection &connection)
{
    sql::Statement rows = connection.prepare(u"SELECT id, lyrics_text, chords_text FROM songs");
    QJsonArray changed;
    while (rows.step()) {
        const QString lyrics = rows.text(1);
        const QString chords = rows.text(2);
        const QString newLyrics = foldForSearch(lyrics);
        const QString newChords = foldForSearch(chords);
        if (newLyrics != lyrics || newChords != chords)
            changed.append(QJsonArray { qint64(rows.int64(0)), newLyrics, newChords });
    }
    if (changed.isEmpty())
        return;
    // The index follows by the update trigger of songs_fts.
    connection.run(u"UPDATE songs SET lyrics_text = json_extract(f.value, '$[1]'), "
                   u"chords_text = json_extract(f.value, '$[2]') "
                   u"FROM json_each(?) f WHERE songs.id = json_extract(f.value, '$[0]')",
                   QString::fromUtf8(QJsonDocument(changed).toJson(QJsonDocument::Compact)));
}

} // namespace

bool hasSearchNames(sql::Connection &connection)
{
    return holds(connection,
                 u"SELECT EXISTS (SELECT 1 FROM sqlite_master "
                 u"WHERE type = 'table' AND name = 'songs_names')");
}

void prepareSearchNames(sql::Connection &connection)
{
    if (hasSearchNames(connection) && storedFoldingVersion(connection) >= foldingVersion
        && !holds(connection, u"SELECT EXISTS (SELECT 1 FROM songs_names_pending)"))
        return;
    connection.transaction([&] {
        connection.execute(createNames);
        if (storedFoldingVersion(connection) < foldingVersion) {
            refoldStoredColumns(connection);
            connection.execute("DELETE FROM songs_names; DELETE FROM songs_artist;"
                               "INSERT OR IGNORE INTO songs_names_pending (song_id) "
                               "SELECT id FROM songs;"
                               "DELETE FROM search_folding;");
            connection.run(u"INSERT INTO search_folding (version) VALUES (?)", foldingVersion);
        }
        indexNotedNames(connection);
    });
}

void indexNotedNamesBeforeReading(sql::Connection &connection)
{
    try {
        indexNotedNames(connection);
    } catch (const sql::DatabaseError &) {
        // Read-only: the names stay as they were indexed.
    }
}

void indexNotedNames(sql::Connection &connection)
{
    if (!hasSearchNames(connection)
        || !holds(connection, u"SELECT EXISTS (SELECT 1 FROM songs_names_pending)"))
        return;
    connection.transaction([&] {
        sql::Statement noted
            = connection.prepare(u"SELECT s.id, s.title, s.chordpro FROM songs_names_pending p "
                                 u"JOIN songs s ON s.id = p.song_id");
        QJsonArray rows;
        while (noted.step()) {
            const QString artist = artistOf(noted.text(2));
            rows.append(QJsonArray { qint64(noted.int64(0)), foldForSearch(noted.text(1)),
                                     foldForSearch(artist), artist });
        }
        // One statement each for all of them: the index writes its segment once.
        connection.execute("DELETE FROM songs_names "
                           "WHERE rowid IN (SELECT song_id FROM songs_names_pending);"
                           "DELETE FROM songs_artist "
                           "WHERE song_id IN (SELECT song_id FROM songs_names_pending);"
                           "DELETE FROM songs_names_pending;");
        if (rows.isEmpty())
            return;
        const QString json = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
        connection.run(u"INSERT INTO songs_names (rowid, title, artists) "
                       u"SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
                       u"json_extract(value, '$[2]') FROM json_each(?)",
                       json);
        connection.run(u"INSERT INTO songs_artist (song_id, artist) "
                       u"SELECT json_extract(value, '$[0]'), json_extract(value, '$[3]') "
                       u"FROM json_each(?) WHERE json_extract(value, '$[3]') != ''",
                       json);
    });
}

} // namespace mirl
