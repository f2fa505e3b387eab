#include "people/friends/PagedUserListModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "shell/list/QXPageCursor.h"

#include <QJsonObject>
#include <QSet>
#include <limits>

PagedUserListModel::PagedUserListModel(
    QString path, QString fields, QString listKey, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_path(std::move(path))
    , m_fields(std::move(fields))
    , m_listKey(std::move(listKey))
{ }

PagedUserListModel::~PagedUserListModel() = default;

bool PagedUserListModel::hasNoMore() const
{
    // Counted with the server's entries: the pages cover its total, not only the rows.
    return QXPageCursor::isComplete(qint64(m_users.size()) + m_leftOut,
        qint64(m_maxUserCount) + m_leftOut, m_readPageNumber, kPageSize, m_readEmptyPage);
}

int PagedUserListModel::removeObjectFromList(const QXUserPtr& user)
{
    if (!user)
        return -1;
    for (int i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i)->id() == user->id()) {
            m_users.removeAt(i);
            m_maxUserCount = qMax(0, m_maxUserCount - 1);
            return i;
        }
    }
    return -1;
}

void PagedUserListModel::insertObject(const QXUserPtr& user, int index)
{
    if (!user)
        return;
    for (const QXUserPtr& held : std::as_const(m_users)) {
        if (held->id() == user->id())
            return;
    }
    m_users.insert(qBound(0, index, int(m_users.size())), user);
    ++m_maxUserCount;
}

std::optional<QXBaseRequestHandler::RequestSpec> PagedUserListModel::requestForLoad(int, bool more)
{
    // Counted from the last page read, not from the users held: repeats dropped after
    // a shift would otherwise ask for the same page again.
    const int page = more ? m_readPageNumber + 1 : 1;
    m_pageNumber = page;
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
    if (!more) {
        m_users.clear();
        m_leftOut = 0;
    }
    m_readPageNumber = more ? m_pageNumber : 1;
    m_readEmptyPage = more && entries.isEmpty();
    QSet<qint64> held;
    for (const QXUserPtr& user : std::as_const(m_users))
        held.insert(user->id());
    QList<QXUserPtr> page;
    for (const QXUserPtr& user : entries) {
        if (user->id() <= 0) {
            ++m_leftOut;
            continue;
        }
        page.append(user);
        if (!held.contains(user->id())) {
            held.insert(user->id());
            m_users.append(user);
        }
    }
    m_maxUserCount = int(qBound(
        qint64(0), QXJson::count(reply) - m_leftOut, qint64(std::numeric_limits<int>::max())));
    if (!page.isEmpty())
        didReadUsers(page);
    return true;
}
