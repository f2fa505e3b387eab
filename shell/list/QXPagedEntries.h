#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

// The entries a list read page by page holds: shared pointers told apart by their ids. An
// entry without an id (0 or less) is a row nothing could open: it is left out and counted.
//
// A page is merged in one pass against a hash of the ids held: an entry already held is
// not added again, and a new one goes after the entry before it on the page when that one
// is held, so a page read again to fill a gap puts what it finds in its place, not at the
// end.
//
// An entry removed here is remembered until the next refresh is asked for: a page the
// server made before it dropped the entry still holds it, and it does not come back.
template <class T> class QXPagedEntries final
{
public:
    using IdOf = std::function<qint64(const T&)>;

    /// `idOf` is asked only about entries that are not null.
    explicit QXPagedEntries(IdOf idOf)
        : m_idOf(std::move(idOf))
    { }

    [[nodiscard]] const QList<T>& entries() const { return m_entries; }
    /// The entries read that had no id, each counted where it was first read.
    [[nodiscard]] qint64 leftOut() const { return m_leftOut; }

    [[nodiscard]] qint64 idOf(const T& entry) const { return entry ? m_idOf(entry) : 0; }

    /// Where the entry with `id` is held; -1: it is not.
    [[nodiscard]] qsizetype indexOfId(qint64 id) const
    {
        const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
            [this, id](const T& entry) { return idOf(entry) == id; });
        return found == m_entries.cend() ? -1 : qsizetype(found - m_entries.cbegin());
    }

    /// Removes the entry with `entry`'s id (the server is told to drop it too); its former
    /// place, or -1 when it was not held.
    qsizetype remove(const T& entry)
    {
        const qint64 id = idOf(entry);
        const qsizetype index = id > 0 ? indexOfId(id) : -1;
        if (index < 0)
            return -1;
        m_removedIds.insert(id);
        m_entries.removeAt(index);
        return index;
    }

    /// Puts back at `index` (clamped) an entry removed here that the server kept; false
    /// when it is held already or has no id.
    bool putBack(const T& entry, qsizetype index)
    {
        const qint64 id = idOf(entry);
        if (id <= 0 || indexOfId(id) >= 0)
            return false;
        m_removedIds.remove(id);
        m_entries.insert(std::clamp<qsizetype>(index, 0, m_entries.size()), entry);
        return true;
    }

    /// A refresh was asked for: a first page made from now on has none of those removed
    /// before.
    void refreshAsked() { m_removedIds.clear(); }

    /// A first page arrived: what was read goes (the removals stay remembered).
    void clear()
    {
        m_entries.clear();
        m_leftOut = 0;
    }

    /// Takes in a page that arrived, whose entries before `firstUnread` were read before.
    /// Returns how many entries removed here it still held: the server's count holds them
    /// too.
    qint64 addPage(const QList<T>& page, qsizetype firstUnread)
    {
        QHash<qint64, qsizetype> heldAt; // -1: added from this page
        heldAt.reserve(m_entries.size() + page.size());
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            heldAt.insert(idOf(m_entries.at(i)), i);
        QList<std::pair<qsizetype, T>> arrivals; // (the held place it follows, entry)
        qsizetype after = m_entries.size() - 1;
        qint64 removedHere = 0;
        for (qsizetype i = 0; i < page.size(); ++i) {
            const T& entry = page.at(i);
            const qint64 id = idOf(entry);
            if (id <= 0) {
                // Counted where it was first read: a page read again holds it once more.
                if (i >= firstUnread)
                    ++m_leftOut;
                continue;
            }
            if (m_removedIds.contains(id)) {
                ++removedHere;
                continue;
            }
            if (const auto held = heldAt.constFind(id); held != heldAt.cend()) {
                if (*held >= 0)
                    after = *held;
                continue;
            }
            heldAt.insert(id, -1);
            arrivals.append({ after, entry });
        }
        insertArrivals(arrivals);
        return removedHere;
    }

private:
    // Puts the arrivals in, each after the held place it names (-1: before all), those
    // after one place in the page's order.
    void insertArrivals(QList<std::pair<qsizetype, T>>& arrivals)
    {
        if (arrivals.isEmpty())
            return;
        std::stable_sort(arrivals.begin(), arrivals.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<T> merged;
        merged.reserve(m_entries.size() + arrivals.size());
        qsizetype next = 0;
        for (qsizetype i = -1; i < m_entries.size(); ++i) {
            if (i >= 0)
                merged.append(m_entries.at(i));
            for (; next < arrivals.size() && arrivals.at(next).first == i; ++next)
                merged.append(std::move(arrivals[next].second));
        }
        m_entries = std::move(merged);
    }

    IdOf m_idOf;
    QList<T> m_entries;
    qint64 m_leftOut = 0;
    /// Removed here since the last refresh was asked for.
    QSet<qint64> m_removedIds;
};
