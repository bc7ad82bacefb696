#include "data/song_queries.h"

#include "data/id_sets.h"
#include "data/search.h"
#include "data/search_names.h"
#include "data/song_row_reader.h"
#include "data/sqlite.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The songs carrying a tag directly, and the songs of playlists carrying it.
constexpr char16_t tagLinksOfSongs[]
    = u"SELECT tag_id, song_id FROM song_tags "
      u"UNION SELECT pt.tag_id, pe.song_id FROM playlist_tags pt "
      u"JOIN playlist_entries pe ON pe.playlist_id = pt.playlist_id";

QSet<std::int64_t> idsOf(sql::Statement &statement)
{
    QSet<std::int64_t> ids;
    while (statement.step())
        ids.insert(statement.int64(0));
    return ids;
}

QSet<std::int64_t> idsOf(sql::Connection &connection, const QString &sqlText, const QString &json)
{
    sql::Statement statement = connection.prepare(sqlText);
    statement.bind(1, json);
    return idsOf(statement);
}

// Narrows the restriction so far by `ids`; no restriction yet means `ids` becomes it.
void restrict(std::optional<QSet<std::int64_t>> &restriction, QSet<std::int64_t> ids)
{
    if (restriction)
        restriction->intersect(ids);
    else
        restriction = std::move(ids);
}

// None when the filters restrict nothing; otherwise the ids of the songs that pass them all.
std::optional<QSet<std::int64_t>> filterIds(sql::Connection &connection,
                                            const SongListOptions &options)
{
    std::optional<QSet<std::int64_t>> restriction;
    if (!options.requiredTagIds.isEmpty()) {
        restrict(restriction,
                 idsOf(connection,
                       u"SELECT DISTINCT song_id FROM ("_s + tagLinksOfSongs
                           + u") WHERE tag_id IN "_s + valuesOfBoundArray,
                       toJsonArray(options.requiredTagIds)));
        if (restriction->isEmpty())
            return restriction;
    }
    if (!options.requiredAuthorIds.isEmpty()) {
        restrict(restriction,
                 idsOf(connection,
                       u"SELECT DISTINCT song_id FROM song_authors WHERE author_id IN "_s
                           + valuesOfBoundArray,
                       toJsonArray(options.requiredAuthorIds)));
        if (restriction->isEmpty())
            return restriction;
    }
    if (!options.requiredKeys.isEmpty()) {
        const QStringList keys(options.requiredKeys.begin(), options.requiredKeys.end());
        restrict(restriction,
                 idsOf(connection,
                       u"SELECT id FROM songs WHERE song_key IN "_s + valuesOfBoundArray,
                       toJsonArray(keys)));
        if (restriction->isEmpty())
            return restriction;
    }
    if (options.starredOnly) {
        sql::Statement statement = connection.prepare(u"SELECT id FROM songs WHERE starred = 1");
        restrict(restriction, idsOf(statement));
    }
    return restriction;
}

// The ORDER BY of each sort and direction: chosen from fixed texts, never built from input.
QStringView orderBy(SongSort sort, bool ascending)
{
    switch (sort) {
    case SongSort::title:
        return ascending ? u" ORDER BY title_sort ASC" : u" ORDER BY title_sort DESC";
    case SongSort::createdAt:
        return ascending ? u" ORDER BY created_at ASC" : u" ORDER BY created_at DESC";
    case SongSort::updatedAt:
        return ascending ? u" ORDER BY updated_at ASC" : u" ORDER BY updated_at DESC";
    case SongSort::openedAt:
        return ascending ? u" ORDER BY opened_at ASC" : u" ORDER BY opened_at DESC";
    }
    return u" ORDER BY title_sort ASC";
}

// The columns of a list record, for a select "FROM songs". The artists are joined afterwards
// (withArtists).
QString listColumns()
{
    return u"SELECT "_s + songListItemColumns;
}

// Up to this many records take their artists by id through a bound array; more take them from
// one pass over the whole table of artists in id order, matched to the records sorted by id.
// Neither builds a table of 100,000 strings, and a look-up per record would jump around the
// table of artists for every song.
constexpr qsizetype maxArtistLookups = 2'000;

