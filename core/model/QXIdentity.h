#pragma once

#include <QHashFunctions>
#include <QList>
#include <cstddef>
#include <memory>

// Entities are shared pointers that count as the same thing when their ids match. These
// functors let sets and maps key them by id: std::unordered_set<QXUserPtr, QXIdHash, QXIdEqual>.
struct QXIdHash
{
    template <typename T> std::size_t operator()(const std::shared_ptr<T>& value) const noexcept
    {
        return value ? ::qHash(value->id()) : 0;
    }
};

struct QXIdEqual
{
    template <typename A, typename B>
    bool operator()(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) const noexcept
    {
        if (!a || !b)
            return a.get() == b.get();
        return a->id() == b->id();
    }
};

// Index of the first item with the same id as `value`, or -1.
template <typename T, typename U>
[[nodiscard]] qsizetype qxIndexOfId(
    const QList<std::shared_ptr<T>>& list, const std::shared_ptr<U>& value)
{
    if (!value)
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i) && list.at(i)->id() == value->id())
            return i;
    }
    return -1;
}
