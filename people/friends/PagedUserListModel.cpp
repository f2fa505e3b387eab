/*
 * Supplies QXPagedList with the request for each page and reads each entry as a QXUser.
 */
#include "people/friends/PagedUserListModel.h"

#include "core/app/AppAccount.h"

#include <algorithm>
#include <limits>
#include <utility>

PagedUserListModel::PagedUserListModel(
    QString path, QString fields, QString listKey, QObject* parent)
    : QXPagedList(std::move(listKey), parent)
    , m_path(std::move(path))
    , m_fields(std::move(fields))
{ }

PagedUserListModel::~PagedUserListModel() = default;

int PagedUserListModel::maxUserCount() const
{
    // Caps the server's total at the int range; for example, 3000000000 gives 2147483647.
    return int(std::min<qint64>(total(), std::numeric_limits<int>::max()));
}

int PagedUserListModel::pageNumber() const
{
    // Page 0 from the base reads as 1.
    return int(std::clamp<unsigned>(QXPagedList::pageNumber(), 1, std::numeric_limits<int>::max()));
}

QXBaseRequestHandler::RequestSpec PagedUserListModel::pageRequest(unsigned pageNumber) const
{
    const AppAccount& account = AppAccount::account();
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = m_path;
    if (!m_fields.isEmpty())
        spec.query.add(QStringLiteral("fields"), m_fields);
    // Each request carries the page number and 25 per page. It also adds the account's session key
    // as a parameter name, with the backend token as its value, and uses kNoCache.
    spec.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXUserPtr PagedUserListModel::read(const QJsonObject& entry) const
{
    return QXUser::fromJson(entry);
}
