#include "sync/sync_records.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl::sync {

namespace {

QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

QJsonArray toArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace

bool Field::winsOver(const Field &other) const
{
    if (stamp != other.stamp)
        return stamp > other.stamp;
    return compact(value) > compact(other.value);
}

std::int64_t PlaylistRecord::lastFieldStamp() const
{
    std::int64_t last = 0;
    for (const Field &field : fields)
        last = std::max(last, field.stamp);
    return last;
}

void SongRecord::absorb(const SongRecord &other, bool otherLost)
{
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
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QStringList mergedHistory(const QStringList &a, const QStringList &b)
{
    QStringList merged = a;
    for (const QString &hash : b)
        if (!merged.contains(hash))
            merged.append(hash);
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
    if (record.generation > 0)
        object.insert(u"generation"_s, static_cast<qint64>(record.generation));
    if (record.deleted) {
        object.insert(u"deleted"_s, true);
        return object;
    }
    object.insert(u"text"_s, record.text);
    object.insert(u"author"_s, record.author);
    object.insert(u"fields"_s, toJson(record.fields));
    if (!record.conflictOf.isEmpty())
        object.insert(u"conflictOf"_s, record.conflictOf);
    return object;
}

QJsonObject toJson(const PlaylistRecord &record)
{
    QJsonObject object { { u"guid"_s, record.guid }, { u"fields"_s, toJson(record.fields) } };
    if (record.deletedAt)
        object.insert(u"deletedAt"_s, static_cast<qint64>(*record.deletedAt));
    return object;
}

bool isGuid(QStringView text)
{
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

bool isHash(QStringView text)
{
    return isGuid(text); // 32 lower-case hex digits as well
}

namespace {

QStringList hashesFrom(const QJsonValue &value)
{
    QStringList hashes;
    const QJsonArray array = value.toArray();
    // The newest end of an over-long list is kept, as mergedHistory keeps it.
    for (qsizetype i = std::max<qsizetype>(0, array.size() - maxHistory); i < array.size(); ++i) {
        const QString hash = array[i].toString();
        if (isHash(hash) && !hashes.contains(hash))
            hashes.append(hash);
    }
    return hashes;
}

bool isInteger(const QJsonValue &value, double low, double high)
{
    return value.isDouble() && value.toDouble() == std::floor(value.toDouble())
        && value.toDouble() >= low && value.toDouble() <= high;
}

bool isNumberOrNull(const QJsonValue &value, double low, double high)
{
    return value.isNull()
        || (value.isDouble() && value.toDouble() >= low && value.toDouble() <= high);
}

bool isShortText(const QJsonValue &value, qsizetype length)
{
    return value.isString() && value.toString().size() <= length;
}

bool isEntries(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().size() > 10000)
        return false;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject() || !isGuid(entry[u"song"_s].toString()))
            return false;
        const QJsonObject object = entry.toObject();
        if ((object.contains(u"transpose"_s) && !isInteger(object[u"transpose"_s], -24, 24))
            || (object.contains(u"capo"_s) && !isInteger(object[u"capo"_s], 0, 24))
            || (object.contains(u"note"_s) && !isShortText(object[u"note"_s], 10000)))
            return false;
    }
    return true;
}

bool isTags(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().size() > 200)
        return false;
    const QJsonArray tags = value.toArray();
    return std::all_of(tags.begin(), tags.end(),
                       [](const QJsonValue &tag) { return isShortText(tag, 200); });
}

// Whether a field value has the type and range this version stores; others are left out, as
// fields this version does not know are.
bool fieldFits(const QString &name, const QJsonValue &value)
{
    if (name == u"starred" || name == u"flats")
        return value.isBool();
    if (name == u"transpose")
        return isInteger(value, -24, 24);
    if (name == u"capo")
        return isInteger(value, 0, 24);
    if (name == u"fontSize")
        return isNumberOrNull(value, 1, 500);
    if (name == u"pace")
        return isNumberOrNull(value, 1, 100000);
    if (name == u"columns")
        return value.isNull() || isInteger(value, 1, 16);
    if (name == u"name")
        return isShortText(value, 1000);
    if (name == u"color")
        return value.isNull() || isShortText(value, 100);
    if (name == u"tags")
        return isTags(value);
    if (name == u"position")
        return isInteger(value, -1e9, 1e9);
    if (name == u"entries")
        return isEntries(value);
    return false;
}

Fields checkedFields(const QJsonValue &value)
{
    Fields fields;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it->toArray();
        if (pair.size() == 2 && isInteger(pair[1], 0, 9e15) && fieldFits(it.key(), pair[0]))
            fields.insert(it.key(), Field { pair[0], pair[1].toInteger() });
    }
    return fields;
}

} // namespace

std::optional<SongRecord> songFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    SongRecord record;
    record.guid = object.value(u"guid"_s).toString();
    record.hash = object.value(u"hash"_s).toString();
    if (!isGuid(record.guid) || !isHash(record.hash))
        return std::nullopt;
    record.deleted = object.value(u"deleted"_s).toBool();
    record.history = hashesFrom(object.value(u"history"_s));
    record.absorbed = hashesFrom(object.value(u"absorbed"_s));
    record.history.removeAll(record.hash);
    const QJsonValue generation = object.value(u"generation"_s);
    record.generation = isInteger(generation, 0, 9e15) ? generation.toInteger() : 0;
    if (!record.deleted) {
        const QJsonValue text = object.value(u"text"_s);
        if (!text.isString() || text.toString().size() > maxTextLength)
            return std::nullopt;
        record.text = text.toString();
        record.author = object.value(u"author"_s).toString().left(200);
        record.fields = checkedFields(object.value(u"fields"_s));
        const QString conflictOf = object.value(u"conflictOf"_s).toString();
        if (isGuid(conflictOf))
            record.conflictOf = conflictOf;
    }
    return record;
}

std::optional<PlaylistRecord> playlistFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    PlaylistRecord record = PlaylistRecord::withGuid(object.value(u"guid"_s).toString());
    if (!isGuid(record.guid))
        return std::nullopt;
    record.fields = checkedFields(object.value(u"fields"_s));
    const QJsonValue deletedAt = object.value(u"deletedAt"_s);
    if (isInteger(deletedAt, 0, 9e15))
        record.deletedAt = deletedAt.toInteger();
    return record;
}

} // namespace mirl::sync
