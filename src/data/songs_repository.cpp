#include "data/songs_repository.h"

#include "data/app_database.h"
#include "data/chord_notation_store.h"
#include "data/guid.h"
#include "data/id_sets.h"
#include "data/schema.h"
#include "data/song_derivation.h"
#include "data/song_row_reader.h"
#include "data/sqlite.h"
#include "domain/chordpro_parser.h"
#include "domain/chordpro_transpose.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr QStringView xGuid = u"x_guid";

std::int64_t nowInSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

QString comparableArtist(const std::optional<QString> &artist)
{
    return artist.value_or(QString()).trimmed().toCaseFolded();
}

std::optional<SongRow> firstSong(sql::Statement &statement)
{
    if (!statement.step())
        return std::nullopt;
    return readSongRow(statement);
}

// The statements that link a song to the names of one vocabulary (its artists or its tags).
struct NameLinks
{
    QStringView unlinkAll; // the song's id
    QStringView addName; // the name; leaves an existing name alone
    QStringView findName; // the name, exactly as written
    QStringView link; // the song's id, the name's id
};

constexpr NameLinks authorLinks {
    .unlinkAll = u"DELETE FROM song_authors WHERE song_id = ?",
    .addName = u"INSERT OR IGNORE INTO authors (name) VALUES (?)",
    .findName = u"SELECT id FROM authors WHERE name = ?",
    .link = u"INSERT INTO song_authors (song_id, author_id) VALUES (?, ?)",
};

constexpr NameLinks tagLinks {
    .unlinkAll = u"DELETE FROM song_tags WHERE song_id = ?",
    .addName = u"INSERT OR IGNORE INTO tags (name) VALUES (?)",
    .findName = u"SELECT id FROM tags WHERE name = ?",
    .link = u"INSERT INTO song_tags (song_id, tag_id) VALUES (?, ?)",
};

// Replaces the song's links of one vocabulary by links to `names`, adding the names it does
// not hold yet. Runs inside the caller's transaction.
void linkNames(sql::Connection &connection, const NameLinks &links, std::int64_t songId,
               const QStringList &names)
{
    connection.run(links.unlinkAll, songId);
    if (names.isEmpty())
        return;
    sql::Statement addName = connection.prepare(links.addName);
    sql::Statement findName = connection.prepare(links.findName);
    sql::Statement link = connection.prepare(links.link);
    // Most names are already stored (an artist's songs, the usual tags): looked up first, a
    // name is added only when it is new.
    const auto stored = [&](const QString &name) -> std::optional<std::int64_t> {
        findName.reset();
        findName.bind(1, name);
        return findName.step() ? std::optional(findName.int64(0)) : std::nullopt;
    };
    for (const QString &name : names) {
        std::optional<std::int64_t> found = stored(name);
        if (!found) {
            addName.reset();
            addName.bind(1, name).run();
            found = stored(name);
        }
        if (!found)
            throw sql::DatabaseError(u"name not stored: "_s + name, 0);
        const std::int64_t nameId = *found;
        link.reset();
        link.bindAll(songId, nameId).run();
    }
}

template<typename Value>
void setColumn(sql::Connection &connection, QStringView updateSql, std::int64_t id,
               const Value &value)
{
    connection.run(updateSql, value, id);
}

} // namespace

double ScrollDuration::fromFraction(double fraction)
{
    return slowest - (slowest - fastest) * std::clamp(fraction, 0.0, 1.0);
}

sql::Connection &SongsRepository::connection()
{
    return m_database.connection();
}

std::optional<SongRow> SongsRepository::getById(std::int64_t id)
{
    sql::Statement statement = connection().prepare(
        QString(u"SELECT "_s + songRowColumns + u" FROM songs WHERE id = ?"_s));
    statement.bind(1, id);
    std::optional<SongRow> row = firstSong(statement);
    if (row)
        row->chordNotation = storedChordNotation(connection(), id);
    return row;
}

std::optional<SongRow> SongsRepository::getByGuid(const QString &guid)
{
    sql::Statement statement = connection().prepare(
        QString(u"SELECT "_s + songRowColumns + u" FROM songs WHERE guid = ?"_s));
    statement.bind(1, guid);
    return firstSong(statement);
}

