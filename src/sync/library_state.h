#pragma once

// The syncable part of songs and playlists as the library holds it, read and written as plain
// values. Reads go straight to the tables (cheaply, for whole libraries); every write goes
// through the repositories, so the change clocks, the search index and the derived columns stay
// right.

#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {
struct Library;
}

namespace mirl::sync {

using Values = QMap<QString, QJsonValue>;

// Whether two values of the field `name` are the same. Tags are compared without letter case:
// a playlist tag reuses an existing tag of any case, so "live" arrives as "Live" on a device
// that had that tag, and that is not a change of its own.
bool sameValue(const QString &name, const QJsonValue &a, const QJsonValue &b);

struct LocalSong
{
    std::int64_t id = 0;
    QString guid;
    QString text;
    Values values; // starred, transpose, capo, fontSize, columns, pace, flats
};

struct LocalPlaylist
{
    std::int64_t id = 0;
    QString guid;
    Values values; // name, color, tags, entries, position
};

class LibraryState
{
public:
    explicit LibraryState(Library &library) : m_library(library) { }

    std::optional<LocalSong> song(const QString &guid);
    // Songs whose change clock is at or after `clock` (all of them for 0).
    QList<LocalSong> songsChangedSince(std::int64_t clock);
    // Guids of songs deleted at or after `clock`.
    QStringList songsDeletedSince(std::int64_t clock);
    // Writes the values that differ from `current`.
    void writeSongValues(std::int64_t id, const Values &wanted, const Values &current);

    std::optional<LocalPlaylist> playlist(const QString &guid);
    QList<LocalPlaylist> playlistsChangedSince(std::int64_t clock);
    QStringList playlistsDeletedSince(std::int64_t clock);
    void writePlaylistValues(std::int64_t id, const Values &wanted, const Values &current);

    // The entries of `entries` whose songs are in this library: a playlist can arrive before
    // some of its songs; they are added when the songs come.
    QJsonArray presentEntries(const QJsonArray &entries);

    // The change clock now, as the triggers stamp it.
    std::int64_t changeClockNow();

private:
    Library &m_library;
};

} // namespace mirl::sync
