#pragma once

#include "core/model/QXJson.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPagedEntries.h"
#include "shell/list/QXReadPosition.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <algorithm>
#include <limits>

// A list read page by page from {"@count": total, KEY: [...] or the one object}.
//
// Paging neither repeats nor skips (QXReadPosition): a "more" load asks for the page
// after the last one read or, when entries were removed here since, the page that now
// holds the first entry not read; an entry already held is not added again, and one that
// cannot be a row is left out and counted once (QXPagedEntries). The entries are replaced
// only when a first page arrives, so a failed refresh leaves them as they were; a page
// that fails is asked for again by the next load.
//
// The list ends when the entries held and those left out reach the server's count, less
// the entries removed here that the count still holds, or when a later page comes back
// empty.
//
// Removals made here and the pages run in an order the server can keep: a load asked
// while a removal waits for its answer sends its page only once every removal has been
// answered, and an entry whose removal was sent does not come back with a page made
// before the server dropped it.
template <class T> class QXPagedList : public QXUrlRequestModel
{
public:
    [[nodiscard]] const QList<T>& entries() const { return m_entries.entries(); }
    /// The server's count of the last reply, less the entries left out and those removed
    /// here that it still holds.
    [[nodiscard]] qint64 total() const
    {
        return std::max<qint64>(0, countLeft() - m_entries.leftOut());
    }
    /// The page that arrived last (0 before any).
    [[nodiscard]] unsigned pageNumber() const { return m_position.page(); }
    /// Whether the list has ended (also before the first reply).
    [[nodiscard]] bool hasNoMore() const
    {
        return m_position.isComplete(
            qint64(m_entries.entries().size()) + m_entries.leftOut(), countLeft());
    }
    [[nodiscard]] bool hasMore() const override { return !hasNoMore(); }

    /// The row of `entry` goes at once, and its removal is being sent to the server; its
    /// former place, or -1 when it was not held (nothing is to be sent then).
    int removeObjectFromList(const T& entry)
    {
        const qint64 id = m_entries.idOf(entry);
        if (id <= 0 || m_entries.indexOfId(id) < 0)
            return -1;
        removalSent(entry);
        return int(m_entries.takeOut(entry));
    }

    /// The removal of `entry` is being sent to the server; its row stays until the answer.
    void removalSent(const T& entry)
    {
        if (!m_entries.removalSent(m_entries.idOf(entry)))
            return;
        if (isRequestInFlight())
            m_position.raced();
        holdLoads();
    }

    /// The server answered the removal of `entry`: `done`, it dropped it and its row goes
    /// if it is still shown; else it kept it, and a row that went comes back at `index`.
    void removalAnswered(const T& entry, bool done, int index = -1)
    {
        if (!m_entries.removalAnswered(m_entries.idOf(entry), done))
            return;
        if (done) {
            m_entries.takeOut(entry);
            m_position.removed();
        } else if (index >= 0) {
            m_entries.putBack(entry, index);
        }
        letGoLoads();
    }

protected:
    QXPagedList(QString listKey, QObject* parent)
        : QXUrlRequestModel(parent)
        , m_listKey(std::move(listKey))
        , m_entries([this](const QJsonObject& object) { return read(object); },
              [this](const T& entry) { return idOf(entry); })
    { }

    /// The request of page `pageNumber` (from 1).
    [[nodiscard]] virtual QXBaseRequestHandler::RequestSpec pageRequest(
        unsigned pageNumber) const = 0;
    /// One entry of a reply; null for one that cannot be a row.
    [[nodiscard]] virtual T read(const QJsonObject& entry) const = 0;
    /// The id that tells two entries apart; 0 or less: none known.
    [[nodiscard]] virtual qint64 idOf(const T& entry) const = 0;
    /// The entries of a page that could be rows have been read (held before or not).
    virtual void didReadPage(const QList<T>& page) { Q_UNUSED(page); }

    /// What was shown goes at once, and the list is read again from its first page (the
    /// count stays until a page tells another).
    void startOver()
    {
        m_entries.clear();
        m_position = {};
    }

    /// What was shown goes, and so does the count: the list holds nothing and has ended.
    void clear()
    {
        startOver();
        m_count = 0;
    }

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
        if (!more)
            m_entries.clear();
        const QList<T> page = m_entries.addPage(objects);
        m_position.arrived(more, objects.size());
        m_count = std::max<qint64>(0, QXJson::count(reply));
        if (!page.isEmpty())
            didReadPage(page);
        return true;
    }

private:
    [[nodiscard]] qint64 countLeft() const
    {
        return std::max<qint64>(0, m_count - m_entries.countedOut());
    }

    QString m_listKey;
    QXPagedEntries<T> m_entries;
    QXReadPosition m_position;
    qint64 m_count = 0; ///< the server's, as the last reply said
};
