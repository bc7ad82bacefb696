/*
 * Serialises id collections and text lists as compact JSON arrays, so each can be bound as one SQL
 * parameter.
 */
#include "data/id_sets.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mirl {

namespace {

// Built by hand with each id as a decimal number: {3, 17} gives "[3,17]" and an empty set gives
// "[]". A QSet's ids come in its own iteration order.
template<typename Ids> QString integerArray(const Ids &ids)
{
    QString json;
    json.reserve(ids.size() * 8 + 2);
    json.append(u'[');
    bool first = true;
    for (const std::int64_t id : ids) {
        if (!first)
            json.append(u',');
        first = false;
        json.append(QString::number(id));
    }
    json.append(u']');
    return json;
}

} // namespace

QString toJsonArray(const QList<std::int64_t> &ids)
{
    return integerArray(ids);
}

QString toJsonArray(const QSet<std::int64_t> &ids)
{
    return integerArray(ids);
}

QString toJsonArray(const OrderedSet<std::int64_t> &ids)
{
    return integerArray(ids);
}

QString toJsonArray(const QStringList &texts)
{
    // Texts go through QJsonDocument so that quotes, backslashes and control characters are
    // escaped.
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

} // namespace mirl
