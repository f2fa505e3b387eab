#include "people/addfriends/SearchFriendsModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "shell/list/QXPageCursor.h"

#include <QJsonObject>
#include <QSet>

SearchFriendsModel::SearchFriendsModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

SearchFriendsModel::~SearchFriendsModel() = default;

QString SearchFriendsModel::filterValue(const QString& text)
{
    QString value = text;
    value.remove(u';').remove(u'=').remove(u',');
    return value.trimmed();
}

void SearchFriendsModel::search(const QString& text)
{
    cancel();
    if (text != m_text) {
        m_text = text;
        m_pageNumber = 1;
    }
    if (filterValue(m_text).isEmpty())
        return;
    load(RequestModel::kCachePolicyNetwork, false);
}

std::optional<QXBaseRequestHandler::RequestSpec> SearchFriendsModel::requestForLoad(int, bool more)
{
    const QString value = filterValue(m_text);
    if (value.isEmpty())
        return std::nullopt;
    // The page after the last one read (not counted from the results held: repeats
    // dropped after a shift would ask for the same page again); the number counts only
    // once that page came.
    m_askedPage = more ? m_pageNumber + 1 : 1;
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users.cn.json");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken())
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(QStringLiteral("pageNumber"), m_askedPage)
        .add(QStringLiteral("pageFilter"), QStringLiteral("nickname==") + value)
        .add(QStringLiteral("pageOrder"), QStringLiteral("loginTime==asc"))
        .add(QStringLiteral("fields"),
            QStringLiteral("id,url,status,nickname,birthday,constellation,location,gender,"
                           "isPrimaryAuthenticate,isAdvanceAuthenticate"));
    spec.cachePolicy = CachePolicy::kNoCache;
    spec.context = m_text;
    return spec;
}

bool SearchFriendsModel::didReceiveResponse(const QJsonValue& response, bool)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    m_pageNumber = m_askedPage;
    if (m_pageNumber == 1)
        m_resultArray.clear();
    QSet<qint64> held;
    for (const auto& item : std::as_const(m_resultArray))
        held.insert(item->id());
    const QList<QJsonObject> page = QXJson::listItems(reply, u"user");
    for (const QJsonObject& json : page) {
        auto item = QXDelegatedUserItem::fromJson(json);
        if (item->id() <= 0 || held.contains(item->id()))
            continue;
        held.insert(item->id());
        m_resultArray.append(item);
    }
    // A repeat never ends the list.
    m_hasNoMore = QXPageCursor::isComplete(m_resultArray.size(), QXJson::count(reply),
        m_pageNumber, kPageSize, m_pageNumber > 1 && page.isEmpty());
    return true;
}
