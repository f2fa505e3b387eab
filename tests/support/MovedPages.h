#pragma once

#include <QList>

// A list whose order moves between two pages, as a fixture server serves it: the server
// counts 30 entries and page 1 holds the first 25; by the time page 2 is asked the third
// entry has moved down, so page 2 holds it again, then entries 26 to 30 (six entries on
// a page of 25, as a real server's page may run long).
namespace movedpages {

inline constexpr int kCount = 30;
inline constexpr int kFirstPage = 25;
inline constexpr int kMovedDown = 2; ///< the index of the entry page 2 repeats

/// The indexes (from 0) into the served list of the entries page `number` (from 1) holds;
/// none past page 2.
inline QList<int> indexesOnPage(int number)
{
    QList<int> indexes;
    if (number == 2)
        indexes << kMovedDown;
    const int from = number == 1 ? 0 : kFirstPage;
    const int to = number == 1 ? kFirstPage : kCount;
    for (int i = from; number <= 2 && i < to; ++i)
        indexes << i;
    return indexes;
}

/// Every index once, in the server's first order: what the list holds once both pages
/// are read, entries 26 to 30 at the end after entry 25.
inline QList<int> readInOrder()
{
    QList<int> indexes;
    for (int i = 0; i < kCount; ++i)
        indexes << i;
    return indexes;
}

} // namespace movedpages
