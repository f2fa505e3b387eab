#pragma once

#include <QHashFunctions>
#include <compare>

// A row's place in a table: its section and its row within that section.
struct IndexPath
{
    int section = -1;
    int row = -1;

    [[nodiscard]] bool isValid() const { return section >= 0 && row >= 0; }

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

inline size_t qHash(const IndexPath& path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}
