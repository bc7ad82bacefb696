#pragma once

// The only writer of songs. A song is stored as its ChordPro source plus columns derived
// from it; its artist and tag links follow the source. Reading settings (transposition,
// star, font size, scroll pace...) belong to the row and survive every re-store of the source.
//
// Synchronous: it runs on the library worker thread, which owns the connection. Database
// errors are thrown as sql::DatabaseError; a failed multi-table write is rolled back whole.

#include "data/ordered_set.h"
#include "data/records.h"
#include "data/song_queries.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mirl {

class AppDatabase;

namespace sql {
class Connection;
}

// How an incoming sheet finds the song it replaces.
struct UpsertOptions
{
    // False: a source without an x_guid always makes a new song (the editor's new songs).
    bool matchExisting = true;
    // Songs never replaced by title and artist; an import passes the songs it already
    // stored, so two sheets of one run never replace each other.
    QSet<std::int64_t> notMatching {};
};

// Converts the reading speed control (0 slow to 1 fast) into a scroll duration in seconds.
struct ScrollDuration
{
    static constexpr double slowest = 300.0;
    static constexpr double fastest = 90.0;
    static double fromFraction(double fraction);
};

class SongsRepository
{
public:
    explicit SongsRepository(AppDatabase &database) : m_database(database) { }

    std::optional<SongRow> getById(std::int64_t id);
    std::optional<SongRow> getByGuid(const QString &guid);

    // The existing song an imported sheet with this title and artist replaces: the first by
    // id whose title is equal (case-sensitive) and whose artist is equal trimmed and without
    // letter case, skipping `notMatching`.
    std::optional<SongRow> sameSheet(const QString &title, const std::optional<QString> &artist,
                                     const QSet<std::int64_t> &notMatching = {});

    // Stores a source as a new song or over the song it matches (by x_guid, else by title and
    // artist) and returns the song's id. A source without an x_guid gets one put in front.
    std::int64_t upsertFromChordPro(const QString &chordpro, const UpsertOptions &options = {});
    // Stores a source that came from another computer as the song known everywhere as `guid`
    // (a new song, or the one with that guid) and returns its id.
    std::int64_t storeWithGuid(const QString &guid, const QString &chordpro);

    // Replaces one song's source and re-derives its columns. A missing song changes nothing:
    // false tells the caller that the song is gone (deleted, or replaced by a restore).
    bool updateChordpro(std::int64_t id, const QString &chordpro);

    // Single-column setters: one statement each, no range check (callers clamp), and a
    // missing id changes nothing.
    void setTranspose(std::int64_t id, int semitones);
    void setCapo(std::int64_t id, int capo);
    void setPreferFlats(std::int64_t id, bool preferFlats);
    void setChordNotation(std::int64_t id, ChordNotation notation);
    void setStarred(std::int64_t id, bool starred);
    // Without a font size the column count means nothing, so it is cleared as well.
    void setReadingSize(std::int64_t id, std::optional<double> fontSize,
                        std::optional<int> columns);
    void setScrollDuration(std::int64_t id, double seconds);
    // Back to the library's default pace.
    void clearScrollDuration(std::int64_t id);
    // Opening is not an edit: it does not advance the change clock.
    void markOpened(std::int64_t id);

    // Rewrites the source in the key the reader sees, keeps the reader's capo and sets the
    // transposition back to 0.
    void makeTransposedKeyOriginal(std::int64_t id);

    // Deletes the songs (any number of ids) with their links; returns how many were deleted.
    int deleteMany(const OrderedSet<std::int64_t> &ids);

    // Read side (song_queries.h).
    QList<SongListItem> listSongs(SongSort sort, const SongListOptions &options = {});
    QList<SongListItem> searchSongs(const QString &query);
    // The size of the whole library: what listSongs gives without query or filter, counted
    // without reading the rows.
    int countSongs();
    QStringList listKeys();
    QList<Author> listAuthors();
    QList<TagCount> listTagsWithCounts();

private:
    sql::Connection &connection();
    void syncAuthors(std::int64_t songId, const std::optional<QString> &artist);
    void syncTags(std::int64_t songId, const QStringList &tags);

    AppDatabase &m_database;
};

} // namespace mirl
