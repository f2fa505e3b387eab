/*
 * Loads the @me notices page by page. requestForLoad asks the cursor which page to request.
 * didReceiveResponse lets the cursor decide whether the reply replaces the list, then appends
 * unseen notices. m_ids mirrors m_items, so setItems and each reply both drop repeated ids.
 */
#include "messaging/conversations/AtMeListModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QJsonObject>

AtMeListModel::AtMeListModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

AtMeListModel::~AtMeListModel() = default;

void AtMeListModel::setItems(const QList<QXNotifyPtr>& items)
{
    m_items.clear();
    m_ids.clear();
    for (const QXNotifyPtr& item : items) {
        // Null items and repeated ids are dropped; the first item with a given id is kept.
        if (item && !m_ids.contains(item->id())) {
            m_ids.insert(item->id());
            m_items.append(item);
        }
    }
}

std::optional<QXBaseRequestHandler::RequestSpec> AtMeListModel::requestForLoad(int, bool more)
{
    const unsigned page = m_cursor.pageFor(more);
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = kPath;
    spec.query.add(QStringLiteral("pageFilter"), kFilter)
        .add(QStringLiteral("pageNumber"), page)
        .add(QStringLiteral("pageSize"), kPageSize);
    // Only later pages carry createTime, sent as 0 while no reply has set it yet.
    if (page != 1)
        spec.query.add(QStringLiteral("createTime"),
            m_lastUpdateTime.isValid() ? m_lastUpdateTime.toMSecsSinceEpoch() : qint64(0));
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool AtMeListModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    // The list is cleared here, after the reply has come, so a failed refresh keeps the old
    // notices.
    if (m_cursor.arrived(more)) {
        m_items.clear();
        m_ids.clear();
    }
    // One notice may come as the object itself instead of a list of one.
    for (const QJsonObject& object : QXJson::listItems(reply, u"activity")) {
        QXNotifyPtr notify = QXNotify::objectWithDictionary(object);
        // Notices without a positive id, or already listed, are skipped.
        if (!notify || notify->id() <= 0 || m_ids.contains(notify->id()))
            continue;
        m_ids.insert(notify->id());
        m_items.append(notify);
    }
    // Example: with @count 60 and 50 notices listed there is more to load; at 60 the list is
    // complete.
    m_hasNoMore = !reply.contains(u"@count") || m_items.size() >= QXJson::count(reply);
    // The anchor is the server's own clock, kept exactly as sent.
    if (const std::optional<qint64> anchor = QXJson::toInteger(reply.value(u"createTime")))
        m_lastUpdateTime = QDateTime::fromMSecsSinceEpoch(*anchor, Qt::UTC);
    return true;
}