// The artist of each record whose song `statement` names; it selects song id and artist in id
// order, and each song has one record at most. Ids of a library are nearly dense, so the place of a
// record is found in a table indexed by id; ids spread far apart are sorted instead.
void placeArtists(QList<SongListItem> &items, sql::Statement &statement)
{
    const auto [lowest, highest] = std::minmax_element(
        items.cbegin(), items.cend(),
        [](const SongListItem &a, const SongListItem &b) { return a.id < b.id; });
    const std::int64_t first = lowest->id;
    const std::int64_t span = highest->id - first + 1;
    SongRowReader reader;
    if (span <= 4 * items.size() + 1024) {
        std::vector<qsizetype> placeOf(static_cast<std::size_t>(span), -1);
        for (qsizetype place = 0; place < items.size(); ++place)
            placeOf[static_cast<std::size_t>(items.at(place).id - first)] = place;
        while (statement.step()) {
            const std::int64_t offset = statement.int64(0) - first;
            if (offset < 0 || offset >= span)
                continue;
            const qsizetype place = placeOf[static_cast<std::size_t>(offset)];
            if (place >= 0)
                items[place].artist = reader.sharedText(statement, 1);
        }
        return;
    }
    std::vector<std::pair<std::int64_t, qsizetype>> places;
    places.reserve(static_cast<std::size_t>(items.size()));
    for (qsizetype place = 0; place < items.size(); ++place)
        places.emplace_back(items.at(place).id, place);
    std::sort(places.begin(), places.end());
    auto next = places.cbegin();
    while (next != places.cend() && statement.step()) {
        const std::int64_t songId = statement.int64(0);
        next = std::lower_bound(next, places.cend(), std::pair { songId, qsizetype { 0 } });
        for (; next != places.cend() && next->first == songId; ++next)
            items[next->second].artist = reader.sharedText(statement, 1);
    }
}

// The records with their artists, when the file has the table of artists (a read-only file of an
// older version may not).
QList<SongListItem> withArtists(sql::Connection &connection, QList<SongListItem> items)
{
    if (items.isEmpty())
        return items;
    indexNotedNamesBeforeReading(connection);
    if (!hasSearchNames(connection))
        return items;
    if (items.size() > maxArtistLookups) {
        sql::Statement all
            = connection.prepare(u"SELECT song_id, artist FROM songs_artist ORDER BY song_id");
        placeArtists(items, all);
        return items;
    }
    QList<std::int64_t> ids;
    ids.reserve(items.size());
    for (const SongListItem &item : std::as_const(items))
        ids.append(item.id);
    sql::Statement some
        = connection.prepare(QString(u"SELECT song_id, artist FROM songs_artist WHERE song_id IN "_s
                                     + valuesOfBoundArray + u" ORDER BY song_id"_s));
    some.bind(1, toJsonArray(ids));
    placeArtists(items, some);
    return items;
}

// Up to this many songs are read by id; more are picked out of one pass over the list index,
// which reads far fewer pages than looking up thousands of rows one by one.
constexpr qsizetype maxLookups = 256;

// The list records `statement` selects (songListItemColumns first), in the order of `ids`: a
// row whose id is not in `ids` is left out, an id without a row is skipped, and a repeated id
// keeps its first place.
QList<SongListItem> itemsInOrder(sql::Statement &statement, const QList<std::int64_t> &ids)
{
    QHash<std::int64_t, qsizetype> placeOf;
    placeOf.reserve(ids.size());
    for (qsizetype place = ids.size() - 1; place >= 0; --place)
        placeOf.insert(ids.at(place), place); // backwards, so a repeated id keeps its first
    std::vector<std::optional<SongListItem>> placed(static_cast<std::size_t>(ids.size()));
    SongRowReader reader;
    while (statement.step()) {
        const auto found = placeOf.constFind(statement.int64(0));
        if (found != placeOf.cend())
            placed[static_cast<std::size_t>(*found)] = reader.readListItem(statement);
    }
    QList<SongListItem> items;
    items.reserve(ids.size());
    for (std::optional<SongListItem> &item : placed) {
        if (item)
            items.append(std::move(*item));
    }
    return items;
}

// The songs with these ids, in the order of `ids`; ids without a row are skipped.
QList<SongListItem> itemsInOrder(sql::Connection &connection, const QList<std::int64_t> &ids)
{
    if (ids.isEmpty())
        return {};
    if (ids.size() > maxLookups) {
        sql::Statement all = connection.prepare(QString(listColumns() + u" FROM songs"_s));
        return withArtists(connection, itemsInOrder(all, ids));
    }
    sql::Statement statement = connection.prepare(
        QString(listColumns() + u" FROM songs WHERE id IN "_s + valuesOfBoundArray));
    statement.bind(1, toJsonArray(ids));
    return withArtists(connection, itemsInOrder(statement, ids));
}

