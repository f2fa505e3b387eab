#pragma once

#include "core/model/QXJson.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <algorithm>

// One user's list read page by page, 25 a page, from a reply {"@count": total, KEY: [...]
// or the one object}.
//
// Paging neither repeats nor skips: a "more" load asks for the page that holds the
// first entry not yet held, counting the entries left out (the page after the last one
// read, unless entries were removed here since), and an entry whose id is already held
// is not added again. A page that fails changes nothing, so the next load asks for it
// again. The entries are replaced only when a first page arrives: a failed refresh
// leaves them as they were.
template <class T> class UserPagedListModel : public QXUrlRequestModel
{
public:
    static constexpr unsigned kPageSize = 25;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] const QList<T>& items() const { return m_items; }
    void setItems(const QList<T>& items) { m_items = items; }
    [[nodiscard]] unsigned pageSize() const { return kPageSize; }
    /// The page that arrived last (1 before any).
    [[nodiscard]] unsigned pageNumber() const { return m_pageNumber; }
    /// The server's count of the whole list, less the entries left out and those removed
    /// here since.
    [[nodiscard]] qint64 total() const { return m_total; }
    /// Whether every entry is held or left out (also before the first reply).
    [[nodiscard]] bool hasNoMore() const { return m_exhausted || m_items.size() >= m_total; }
    [[nodiscard]] bool hasMore() const override { return !hasNoMore(); }

    /// Removes `object`; its former index, or -1 when it was not held.
    int removeObjectFromList(const T& object)
    {
        const qsizetype index = m_items.indexOf(object);
        if (index < 0)
            return -1;
        m_items.removeAt(index);
        if (m_total > 0)
            --m_total;
        return int(index);
    }

    /// Puts back an entry removed here (its removal failed on the server).
    void insertObject(const T& object, int index)
    {
        if (!object || m_items.contains(object))
            return;
        m_items.insert(qBound(0, index, int(m_items.size())), object);
        ++m_total;
    }

protected:
    UserPagedListModel(qint64 userId, QString listKey, QObject* parent)
        : QXUrlRequestModel(parent)
        , m_userId(userId)
        , m_listKey(std::move(listKey))
    { }

    /// The request of page `pageNumber`.
    [[nodiscard]] virtual QXBaseRequestHandler::RequestSpec pageRequest(
        unsigned pageNumber) const = 0;
    /// One entry of a reply; null for an unusable one.
    [[nodiscard]] virtual T read(const QJsonObject& entry) const = 0;
    /// The id that tells two entries apart; 0 or less: none known.
    [[nodiscard]] virtual qint64 idOf(const T& entry) const = 0;

    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int, bool more) override
    {
        m_askedPage = more ? unsigned((m_items.size() + leftOut()) / kPageSize) + 1 : 1;
        return pageRequest(m_askedPage);
    }

    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override
    {
        if (!response.isObject())
            return false;
        const QJsonObject reply = response.toObject();
        if (!more) {
            m_items.clear();
            m_exhausted = false;
            m_leftOutOfPage.clear();
        }
        QSet<qint64> held;
        for (const T& entry : std::as_const(m_items))
            held.insert(idOf(entry));
        const qsizetype before = m_items.size();
        qint64 pageLeftOut = 0;
        for (const QJsonObject& json : QXJson::listItems(reply, m_listKey)) {
            // An entry without an id is a row nothing could open: left out.
            T entry = read(json);
            const qint64 id = entry ? idOf(entry) : 0;
            if (id <= 0) {
                ++pageLeftOut;
                continue;
            }
            if (held.contains(id))
                continue;
            held.insert(id);
            m_items.append(std::move(entry));
        }
        // A page read again replaces its count: left-out entries are not counted twice.
        const qint64 leftOutBefore = m_leftOutOfPage.value(m_askedPage);
        m_leftOutOfPage.insert(m_askedPage, pageLeftOut);
        // What was left out still counts on the server: "更多" waits only for rows.
        m_total = std::max<qint64>(0, QXJson::count(reply) - leftOut());
        m_pageNumber = m_askedPage;
        // A next page with nothing new, row or left out, ends the list whatever the count
        // still says: asking again would read the same page.
        if (more && m_items.size() == before && pageLeftOut <= leftOutBefore)
            m_exhausted = true;
        return true;
    }

private:
    qint64 m_userId;
    QString m_listKey;
    QList<T> m_items;
    unsigned m_pageNumber = 1;
    unsigned m_askedPage = 1;
    qint64 m_total = 0;
    QMap<unsigned, qint64> m_leftOutOfPage; // entries of each page read that could not be rows
    bool m_exhausted = false;

    [[nodiscard]] qint64 leftOut() const
    {
        qint64 sum = 0;
        for (const qint64 count : m_leftOutOfPage)
            sum += count;
        return sum;
    }
};
