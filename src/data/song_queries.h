#pragma once

// The read side of the library: the song list with its search, filters and order, the plain
// search of the playlist screen, and the values the filter controls offer. Every call reads
// the database afresh; nothing is cached.

#include "data/ordered_set.h"
#include "data/records.h"
#include "data/song_list_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mirl {

namespace sql {
class Connection;
}

// Orders of the song list, by title_sort, created_at, updated_at and opened_at.
enum class SongSort { title, createdAt, updatedAt, openedAt };

// What the song list shows besides its order. Within one kind of filter a song matches when
// it has any of the chosen values; the kinds combine with AND. An empty set filters nothing.
struct SongListOptions
{
    bool ascending = true;
    // With a query (none or empty means no query) the songs come by relevance and the sort
    // and direction play no part.
    std::optional<QString> query {};
    OrderedSet<std::int64_t> requiredAuthorIds {};
    OrderedSet<QString> requiredKeys {};
    // A song has a tag when it carries it or sits in a playlist that carries it.
    OrderedSet<std::int64_t> requiredTagIds {};
    bool starredOnly = false;
};

// A tag with the number of distinct songs that carry it, directly or through a playlist.
struct TagCount
{
    int count = 0;
    std::int64_t id = 0;
    QString name;

    friend bool operator==(const TagCount &, const TagCount &) = default;
};

// Without a query every record is read. With one, the records of the first songs in rank
// order are read and the rest are ids only (`loaded` false): at 100,000 songs a common word
// matches tens of thousands, of which a screen shows a few dozen; listItemsOf reads the others
// as they are needed.
QList<SongListItem> listSongs(sql::Connection &connection, SongSort sort,
                              const SongListOptions &options = {});

// The records of these songs, in this order; ids without a song are left out.
QList<SongListItem> listItemsOf(sql::Connection &connection, const QList<std::int64_t> &ids);

// How many records of a search result listSongs reads at once.
inline constexpr qsizetype firstListItemsRead = 256;

// The songs matching `query`, best match first.
QList<SongListItem> searchSongs(sql::Connection &connection, const QString &query);

// Distinct non-empty keys as written in the sources, ascending.
QStringList listKeys(sql::Connection &connection);

// Authors that at least one song links to, by name (bytewise).
QList<Author> listAuthors(sql::Connection &connection);

// Tags that at least one song carries, most used first, then by name (bytewise).
QList<TagCount> listTagsWithCounts(sql::Connection &connection);

} // namespace mirl
