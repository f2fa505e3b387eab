#pragma once

#include "core/model/QXJson.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXPageCursor.h"

#include <QJsonObject>
#include <QList>
#include <functional>

// A list read page by page from a list reply {"@count": total, KEY: [...] or the one
// object}. Every load sends the same request with "pageNumber" (from 1) and "pageSize"
// added to its query; a first load (or a refresh) starts over, a "more" load asks for
// the page after the last one read. A page that fails leaves the pages read as they
// were, so the next load asks for the same page again. There is more while fewer
// objects are read than the reply's count.
template <class T> class QXPagedListModel : public QXUrlRequestModel
{
public:
    /// Turns one object of the list into T.
    using Reader = std::function<T(const QJsonObject&)>;

    QXPagedListModel(QXBaseRequestHandler::RequestSpec request, QString listKey, int pageSize,
        Reader read, QObject* parent = nullptr)
        : QXUrlRequestModel(parent)
        , m_request(std::move(request))
        , m_listKey(std::move(listKey))
        , m_read(std::move(read))
        , m_pageSize(pageSize)
    { }

    [[nodiscard]] const QList<T>& objects() const { return m_objects; }
    [[nodiscard]] int pagesRead() const { return int(m_cursor.page()); }
    /// The count the last reply gave.
    [[nodiscard]] qint64 total() const { return m_total; }
    [[nodiscard]] int pageSize() const { return m_pageSize; }

    [[nodiscard]] bool hasMore() const override { return m_objects.size() < m_total; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int, bool more) override
    {
        QXBaseRequestHandler::RequestSpec spec = m_request;
        spec.query.add(QStringLiteral("pageNumber"), m_cursor.pageFor(more));
        spec.query.add(QStringLiteral("pageSize"), m_pageSize);
        return spec;
    }

    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override
    {
        if (!response.isObject())
            return false;
        const QJsonObject reply = response.toObject();
        if (m_cursor.arrived(more))
            m_objects.clear();
        for (const QJsonObject& item : QXJson::listItems(reply, m_listKey))
            m_objects.append(m_read(item));
        m_total = QXJson::count(reply);
        return true;
    }

private:
    QXBaseRequestHandler::RequestSpec m_request;
    QString m_listKey;
    Reader m_read;
    QList<T> m_objects;
    qint64 m_total = 0;
    int m_pageSize;
    QXPageCursor m_cursor { 0 };
};
