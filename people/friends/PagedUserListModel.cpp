#include "people/friends/PagedUserListModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QHash>
#include <QJsonObject>
#include <algorithm>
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
    return int(std::clamp<qint64>(m_count - m_leftOut, 0, std::numeric_limits<int>::max()));
}

int PagedUserListModel::removeObjectFromList(const QXUserPtr& user)
{
    const qsizetype index = user ? indexOfId(user->id()) : -1;
    if (index < 0)
        return -1;
    m_removedIds.insert(user->id());
    m_users.removeAt(index);
    m_count = std::max<qint64>(0, m_count - 1);
    m_position.removed();
    return int(index);
}

void PagedUserListModel::insertObject(const QXUserPtr& user, int index)
{
    if (!user || indexOfId(user->id()) >= 0)
        return;
    m_removedIds.remove(user->id());
    m_users.insert(qBound(0, index, int(m_users.size())), user);
    if (m_count < std::numeric_limits<qint64>::max())
        ++m_count;
    // The read position stays where the removal left it: at worst a user is read again
    // (and dropped), where moving it back could skip one.
}

std::optional<QXBaseRequestHandler::RequestSpec> PagedUserListModel::requestForLoad(int, bool more)
{
    const unsigned page = m_position.pageFor(more);
    m_position.asked(page);
    // A first page made from here on has none of those removed before.
    if (!more)
        m_removedIds.clear();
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
    qint64 stillCounted = 0;
    const QList<QXUserPtr> page
        = addPage(entries, m_position.arrived(more, entries.size()), stillCounted);
    m_count = std::max<qint64>(0, QXJson::count(reply) - stillCounted);
    if (!page.isEmpty())
        didReadUsers(page);
    return true;
}

QList<QXUserPtr> PagedUserListModel::addPage(
    const QList<QXUserPtr>& entries, qsizetype firstUnread, qint64& stillCounted)
{
    // A new user goes after the one before it on the page when that one is held: a page
    // read again to fill a gap puts whom it finds in their place, not at the end.
    QHash<qint64, qsizetype> heldAt; // -1: added from this page
    heldAt.reserve(m_users.size());
    for (qsizetype i = 0; i < m_users.size(); ++i)
        heldAt.insert(m_users.at(i)->id(), i);
    QList<std::pair<qsizetype, QXUserPtr>> arrivals; // (the held place it follows, user)
    qsizetype after = m_users.size() - 1;
    QList<QXUserPtr> page;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QXUserPtr& user = entries.at(i);
        if (user->id() <= 0) {
            // Counted where it was first read: a page read again holds it once more.
            if (i >= firstUnread)
                ++m_leftOut;
            continue;
        }
        page.append(user);
        // Removed here: the server made this page before it dropped the user, and
        // counted the user too.
        if (m_removedIds.contains(user->id())) {
            ++stillCounted;
            continue;
        }
        if (const auto held = heldAt.constFind(user->id()); held != heldAt.cend()) {
            if (*held >= 0)
                after = *held;
            continue;
        }
        heldAt.insert(user->id(), -1);
        arrivals.append({ after, user });
    }
    insertArrivals(arrivals);
    return page;
}

void PagedUserListModel::insertArrivals(QList<std::pair<qsizetype, QXUserPtr>>& arrivals)
{
    if (arrivals.isEmpty())
        return;
    std::stable_sort(arrivals.begin(), arrivals.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QXUserPtr> merged;
    merged.reserve(m_users.size() + arrivals.size());
    qsizetype next = 0;
    for (qsizetype i = -1; i < m_users.size(); ++i) {
        if (i >= 0)
            merged.append(m_users.at(i));
        for (; next < arrivals.size() && arrivals.at(next).first == i; ++next)
            merged.append(arrivals.at(next).second);
    }
    m_users = std::move(merged);
}

qsizetype PagedUserListModel::indexOfId(qint64 id) const
{
    const auto found = std::find_if(
        m_users.cbegin(), m_users.cend(), [id](const QXUserPtr& user) { return user->id() == id; });
    return found == m_users.cend() ? -1 : qsizetype(found - m_users.cbegin());
}
