#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

// The entries a list read page by page holds: shared pointers told apart by their ids. An
// entry that cannot be a row (unreadable, or without an id) is left out and counted, once:
// the same entry read again (a page read again, or repeated after the server's list moved)
// is known by its text.
//
// A page is merged in one pass against a hash of the ids held: an entry already held
// stays where it is and is not added again, and the new ones are appended in the page's
// order, a page read again included: a row put above what the member has read would never
// be seen. A list that keeps the server's order whatever was read (comments) asks for a
// page read again to be merged in place instead: a new entry goes after the held entry
// before it on the page or, with none before it, before the page's first held entry. A
// page that holds no entry held has nothing to go by: the list says where it lies.
//
// Removals made here: an entry the server is asked to remove does not come back with a
// page the server made before it dropped the entry, until the next refresh is asked for
// once its answer came. For each such entry the list knows whether the last count still
// holds it: it does until a page arrives, and then only when that page showed it.
template <class T> class QXPagedEntries final
{
public:
    /// One entry of a page; null for one that cannot be a row.
    using Read = std::function<T(const QJsonObject&)>;
    using IdOf = std::function<qint64(const T&)>;

    /// `idOf` is asked only about entries that are not null.
    QXPagedEntries(Read read, IdOf idOf)
        : m_read(std::move(read))
        , m_idOf(std::move(idOf))
    { }

    [[nodiscard]] const QList<T>& entries() const { return m_entries; }
    /// The entries read that could not be rows, each counted once.
    [[nodiscard]] qint64 leftOut() const { return m_leftOutTexts.size(); }
    /// The entries taken out here that the last count still holds.
    [[nodiscard]] qint64 countedOut() const
    {
        return std::count_if(m_removals.cbegin(), m_removals.cend(),
            [](const Removal& removal) { return removal.takenOut && removal.inCount; });
    }

    /// The removals sent whose answer has not come.
    [[nodiscard]] qint64 removalsWaiting() const
    {
        return std::count_if(m_removals.cbegin(), m_removals.cend(),
            [](const Removal& removal) { return removal.pending; });
    }

    [[nodiscard]] qint64 idOf(const T& entry) const { return entry ? m_idOf(entry) : 0; }

    /// Where the entry with `id` is held; -1: it is not.
    [[nodiscard]] qsizetype indexOfId(qint64 id) const
    {
        const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
            [this, id](const T& entry) { return idOf(entry) == id; });
        return found == m_entries.cend() ? -1 : qsizetype(found - m_entries.cbegin());
    }

    /// The server is asked to remove the entry with `id`. false: it already is, or there
    /// is no id.
    bool removalSent(qint64 id)
    {
        if (id <= 0 || (m_removals.contains(id) && m_removals.value(id).pending))
            return false;
        Removal& removal = m_removals[id];
        removal.pending = true;
        removal.inCount = true;
        return true;
    }

    /// Takes the entry with `entry`'s id out of the list, its removal sent; its former
    /// place, or -1 when it was not held.
    qsizetype takeOut(const T& entry)
    {
        const qint64 id = idOf(entry);
        const qsizetype index = id > 0 ? indexOfId(id) : -1;
        if (index < 0 || !m_removals.contains(id))
            return -1;
        m_removals[id].takenOut = true;
        m_entries.removeAt(index);
        return index;
    }

    /// The server answered the removal of `id`: `done` it dropped the entry, else it kept
    /// it. false: no removal of `id` was waiting.
    bool removalAnswered(qint64 id, bool done)
    {
        const auto found = m_removals.find(id);
        if (found == m_removals.end() || !found->pending)
            return false;
        if (done)
            found->pending = false;
        else
            m_removals.erase(found);
        return true;
    }

    /// Puts back at `index` (clamped) an entry the server kept; false when it is held
    /// already or has no id.
    bool putBack(const T& entry, qsizetype index)
    {
        const qint64 id = idOf(entry);
        if (id <= 0 || indexOfId(id) >= 0)
            return false;
        m_entries.insert(std::clamp<qsizetype>(index, 0, m_entries.size()), entry);
        return true;
    }

    /// A refresh was asked for: a first page made from now on has none of those the
    /// server said it removed.
    void refreshAsked()
    {
        for (auto removal = m_removals.begin(); removal != m_removals.end();) {
            if (removal->pending)
                ++removal;
            else
                removal = m_removals.erase(removal);
        }
    }

    /// A first page arrived: what was read goes (the removals stay remembered).
    void clear()
    {
        m_entries.clear();
        m_leftOutTexts.clear();
    }

    /// Where the new entries of a page go.
    enum class Arrival {
        AtTheEnd, ///< appended, in the page's order
        InPlace, ///< next to the held entries around them on the page
    };

    /// Takes in a page that arrived; returns the entries of it that could be rows, in
    /// order (those held already and those removed here too). Merged in place, a page that
    /// holds no entry held puts its new ones before the entry at `noneHeldBefore` (at the
    /// end when there is none there).
    QList<T> addPage(const QList<QJsonObject>& page, Arrival arrival = Arrival::AtTheEnd,
        qsizetype noneHeldBefore = -1)
    {
        QHash<qint64, qsizetype> heldAt; // -1: new on this page
        heldAt.reserve(m_entries.size() + page.size());
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            heldAt.insert(idOf(m_entries.at(i)), i);
        for (auto removal = m_removals.begin(); removal != m_removals.end(); ++removal)
            removal->inCount = false;
        QList<T> usable;
        QList<std::pair<qsizetype, T>> arrivals; // (the held place it follows, entry)
        qsizetype after = kNoneBefore;
        qsizetype firstHeld = kNoneBefore;
        for (const QJsonObject& object : page) {
            T entry = m_read(object);
            const qint64 id = idOf(entry);
            if (id <= 0) {
                m_leftOutTexts.insert(QJsonDocument(object).toJson(QJsonDocument::Compact));
                continue;
            }
            usable.append(entry);
            if (const auto removal = m_removals.find(id); removal != m_removals.end()) {
                removal->inCount = true;
                if (removal->takenOut)
                    continue;
            }
            if (const auto held = heldAt.constFind(id); held != heldAt.cend()) {
                if (*held >= 0) {
                    after = *held;
                    if (firstHeld == kNoneBefore)
                        firstHeld = *held;
                }
                continue;
            }
            heldAt.insert(id, -1);
            arrivals.append({ after, std::move(entry) });
        }
        if (arrival == Arrival::AtTheEnd) {
            for (auto& placed : arrivals)
                m_entries.append(std::move(placed.second));
            return usable;
        }
        // Those with no held entry before them go before the page's first held one or, on
        // a page with none held, where the list said.
        qsizetype lead = m_entries.size() - 1;
        if (firstHeld != kNoneBefore)
            lead = firstHeld - 1;
        else if (noneHeldBefore >= 0 && noneHeldBefore < m_entries.size())
            lead = noneHeldBefore - 1;
        for (auto& placed : arrivals) {
            if (placed.first == kNoneBefore)
                placed.first = lead;
        }
        insertArrivals(arrivals);
        return usable;
    }

    /// An entry made here (a comment posted) goes to the top; false when it has no id or
    /// is held already.
    bool putFirst(const T& entry)
    {
        const qint64 id = idOf(entry);
        if (id <= 0 || indexOfId(id) >= 0)
            return false;
        m_entries.prepend(entry);
        return true;
    }

private:
    struct Removal
    {
        bool pending = false; ///< its answer has not come
        bool takenOut = false; ///< its row has gone
        bool inCount = true; ///< the last count holds it
    };

    static constexpr qsizetype kNoneBefore = -2;

    // Puts the arrivals in, each after the held place it names (-1: before all), those
    // after one place in the page's order; one pass over the entries.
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

    Read m_read;
    IdOf m_idOf;
    QList<T> m_entries;
    QSet<QByteArray> m_leftOutTexts;
    /// Removals asked here since the last refresh was asked for, and those still waiting.
    QHash<qint64, Removal> m_removals;
};
