#pragma once

// What travels between devices: the whole state of one song or one playlist as a device knows
// it, never an operation. Applying a record twice, or an old record after a newer one, changes
// nothing, so files can be read in any order across devices and again after a crash.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mirl::sync {

// A small field (star, capo, a playlist's name...) with the stamp of its last change. The later
// stamp wins; stamps come from a clock that never runs behind a stamp it has seen (SyncClock).
struct Field
{
    QJsonValue value;
    std::int64_t stamp = 0;

    // Whether this value wins over `other`. Equal stamps fall back to the values' texts, so
    // every device picks the same one.
    bool winsOver(const Field &other) const;
    friend bool operator==(const Field &, const Field &) = default;
};

using Fields = QMap<QString, Field>;

// A song's text is versioned by content: `hash` names the current text, `history` the chain of
// texts it was edited from (oldest first), `absorbed` the texts of other branches that lost a
// conflict to this one (each became a conflict copy). Two texts neither of which knows the
// other were edited apart: a conflict, decided without any clock (see branchWins).
struct SongRecord
{
    QString guid;
    bool deleted = false;
    QString hash; // of the text; of the last text it had when deleted
    QStringList history;
    QStringList absorbed;
    QString text; // the ChordPro source; empty when deleted
    QString author; // name of the device that wrote this text
    Fields fields;

    static SongRecord withGuid(const QString &guid)
    {
        SongRecord record;
        record.guid = guid;
        return record;
    }

    // Whether this version is, or came after, the text `textHash`.
    bool knowsText(const QString &textHash) const
    {
        return textHash == hash || history.contains(textHash) || absorbed.contains(textHash);
    }
    // The record's chain, oldest first, its own text last.
    QStringList chain() const { return QStringList(history) << hash; }
    // Takes in what `other` knows of other branches, and `other`'s own chain when it lost.
    void absorb(const SongRecord &other, bool otherLost);
};

// Of two versions edited apart, whether `a`'s branch stays the song. Each branch is named by
// its first text after the point where they parted, which never changes however far either
// branch is edited afterwards, so every device decides alike whatever it saw first.
bool branchWins(const SongRecord &a, const SongRecord &b);

struct PlaylistRecord
{
    QString guid;
    std::optional<std::int64_t> deletedAt; // the deletion's stamp; none while it exists
    Fields fields;

    static PlaylistRecord withGuid(const QString &guid)
    {
        PlaylistRecord record;
        record.guid = guid;
        return record;
    }

    std::int64_t lastFieldStamp() const;
};

// The songs and playlists one file carries.
struct ChangeSet
{
    QList<SongRecord> songs;
    QList<PlaylistRecord> playlists;
};

// The hash that names a song text: SHA-256 of its UTF-8, 32 hex digits.
QString textHash(const QString &text);

// Keeps histories bounded: a song edited for years keeps its latest versions.
inline constexpr int maxHistory = 200;
QStringList mergedHistory(const QStringList &a, const QStringList &b);

QJsonObject toJson(const Fields &fields);
Fields fieldsFromJson(const QJsonObject &object);

QJsonObject toJson(const SongRecord &record);
SongRecord songFromJson(const QJsonObject &object);
QJsonObject toJson(const PlaylistRecord &record);
PlaylistRecord playlistFromJson(const QJsonObject &object);

} // namespace mirl::sync
