#pragma once

#include <QHash>
#include <QList>

#include <cstdint>

namespace mirl {

// The items of `loaded` in the order of `ids`, as a new order shows while it is being stored;
// ids that are no longer loaded are left out. `Item` has an `id`.
template<typename Item>
QList<Item> orderedByIds(const QList<Item> &loaded, const QList<std::int64_t> &ids)
{
    QHash<std::int64_t, const Item *> byId;
    for (const Item &item : loaded)
        byId.insert(item.id, &item);
    QList<Item> ordered;
    ordered.reserve(ids.size());
    for (const std::int64_t id : ids) {
        if (const Item *item = byId.value(id))
            ordered.append(*item);
    }
    return ordered;
}

} // namespace mirl
