#pragma once

// Sets of ids and texts of any size reach SQL as one bound JSON array, read back with
// json_each: "WHERE id IN (SELECT value FROM json_each(?))". A list of one parameter per
// value would stop working at SQLite's limit on host parameters, which a large library
// passes.

#include "data/ordered_set.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace mirl {

// The values of the bound array as a subquery; use it after IN.
inline constexpr char16_t valuesOfBoundArray[] = u"(SELECT value FROM json_each(?))";

QString toJsonArray(const QList<std::int64_t> &ids);
QString toJsonArray(const QSet<std::int64_t> &ids);
QString toJsonArray(const OrderedSet<std::int64_t> &ids);
QString toJsonArray(const QStringList &texts);

} // namespace mirl