std::optional<SongRow> SongsRepository::sameSheet(const QString &title,
                                                  const std::optional<QString> &artist,
                                                  const QSet<std::int64_t> &notMatching)
{
    const QString wanted = comparableArtist(artist);
    sql::Statement statement
        = connection().prepare(u"SELECT id, chordpro FROM songs WHERE title = ? ORDER BY id");
    statement.bind(1, title);
    std::optional<std::int64_t> found;
    while (statement.step()) {
        const std::int64_t id = statement.int64(0);
        if (notMatching.contains(id))
            continue;
        // The artist as written in the stored source, not through the authors table.
        const Song stored = ChordProParser::parse(statement.text(1));
        if (comparableArtist(stored.artist()) == wanted) {
            found = id;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    return getById(*found);
}

std::int64_t SongsRepository::upsertFromChordPro(const QString &chordpro,
                                                 const UpsertOptions &options)
{
    const Song song = ChordProParser::parse(chordpro);
    const DerivedSongColumns columns = deriveSongColumns(song);
    const std::optional<QString> givenGuid = nonEmpty(song.metadataValue(xGuid));

    // The lookup and the writes are one unit, so the song found is the song written.
    return connection().transaction([&] {
        std::optional<SongRow> existing;
        if (givenGuid)
            existing = getByGuid(*givenGuid);
        else if (options.matchExisting)
            existing = sameSheet(columns.title, song.artist(), options.notMatching);

        QString guid;
        QString source;
        if (givenGuid) {
            guid = *givenGuid;
            source = chordpro;
        } else {
            guid = existing ? existing->guid : newGuid();
            // An empty x_guid further down overrides the identity line when the text is read
            // again, so a stored text that already starts with it is taken as it is: storing
            // it once more must not stack another identity line on top.
            const QString line = identityLine(guid);
            source = chordpro.startsWith(line) ? chordpro : line + chordpro;
        }

        std::int64_t id = 0;
        if (existing) {
            id = existing->id;
            // The change clock is stamped here rather than by the update trigger, which
            // would otherwise write the whole row a second time.
            static const QString update
                = u"UPDATE songs SET guid = ?, title = ?, title_sort = ?, subtitle = ?, "
                  u"chordpro = ?, lyrics_text = ?, chords_text = ?, song_key = ?, capo = ?, "
                  u"tempo = ?, time_sig = ?, copyright = ?, prefer_flats = ?, updated_at = ?, "
                  u"changed_at = "_s
                + schema::changeClockNow + u" WHERE id = ?"_s;
            connection().run(update, guid, columns.title, columns.titleSort, columns.subtitle,
                             source, columns.lyricsText, columns.chordsText, columns.songKey,
                             columns.capo, columns.tempo, columns.timeSig, columns.copyright,
                             columns.preferFlats, nowInSeconds(), id);
        } else {
            // Stamped with its change clock at once, so the insert trigger has nothing to
            // write again.
            static const QString insert
                = u"INSERT INTO songs (guid, title, title_sort, subtitle, chordpro, lyrics_text, "
                  u"chords_text, song_key, capo, tempo, time_sig, copyright, prefer_flats, "
                  u"changed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "_s
                + schema::changeClockNow + u")"_s;
            connection().run(insert, guid, columns.title, columns.titleSort, columns.subtitle,
                             source, columns.lyricsText, columns.chordsText, columns.songKey,
                             columns.capo, columns.tempo, columns.timeSig, columns.copyright,
                             columns.preferFlats);
            id = connection().lastInsertRowId();
        }
        syncTags(id, song.tags());
        syncAuthors(id, song.artist());
        return id;
    });
}

std::int64_t SongsRepository::storeWithGuid(const QString &guid, const QString &chordpro)
{
    return connection().transaction([&] {
        const std::int64_t id = upsertFromChordPro(chordpro, { .matchExisting = false });
        // A text whose identity line was emptied by hand got a fresh guid above; the song
        // keeps the identity every computer knows it by, and the fresh one leaves no trace.
        if (!getByGuid(guid)) {
            connection().run(u"DELETE FROM tombstones WHERE kind = 'song' AND guid = "
                             u"(SELECT guid FROM songs WHERE id = ?)",
                             id);
            connection().run(u"UPDATE songs SET guid = ? WHERE id = ?", guid, id);
        }
        return id;
    });
}

bool SongsRepository::updateChordpro(std::int64_t id, const QString &chordpro)
{
    const Song song = ChordProParser::parse(chordpro);
    const DerivedSongColumns columns = deriveSongColumns(song);
    const std::optional<QString> sourceGuid = song.metadataValue(xGuid);

    return connection().transaction([&] {
        const std::optional<SongRow> stored = getById(id);
        if (!stored)
            return false;
        // A present but empty x_guid leaves the text as it is and the stored guid in force.
        const QString guid = nonEmpty(sourceGuid).value_or(stored->guid);
        const QString source = sourceGuid ? chordpro : identityLine(guid) + chordpro;
        connection().run(u"UPDATE songs SET guid = ?, title = ?, title_sort = ?, subtitle = ?, "
                         u"chordpro = ?, lyrics_text = ?, chords_text = ?, song_key = ?, "
                         u"capo = ?, tempo = ?, time_sig = ?, copyright = ?, updated_at = ? "
                         u"WHERE id = ?",
                         guid, columns.title, columns.titleSort, columns.subtitle, source,
                         columns.lyricsText, columns.chordsText, columns.songKey, columns.capo,
                         columns.tempo, columns.timeSig, columns.copyright, nowInSeconds(), id);
        syncTags(id, song.tags());
        syncAuthors(id, song.artist());
        return true;
    });
}

void SongsRepository::setTranspose(std::int64_t id, int semitones)
{
    setColumn(connection(), u"UPDATE songs SET transpose = ? WHERE id = ?", id, semitones);
}

void SongsRepository::setCapo(std::int64_t id, int capo)
{
    setColumn(connection(), u"UPDATE songs SET capo = ? WHERE id = ?", id, capo);
}

void SongsRepository::setPreferFlats(std::int64_t id, bool preferFlats)
{
    setColumn(connection(), u"UPDATE songs SET prefer_flats = ? WHERE id = ?", id, preferFlats);
}

void SongsRepository::setChordNotation(std::int64_t id, ChordNotation notation)
{
    storeChordNotation(connection(), id, notation);
}

void SongsRepository::setStarred(std::int64_t id, bool starred)
{
    setColumn(connection(), u"UPDATE songs SET starred = ? WHERE id = ?", id, starred);
}

void SongsRepository::setReadingSize(std::int64_t id, std::optional<double> fontSize,
                                     std::optional<int> columns)
{
    connection().run(u"UPDATE songs SET reading_font_size = ?, reading_columns = ? WHERE id = ?",
                     fontSize, fontSize ? columns : std::nullopt, id);
}

void SongsRepository::setScrollDuration(std::int64_t id, double seconds)
{
    setColumn(connection(), u"UPDATE songs SET scroll_duration = ? WHERE id = ?", id, seconds);
}

void SongsRepository::clearScrollDuration(std::int64_t id)
{
    connection().run(u"UPDATE songs SET scroll_duration = NULL WHERE id = ?", id);
}

void SongsRepository::markOpened(std::int64_t id)
{
    setColumn(connection(), u"UPDATE songs SET opened_at = ? WHERE id = ?", id, nowInSeconds());
}

void SongsRepository::makeTransposedKeyOriginal(std::int64_t id)
{
    connection().transaction([&] {
        const std::optional<SongRow> song = getById(id);
        if (!song || song->transpose == 0)
            return;
        const QString transposed
            = transposeChordPro(song->chordpro, song->transpose,
                                song->preferFlats ? Accidental::flat : Accidental::sharp);
        updateChordpro(id, transposed);
        // The re-derivation read the capo from the new text; the reader's capo stays.
        connection().run(u"UPDATE songs SET capo = ?, transpose = 0 WHERE id = ?", song->capo, id);
    });
}

int SongsRepository::deleteMany(const OrderedSet<std::int64_t> &ids)
{
    if (ids.isEmpty())
        return 0;
    connection().run(QString(u"DELETE FROM songs WHERE id IN "_s + valuesOfBoundArray),
                     toJsonArray(ids));
    return connection().changes();
}

void SongsRepository::syncAuthors(std::int64_t songId, const std::optional<QString> &artist)
{
    linkNames(connection(), authorLinks, songId, splitArtistNames(artist));
}

void SongsRepository::syncTags(std::int64_t songId, const QStringList &tags)
{
    linkNames(connection(), tagLinks, songId, distinctTagNames(tags));
}

QList<SongListItem> SongsRepository::listSongs(SongSort sort, const SongListOptions &options)
{
    return mirl::listSongs(connection(), sort, options);
}

QList<SongListItem> SongsRepository::searchSongs(const QString &query)
{
    return mirl::searchSongs(connection(), query);
}

int SongsRepository::countSongs()
{
    return static_cast<int>(connection().queryInt64(u"SELECT COUNT(*) FROM songs").value_or(0));
}

QStringList SongsRepository::listKeys()
{
    return mirl::listKeys(connection());
}

QList<Author> SongsRepository::listAuthors()
{
    return mirl::listAuthors(connection());
}

QList<TagCount> SongsRepository::listTagsWithCounts()
{
    return mirl::listTagsWithCounts(connection());
}

} // namespace mirl
