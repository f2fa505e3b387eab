#include "people/addfriends/SearchFriendsModel.h"

#include "core/app/AppAccount.h"

#include <QJsonObject>
#include <algorithm>
#include <limits>

SearchFriendsModel::SearchFriendsModel(QObject* parent)
    : QXPagedList(QStringLiteral("user"), parent)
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
    if (text == m_text && (isLoading() || holdsResultsOfText()))
        return;
    cancel();
    m_text = text;
    if (filterValue(m_text).isEmpty())
        return;
    load(RequestModel::kCachePolicyNetwork, false);
}

int SearchFriendsModel::pageNumber() const
{
    if (!holdsResultsOfText())
        return 1;
    return int(std::clamp<unsigned>(QXPagedList::pageNumber(), 1, std::numeric_limits<int>::max()));
}

std::optional<QXBaseRequestHandler::RequestSpec> SearchFriendsModel::requestForLoad(
    int cachePolicy, bool more)
{
    if (filterValue(m_text).isEmpty())
        return std::nullopt;
    // A text's later pages follow its own first page, never another text's pages.
    m_askedFirstPage = !more || !holdsResultsOfText();
    return QXPagedList::requestForLoad(cachePolicy, !m_askedFirstPage);
}

bool SearchFriendsModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    Q_UNUSED(more);
    if (!QXPagedList::didReceiveResponse(response, !m_askedFirstPage))
        return false;
    if (m_askedFirstPage)
        m_resultsText = m_text; // a new text cancels the page of the old one
    return true;
}

QXBaseRequestHandler::RequestSpec SearchFriendsModel::pageRequest(unsigned pageNumber) const
{
    const QString value = filterValue(m_text);
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users.cn.json");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken())
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageFilter"), QStringLiteral("nickname==") + value)
        .add(QStringLiteral("pageOrder"), QStringLiteral("loginTime==asc"))
        .add(QStringLiteral("fields"),
            QStringLiteral("id,url,status,nickname,birthday,constellation,location,gender,"
                           "isPrimaryAuthenticate,isAdvanceAuthenticate"));
    spec.cachePolicy = CachePolicy::kNoCache;
    spec.context = m_text;
    return spec;
}

std::shared_ptr<QXDelegatedUserItem> SearchFriendsModel::read(const QJsonObject& entry) const
{
    auto item = QXDelegatedUserItem::fromJson(entry);
    return item && item->id() > 0 ? item : nullptr;
}
