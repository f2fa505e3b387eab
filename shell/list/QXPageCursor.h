#pragma once

#include <QtGlobal>

// Where a list read page by page has got to. A load asks for pageFor(more); the number
// moves only once that page has arrived (arrived(more)), so a page that fails is asked
// for again by the next load and none is skipped.
class QXPageCursor final
{
public:
    /// `page`: the last page read; 1 where a list counts its first page as read before
    /// any reply, 0 where it does not.
    explicit constexpr QXPageCursor(unsigned page = 1)
        : m_page(page)
    { }

    /// The last page that arrived.
    [[nodiscard]] constexpr unsigned page() const { return m_page; }
    /// The page a load asks for: the first, or the one after the last that arrived.
    [[nodiscard]] constexpr unsigned pageFor(bool more) const { return more ? m_page + 1 : 1; }
    /// Records the arrival of the page asked for with `more`. true: it was a first
    /// page, and the list starts over.
    constexpr bool arrived(bool more)
    {
        m_page = more ? m_page + 1 : 1;
        return !more;
    }

private:
    unsigned m_page;
};
