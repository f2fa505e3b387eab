#pragma once

#include "core/model/QXJson.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPagedEntries.h"
#include "shell/list/QXReadPosition.h"

#include <QJsonObject>
#include <QList>
#include <algorithm>
#include <limits>

// One user's list read page by page, 25 a page, from a reply {"@count": total, KEY: [...]
// or the one object}.
//
// Paging neither repeats nor skips (QXReadPosition): a "more" load asks for the page
// after the last one read or, when entries were removed here since, the page that now
// holds the first entry not read, and an entry whose id is already held is not added
// again (QXPagedEntries). An entry removed here does not come back with a page the server
// made before it dropped the entry, and the count leaves it out. The list ends once the
// pages read cover the server's count, or when a later page comes back empty. A page that
// fails changes nothing, so the next load asks for it again. The entries are replaced only
// when a first page arrives: a failed refresh leaves them as they were.
template <class T> class UserPagedListModel : public QXUrlRequestModel
{
public:
    static constexpr unsigned kPageSize = 25;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] const QList<T>& items() const { return m_entries.entries(); }
    [[nodiscard]] unsigned pageSize() const { return kPageSize; }
    /// The page that arrived last (1 before any).
    [[nodiscard]] unsigned pageNumber() const { return m_position.page(); }
    /// The server's count of the whole list, less the entries left out and those removed
    /// here since.
    [[nodiscard]] qint64 total() const
    {
        return std::max<qint64>(0, m_count - m_entries.leftOut());
    }
    /// Whether the list has ended (also before the first reply).
    [[nodiscard]] bool hasNoMore() const { return m_position.isComplete(m_count); }
    [[nodiscard]] bool hasMore() const override { return !hasNoMore(); }

    /// Removes the entry with `object`'s id (the server is told to remove it too); its
    /// former index, or -1 when it was not held.
    int removeObjectFromList(const T& object)
    {
        const qsizetype index = m_entries.remove(object);
        if (index < 0)
            return -1;
        m_count = std::max<qint64>(0, m_count - 1);
        m_position.removed();
        return int(index);
    }

    /// Puts back an entry removed here (its removal failed on the server).
    void insertObject(const T& object, int index)
    {
        if (!m_entries.putBack(object, index))
            return;
        if (m_count < std::numeric_limits<qint64>::max())
            ++m_count;
        // The read position stays where the removal left it: at worst an entry is read
        // again (and dropped), where moving it back could skip one.
    }

protected:
    UserPagedListModel(qint64 userId, QString listKey, QObject* parent)
        : QXUrlRequestModel(parent)
        , m_userId(userId)
        , m_listKey(std::move(listKey))
        , m_entries([this](const T& entry) { return idOf(entry); })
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
        const unsigned page = m_position.pageFor(more);
        m_position.asked(page);
        if (!more)
            m_entries.refreshAsked();
        return pageRequest(page);
    }

    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override
    {
        if (!response.isObject())
            return false;
        const QJsonObject reply = response.toObject();
        const QList<QJsonObject> objects = QXJson::listItems(reply, m_listKey);
        QList<T> page;
        page.reserve(objects.size());
        for (const QJsonObject& object : objects)
            page.append(read(object));
        if (!more)
            m_entries.clear();
        const qint64 removedHere = m_entries.addPage(page, m_position.arrived(more, page.size()));
        m_count = std::max<qint64>(0, QXJson::count(reply) - removedHere);
        return true;
    }

private:
    qint64 m_userId;
    QString m_listKey;
    QXPagedEntries<T> m_entries;
    QXReadPosition m_position { kPageSize };
    qint64 m_count = 0; // the server's, less the entries removed here since
};
