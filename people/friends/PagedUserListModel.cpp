#include "people/friends/PagedUserListModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

PagedUserListModel::PagedUserListModel(
    QString path, QString fields, QString listKey, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_path(std::move(path))
    , m_fields(std::move(fields))
    , m_listKey(std::move(listKey))
{ }

PagedUserListModel::~PagedUserListModel() = default;

int PagedUserListModel::maxUserCount() const
{
    return int(std::clamp<qint64>(m_count - m_users.leftOut(), 0, std::numeric_limits<int>::max()));
}

int PagedUserListModel::removeObjectFromList(const QXUserPtr& user)
{
    const qsizetype index = m_users.remove(user);
    if (index < 0)
        return -1;
    m_count = std::max<qint64>(0, m_count - 1);
    m_position.removed();
    return int(index);
}

void PagedUserListModel::insertObject(const QXUserPtr& user, int index)
{
    if (!m_users.putBack(user, index))
        return;
    if (m_count < std::numeric_limits<qint64>::max())
        ++m_count;
    // The read position stays where the removal left it: at worst a user is read again
    // (and dropped), where moving it back could skip one.
}

std::optional<QXBaseRequestHandler::RequestSpec> PagedUserListModel::requestForLoad(int, bool more)
{
    const unsigned page = m_position.pageFor(more);
    m_position.asked(page);
    if (!more)
        m_users.refreshAsked();
    const AppAccount& account = AppAccount::account();
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = m_path;
    if (!m_fields.isEmpty())
        spec.query.add(QStringLiteral("fields"), m_fields);
    spec.query.add(QStringLiteral("pageNumber"), page)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool PagedUserListModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    const QList<QXUserPtr> entries = QXUser::listFromReply(reply, m_listKey);
    if (!more)
        m_users.clear();
    const qint64 removedHere = m_users.addPage(entries, m_position.arrived(more, entries.size()));
    m_count = std::max<qint64>(0, QXJson::count(reply) - removedHere);
    QList<QXUserPtr> page;
    std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(page),
        [](const QXUserPtr& user) { return user->id() > 0; });
    if (!page.isEmpty())
        didReadUsers(page);
    return true;
}
