#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

// How far down the server's list a list read page by page has got, and when it ends.
//
// The pages are the server's own: it may serve fewer entries than asked (it caps its
// pages, or leaves some out) or more (it ignores the size). So a page is read whole, and
// a "more" load asks for the page after the last one read. Removals made here move the
// entries not read yet up: then it asks for the page that now holds the first of them,
// reckoned with the longest page seen (the server's pages are no shorter), so a page may
// be read again but no entry is skipped. A page that a removal raced (sent while the page
// was on its way) may have been made before the removal or after it: it counts as not
// read, and the next load reads from where the removal may have left a gap.
//
// The list ends when the entries held, with those left out, reach the server's count (less
// what was removed here), or when a later page comes back empty, so a count that is too
// high still ends at the server's last page. A page that fails changes nothing: the next
// load asks for it again.
class QXReadPosition final
{
public:
    /// The page a load asks for: the first, or the one holding the first entry not read.
    [[nodiscard]] constexpr unsigned pageFor(bool more) const
    {
        if (!more)
            return 1;
        const qint64 longest = std::max<qint64>(1, m_longest);
        const qint64 back = m_moved / longest + (m_moved % longest > 0 ? 1 : 0);
        return unsigned(std::clamp<qint64>(m_read + 1 - back, 1, kLastPage));
    }

    /// A load asking for `page` was sent.
    constexpr void asked(unsigned page)
    {
        m_asked = std::max(1u, page);
        m_movedWhenAsked = m_moved;
        m_raced = false;
    }

    /// A removal was sent while the page asked for is on its way.
    constexpr void raced() { m_raced = true; }

    /// The server has removed an entry read before: those after it moved up by one.
    constexpr void removed()
    {
        if (m_moved < std::numeric_limits<qint64>::max())
            ++m_moved;
    }

    /// The page asked for has arrived with `entries` entries (`more` false: a first page,
    /// and the list starts over).
    constexpr void arrived(bool more, qsizetype entries)
    {
        if (!more) {
            m_longest = 0;
            m_emptyLaterPage = false;
        }
        m_page = m_asked;
        m_longest = std::max<qint64>(m_longest, entries);
        m_read = m_raced ? qint64(m_asked) - 1 : qint64(m_asked);
        // The removals the page was asked after are in its numbering; those that raced
        // it still move what follows.
        m_moved -= std::min(m_moved, m_movedWhenAsked);
        m_movedWhenAsked = 0;
        if (more && entries <= 0 && !m_raced)
            m_emptyLaterPage = true;
    }

    /// Whether the list has ended: `held` (the entries held and those left out) reach
    /// `count`, or a later page came back empty.
    [[nodiscard]] constexpr bool isComplete(qint64 held, qint64 count) const
    {
        return m_emptyLaterPage || held >= count;
    }

    /// The last page that arrived (0 before any).
    [[nodiscard]] constexpr unsigned page() const { return m_page; }

private:
    static constexpr qint64 kLastPage = std::numeric_limits<unsigned>::max();

    qint64 m_read = 0; ///< the pages read through
    qint64 m_longest = 0; ///< entries of the longest page since the list started over
    qint64 m_moved = 0; ///< entries read that the server removed since the last page
    qint64 m_movedWhenAsked = 0;
    unsigned m_asked = 1;
    unsigned m_page = 0;
    bool m_raced = false;
    bool m_emptyLaterPage = false;
};