// The records of the first ids, then the rest as ids only.
QList<SongListItem> firstItemsInOrder(sql::Connection &connection, const QList<std::int64_t> &ids)
{
    if (ids.size() <= firstListItemsRead)
        return itemsInOrder(connection, ids);
    QList<SongListItem> items = itemsInOrder(connection, ids.first(firstListItemsRead));
    items.reserve(ids.size());
    for (qsizetype i = firstListItemsRead; i < ids.size(); ++i)
        items.append(SongListItem { .id = ids.at(i), .loaded = false });
    return items;
}

QList<SongListItem> readItems(sql::Statement &statement)
{
    QList<SongListItem> items;
    SongRowReader reader;
    while (statement.step())
        items.append(reader.readListItem(statement));
    return items;
}

} // namespace

QList<SongListItem> listSongs(sql::Connection &connection, SongSort sort,
                              const SongListOptions &options)
{
    if (options.query && !options.query->isEmpty()) {
        QList<std::int64_t> ids = searchSongIds(connection, *options.query);
        if (ids.isEmpty())
            return {};
        if (const auto restriction = filterIds(connection, options)) {
            ids.removeIf([&restriction](std::int64_t id) { return !restriction->contains(id); });
            if (ids.isEmpty())
                return {};
        }
        return firstItemsInOrder(connection, ids);
    }

    const auto restriction = filterIds(connection, options);
    if (restriction && restriction->isEmpty())
        return {};
    if (restriction && restriction->size() <= maxLookups) {
        sql::Statement few
            = connection.prepare(QString(listColumns() + u" FROM songs WHERE id IN "_s
                                         + valuesOfBoundArray + orderBy(sort, options.ascending)));
        few.bind(1, toJsonArray(*restriction));
        return withArtists(connection, readItems(few));
    }
    // The list index holds every sort column: SQLite walks it in title order, or sorts its
    // small entries by a date, and never reads a row ("SCAN songs USING COVERING INDEX").
    sql::Statement ordered = connection.prepare(
        QString(listColumns() + u" FROM songs"_s + orderBy(sort, options.ascending)));
    if (!restriction)
        return withArtists(connection, readItems(ordered));
    QList<SongListItem> items;
    items.reserve(restriction->size());
    SongRowReader reader;
    while (ordered.step()) {
        if (restriction->contains(ordered.int64(0)))
            items.append(reader.readListItem(ordered));
    }
    return withArtists(connection, std::move(items));
}

QList<SongListItem> listItemsOf(sql::Connection &connection, const QList<std::int64_t> &ids)
{
    return itemsInOrder(connection, ids);
}

QList<SongListItem> searchSongs(sql::Connection &connection, const QString &query)
{
    return itemsInOrder(connection, searchSongIds(connection, query));
}

QStringList listKeys(sql::Connection &connection)
{
    sql::Statement statement = connection.prepare(
        u"SELECT DISTINCT song_key FROM songs WHERE song_key IS NOT NULL AND song_key != '' "
        u"ORDER BY song_key");
    QStringList keys;
    while (statement.step())
        keys.append(statement.text(0));
    return keys;
}

QList<Author> listAuthors(sql::Connection &connection)
{
    // Authors left behind by edited or deleted songs stay in their table; only linked ones
    // are offered.
    sql::Statement statement = connection.prepare(
        u"SELECT * FROM authors WHERE id IN (SELECT author_id FROM song_authors) "
        u"ORDER BY name");
    QList<Author> authors;
    while (statement.step())
        authors.append(Author::fromRow(statement));
    return authors;
}

QList<TagCount> listTagsWithCounts(sql::Connection &connection)
{
    sql::Statement statement = connection.prepare(QString(
        u"SELECT t.id AS id, t.name AS name, COUNT(DISTINCT x.song_id) AS c FROM tags t "
        u"JOIN ("_s
        + tagLinksOfSongs + u") x ON x.tag_id = t.id GROUP BY t.id ORDER BY c DESC, t.name"_s));
    QList<TagCount> counts;
    while (statement.step()) {
        counts.append(TagCount {
            .count = statement.integer(2), .id = statement.int64(0), .name = statement.text(1) });
    }
    return counts;
}

} // namespace mirl
