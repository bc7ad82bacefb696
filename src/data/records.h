#pragma once

// One record per library table: a row as it travels through the system. Fields are the
// columns in table order; "none" is std::optional. Records are plain values compared field by
// field: build them with designated initialisers and hold them const.
//
// `fromRow` reads a record from a statement by column name, never by position: files upgraded
// from older versions hold the later columns at the end of their tables, so only names are
// the same in every file. A select feeding `fromRow` must name every column of the record
// (SELECT songs.* or an explicit list).

#include "domain/chord_numbers.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

namespace sql {
class Statement;
}

// Date-times are stored as whole seconds since the Unix epoch and read back in local time.
QDateTime fromEpochSeconds(std::int64_t seconds);

struct SongRow
{
    std::int64_t id = 0;
    QString guid;
    QString title;
    QString titleSort;
    std::optional<QString> subtitle;
    QString chordpro;
    QString lyricsText;
    QString chordsText;
    std::optional<QString> songKey;
    bool minor = false;
    int capo = 0;
    int transpose = 0;
    bool preferFlats = false;
    ChordNotation chordNotation = ChordNotation::letters; // beside the row, not a column
    std::optional<double> scrollDuration;
    std::optional<double> readingFontSize;
    std::optional<int> readingColumns;
    std::optional<int> tempo;
    std::optional<QString> timeSig;
    std::optional<QString> copyright;
    std::optional<QString> ccli;
    std::optional<QString> notes;
    std::optional<QString> language;
    bool starred = false;
    std::optional<QDateTime> openedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::int64_t changedAt = 0;

    static SongRow fromRow(const sql::Statement &row);
    friend bool operator==(const SongRow &, const SongRow &) = default;
};

struct Author
{
    std::int64_t id = 0;
    QString name;
    QString aliases;
    QDateTime createdAt;

    static Author fromRow(const sql::Statement &row);
    friend bool operator==(const Author &, const Author &) = default;
};

struct SongAuthor
{
    std::int64_t songId = 0;
    std::int64_t authorId = 0;
    QString role;

    static SongAuthor fromRow(const sql::Statement &row);
    friend bool operator==(const SongAuthor &, const SongAuthor &) = default;
};

struct Tag
{
    std::int64_t id = 0;
    QString name;
    std::optional<QString> color;
    QDateTime createdAt;

    static Tag fromRow(const sql::Statement &row);
    friend bool operator==(const Tag &, const Tag &) = default;
};

struct SongTag
{
    std::int64_t songId = 0;
    std::int64_t tagId = 0;

    static SongTag fromRow(const sql::Statement &row);
    friend bool operator==(const SongTag &, const SongTag &) = default;
};

struct Playlist
{
    std::int64_t id = 0;
    QString guid;
    QString name;
    std::optional<QString> description;
    int position = 0;
    std::optional<QString> color;
    int playCount = 0;
    std::optional<QDateTime> playedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::int64_t changedAt = 0;

    static Playlist fromRow(const sql::Statement &row);
    friend bool operator==(const Playlist &, const Playlist &) = default;
};

struct PlaylistEntry
{
    std::int64_t id = 0;
    std::int64_t playlistId = 0;
    std::int64_t songId = 0;
    int position = 0;
    std::optional<int> transposeOverride;
    std::optional<int> capoOverride;
    std::optional<QString> notes;

    static PlaylistEntry fromRow(const sql::Statement &row);
    friend bool operator==(const PlaylistEntry &, const PlaylistEntry &) = default;
};

struct PlaylistTag
{
    std::int64_t playlistId = 0;
    std::int64_t tagId = 0;

    static PlaylistTag fromRow(const sql::Statement &row);
    friend bool operator==(const PlaylistTag &, const PlaylistTag &) = default;
};

struct Tombstone
{
    QString kind;
    QString guid;
    std::int64_t deletedAt = 0;

    static Tombstone fromRow(const sql::Statement &row);
    friend bool operator==(const Tombstone &, const Tombstone &) = default;
};

} // namespace mirl
