#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>

// How far down the server's list a list read page by page has got: the entries from the
// top that have been read (rows, repeats and entries left out alike), less those removed
// here since. A "more" load asks for the page that holds the first entry not yet read:
// the page after the last one read or, after removals made here moved the later entries
// up, the page they moved into, read again. So an entry posted at the top only repeats
// one on the next page (the list drops it), and a removal made here never makes an entry
// be skipped.
//
// A page that fails changes nothing: the next load asks for it again. The list ends when
// what was read covers the server's count, or when a later page comes back empty, so a
// count that is too high still ends at the server's last page.
class QXReadPosition final
{
public:
    explicit constexpr QXReadPosition(qint64 pageSize)
        : m_pageSize(std::max<qint64>(1, pageSize))
    { }

    /// The page a load asks for: the first, or the one holding the first entry not read.
    [[nodiscard]] constexpr unsigned pageFor(bool more) const
    {
        if (!more)
            return 1;
        return unsigned(std::min<qint64>(
            m_read / m_pageSize + 1, qint64(std::numeric_limits<unsigned>::max())));
    }

    /// A load asking for `page` was sent.
    constexpr void asked(unsigned page)
    {
        m_asked = std::max(1u, page);
        m_removedSinceAsked = 0;
    }

    /// An entry that was read has been removed here (the server is told to remove it
    /// too): the entries after it move up by one.
    constexpr void removed()
    {
        m_read = std::max<qint64>(0, m_read - 1);
        ++m_removedSinceAsked;
    }

    /// The page asked for has arrived with `entries` entries (`more` false: a first page,
    /// and the list starts over). Returns where the page's entries that had not been read
    /// before begin (those before it were read already): `entries` when none can be told
    /// new.
    constexpr qsizetype arrived(bool more, qsizetype entries)
    {
        if (!more) {
            m_read = 0;
            m_emptyLaterPage = false;
        }
        m_page = m_asked;
        const qint64 start = qint64(m_asked - 1) * m_pageSize;
        // Entries removed here while the page was on its way: the server may have dropped
        // them before it made the page or after, so the page may reach that many entries
        // less far. Where the entries read then need not reach the page's start, an entry
        // in between may be unread: the page moves nothing, and the next load reads from
        // the gap.
        const qint64 removed = m_removedSinceAsked;
        if (removed > 0 && m_read < start)
            return entries;
        if (entries <= 0) {
            // The server has nothing past what was read (unless a removal shifted it).
            if (more && removed == 0)
                m_emptyLaterPage = true;
            return 0;
        }
        const qint64 firstNew = more ? m_read + removed - start : 0;
        // A short page is the server's last: nothing lies past a full page's reach.
        m_read = std::max(m_read, start + m_pageSize - removed);
        return qsizetype(std::clamp<qint64>(firstNew, 0, entries));
    }

    /// Whether the list has ended: what was read covers `count`, the server's entries
    /// (less those removed here since), or a later page came back empty.
    [[nodiscard]] constexpr bool isComplete(qint64 count) const
    {
        return m_emptyLaterPage || m_read >= count;
    }

    /// The last page that arrived (1 before any).
    [[nodiscard]] constexpr unsigned page() const { return m_page; }

private:
    qint64 m_pageSize;
    qint64 m_read = 0;
    unsigned m_asked = 1;
    unsigned m_page = 1;
    qint64 m_removedSinceAsked = 0;
    bool m_emptyLaterPage = false;
};
