#pragma once

// A set that remembers the order in which its values were added. The filters and the
// selection of the library list are such sets: the active-filters rail shows the chosen tags
// in the order they were chosen, and a bulk action prints, exports or adds the selected songs
// in the order they were selected.
//
// The members follow QSet (contains, insert, remove, size, isEmpty, clear, values, unite,
// subtract) so a caller reads the same either way; iteration and values() go in insertion
// order. Every member but clear is amortised constant time per value: a removed value leaves
// a hole that iteration skips, and the holes are squeezed out once they outnumber the values,
// so deselecting 100,000 rows one by one stays linear.

#include <QHash>
#include <QList>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>

namespace mirl {

template<typename T> class OrderedSet
{
    using Slots = QList<std::optional<T>>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;

        reference operator*() const { return **m_at; }
        pointer operator->() const { return &**m_at; }

        const_iterator &operator++()
        {
            ++m_at;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }

        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_at == b.m_at;
        }

    private:
        friend class OrderedSet;
        using SlotIterator = typename Slots::const_iterator;

        const_iterator(SlotIterator at, SlotIterator end) : m_at(at), m_end(end) { skipHoles(); }

        void skipHoles()
        {
            while (m_at != m_end && !m_at->has_value())
                ++m_at;
        }

        SlotIterator m_at {};
        SlotIterator m_end {};
    };
    using iterator = const_iterator;
    using value_type = T;
    using size_type = qsizetype;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> values) : OrderedSet(values.begin(), values.end()) { }
    template<typename InputIterator> OrderedSet(InputIterator first, InputIterator last)
    {
        for (; first != last; ++first)
            insert(*first);
    }
    // The values of `list` in list order; a repeated value keeps its first place.
    static OrderedSet fromList(const QList<T> &list)
    {
        return OrderedSet(list.begin(), list.end());
    }

    bool contains(const T &value) const { return m_placeOf.contains(value); }
    qsizetype size() const noexcept { return m_placeOf.size(); }
    qsizetype count() const noexcept { return size(); }
    bool isEmpty() const noexcept { return m_placeOf.isEmpty(); }
    bool empty() const noexcept { return isEmpty(); }

    // Appends `value` when it is absent; a present value keeps its place.
    const_iterator insert(const T &value)
    {
        if (const auto found = m_placeOf.constFind(value); found != m_placeOf.cend())
            return iteratorAt(*found);
        m_placeOf.insert(value, m_slots.size());
        m_slots.append(value);
        return iteratorAt(m_slots.size() - 1);
    }

    // True when `value` was there.
    bool remove(const T &value)
    {
        const auto found = m_placeOf.constFind(value);
        if (found == m_placeOf.cend())
            return false;
        m_slots[*found].reset();
        m_placeOf.erase(found);
        squeezeWhenSparse();
        return true;
    }

    void clear()
    {
        m_slots.clear();
        m_placeOf.clear();
    }

    // Adds the values of `other` that are missing, in `other`'s order.
    OrderedSet &unite(const OrderedSet &other)
    {
        for (const T &value : other)
            insert(value);
        return *this;
    }
    // Removes every value of `values`.
    template<typename Values> OrderedSet &subtract(const Values &values)
    {
        for (const T &value : values)
            remove(value);
        return *this;
    }

    // The values in insertion order.
    QList<T> values() const
    {
        QList<T> list;
        list.reserve(size());
        for (const T &value : *this)
            list.append(value);
        return list;
    }
    QList<T> toList() const { return values(); }

    const_iterator begin() const { return iteratorAt(0); }
    const_iterator end() const { return iteratorAt(m_slots.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Equal when they hold the same values in the same order: the order is part of what a
    // filter or a selection means.
    friend bool operator==(const OrderedSet &a, const OrderedSet &b)
    {
        if (a.size() != b.size())
            return false;
        auto other = b.begin();
        for (const T &value : a) {
            if (!(value == *other))
                return false;
            ++other;
        }
        return true;
    }

private:
    const_iterator iteratorAt(qsizetype slot) const
    {
        return const_iterator(m_slots.cbegin() + slot, m_slots.cend());
    }

    void squeezeWhenSparse()
    {
        const qsizetype holes = m_slots.size() - m_placeOf.size();
        if (holes < 32 || holes <= m_placeOf.size())
            return;
        Slots packed;
        packed.reserve(m_placeOf.size());
        for (std::optional<T> &slot : m_slots) {
            if (!slot)
                continue;
            m_placeOf[*slot] = packed.size();
            packed.append(std::move(slot));
        }
        m_slots = std::move(packed);
    }

    Slots m_slots; // values in insertion order, with holes where values were removed
    QHash<T, qsizetype> m_placeOf; // the slot of each value present
};

} // namespace mirl
