/*
 * Serializes song and playlist records to and from JSON and settles conflicts between them without
 * any clock. Field ties are broken by comparing compact JSON texts, and song branches by the first
 * hash each has that the other's chain lacks. Histories are merged in order and trimmed from the
 * oldest end. Decoding never fails: absent or mistyped keys give empty values.
 */
#include "sync/sync_records.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

// QJsonDocument holds only an array or an object, so the value is wrapped in a one-element array
// to get its compact text.
QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

QJsonArray toArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

QStringList toTexts(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &item : value.toArray())
        texts.append(item.toString());
    return texts;
}

} // namespace

bool Field::winsOver(const Field &other) const
{
    if (stamp != other.stamp)
        return stamp > other.stamp;
    // On equal stamps the byte-wise greater text wins: with stamp 5 on both, "b" (text ["b"])
    // beats "a" (text ["a"]) on every device.
    return compact(value) > compact(other.value);
}

std::int64_t PlaylistRecord::lastFieldStamp() const
{
    // A playlist with no fields gives 0.
    std::int64_t last = 0;
    for (const Field &field : fields)
        last = std::max(last, field.stamp);
    return last;
}

void SongRecord::absorb(const SongRecord &other, bool otherLost)
{
    // The other's chain is added before this record's own chain is removed, so a hash that both
    // lineages share never stays in `absorbed`.
    absorbed = mergedHistory(absorbed, other.absorbed);
    if (otherLost)
        absorbed = mergedHistory(absorbed, other.chain());
    const QStringList own = chain();
    absorbed.removeIf([&](const QString &h) { return own.contains(h); });
}

namespace {

QString branchStart(const SongRecord &a, const SongRecord &b)
{
    const QStringList chain = a.chain();
    const QStringList other = b.chain();
    // Walks a's chain oldest first and returns the first text that b does not know. With chains
    // x,y,a1,a2 and x,y,b1, this returns a1 and branchStart(b, a) returns b1, so a wins when a1
    // sorts after b1. When b knows every text of a, a's own hash is used.
    for (const QString &h : chain)
        if (!other.contains(h))
            return h;
    return a.hash;
}

} // namespace

bool branchWins(const SongRecord &a, const SongRecord &b)
{
    return branchStart(a, b) > branchStart(b, a);
}

QString textHash(const QString &text)
{
    // Keeps 32 of the 64 hex digits that SHA-256 gives, which is 128 bits.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QStringList mergedHistory(const QStringList &a, const QStringList &b)
{
    QStringList merged = a;
    for (const QString &hash : b)
        if (!merged.contains(hash))
            merged.append(hash);
    // Trims from the front, where the oldest entries sit: 150 entries plus 80 new ones make 230,
    // and the first 30 are dropped.
    if (merged.size() > maxHistory)
        merged = merged.mid(merged.size() - maxHistory);
    return merged;
}

QJsonObject toJson(const Fields &fields)
{
    QJsonObject object;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        object.insert(it.key(), QJsonArray { it->value, static_cast<qint64>(it->stamp) });
    return object;
}

Fields fieldsFromJson(const QJsonObject &object)
{
    Fields fields;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it->toArray();
        // Entries that are not a two-element array are dropped without notice.
        if (pair.size() == 2)
            fields.insert(it.key(), Field { pair[0], pair[1].toInteger() });
    }
    return fields;
}

QJsonObject toJson(const SongRecord &record)
{
    QJsonObject object { { u"guid"_s, record.guid },
                         { u"hash"_s, record.hash },
                         { u"history"_s, toArray(record.history) },
                         { u"absorbed"_s, toArray(record.absorbed) } };
    // A deleted song carries only its identity and lineage; text, author and fields are left out
    // and read back as empty.
    if (record.deleted) {
        object.insert(u"deleted"_s, true);
        return object;
    }
    object.insert(u"text"_s, record.text);
    object.insert(u"author"_s, record.author);
    object.insert(u"fields"_s, toJson(record.fields));
    return object;
}

SongRecord songFromJson(const QJsonObject &object)
{
    return SongRecord {
        .guid = object.value(u"guid"_s).toString(),
        .deleted = object.value(u"deleted"_s).toBool(),
        .hash = object.value(u"hash"_s).toString(),
        .history = toTexts(object.value(u"history"_s)),
        .absorbed = toTexts(object.value(u"absorbed"_s)),
        .text = object.value(u"text"_s).toString(),
        .author = object.value(u"author"_s).toString(),
        .fields = fieldsFromJson(object.value(u"fields"_s).toObject()),
    };
}

QJsonObject toJson(const PlaylistRecord &record)
{
    QJsonObject object { { u"guid"_s, record.guid }, { u"fields"_s, toJson(record.fields) } };
    if (record.deletedAt)
        object.insert(u"deletedAt"_s, static_cast<qint64>(*record.deletedAt));
    return object;
}

PlaylistRecord playlistFromJson(const QJsonObject &object)
{
    PlaylistRecord record = PlaylistRecord::withGuid(object.value(u"guid"_s).toString());
    record.fields = fieldsFromJson(object.value(u"fields"_s).toObject());
    // The key's presence, not its value, marks a deleted playlist, which matches toJson writing it
    // only when the playlist is deleted.
    if (object.contains(u"deletedAt"_s))
        record.deletedAt = object.value(u"deletedAt"_s).toInteger();
    return record;
}

} // namespace mirl::sync
