/*
 * Turns a user and a filter into page requests for the paged model, and reads each reply entry as
 * a QXMedia keyed by its id.
 */
#include "content/album/FeelingsListModel.h"

#include "core/app/AppAccount.h"
#include "platform/net/CachePolicy.h"

FeelingsListModel::FeelingsListModel(qint64 userId, int filter, QObject* parent)
    : UserPagedListModel(userId, QStringLiteral("medium"), parent)
    , m_filter(filter)
{ }

FeelingsListModel::~FeelingsListModel() = default;

QXBaseRequestHandler::RequestSpec FeelingsListModel::feelingsPageRequest(
    qint64 userId, int filter, unsigned pageNumber)
{
    const AppAccount& account = AppAccount::account();
    QXBaseRequestHandler::RequestSpec spec;
    // For example, user 42 with filter 0 and page 2 asks users/42/emotions.cn.json with pageFilter
    // type==create and pageNumber 2.
    spec.path = QStringLiteral("users/%1/emotions.cn.json").arg(userId);
    spec.query
        .add(QStringLiteral("pageFilter"),
            filter == 0 ? QStringLiteral("type==create") : QStringLiteral("type==favorite"))
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXBaseRequestHandler::RequestSpec FeelingsListModel::pageRequest(unsigned pageNumber) const
{
    return feelingsPageRequest(userId(), m_filter, pageNumber);
}

QXMediaPtr FeelingsListModel::read(const QJsonObject& entry) const
{
    return QXMedia::objectWithDictionary(entry);
}

qint64 FeelingsListModel::idOf(const QXMediaPtr& entry) const
{
    // A null entry gets id 0.
    return entry ? entry->id() : 0;
}
