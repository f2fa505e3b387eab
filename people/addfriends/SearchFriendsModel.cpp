/*
 * Runs the nickname search as a paged list tied to its text. search cancels and restarts loads;
 * requestForLoad either ends a load at once for a text with no filter value or hands the paging to
 * QXPagedList, forcing the first page until the current text's first page has arrived;
 * didReceiveResponse records which text the results belong to. m_text and m_resultsText, shared by
 * these steps, decide whether a load continues the results or replaces them.
 */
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
    // For example " a=b; c " loses ";" and "=" to become " ab c ", which trims to "ab c".
    value.remove(u';').remove(u'=').remove(u',');
    return value.trimmed();
}

void SearchFriendsModel::search(const QString& text)
{
    // The same text is skipped while a load runs or once its results are held; the same text whose
    // first page failed, with nothing running, is loaded again.
    if (text == m_text && (isLoading() || holdsResultsOfText()))
        return;
    // Cancelled before m_text changes, so the old text's pending reply cannot arrive as the new
    // text's.
    cancel();
    m_text = text;
    // An erased text sends nothing; the results stay, out of sight under the hub's list.
    if (m_text.isEmpty())
        return;
    load(RequestModel::kCachePolicyNetwork, false);
}

int SearchFriendsModel::pageNumber() const
{
    if (!holdsResultsOfText())
        return 1;
    // The base's page number is unsigned; the clamp keeps it at least 1 and within int range, so 0
    // reads as 1.
    return int(std::clamp<unsigned>(QXPagedList::pageNumber(), 1, std::numeric_limits<int>::max()));
}

std::optional<QXBaseRequestHandler::RequestSpec> SearchFriendsModel::requestForLoad(
    int cachePolicy, bool more)
{
    // A text such as ";;" filters down to nothing, so there is nothing to send.
    if (filterValue(m_text).isEmpty()) {
        // Nothing to look for, so nothing found: the load ends at once and shows that.
        clear();
        // Marks the empty results as this text's, so searching the same text again returns early.
        m_resultsText = m_text;
        return std::nullopt;
    }
    // The base sees a load as "more" only when the current text already holds its first page;
    // otherwise it is told to load from the first page.
    return QXPagedList::requestForLoad(cachePolicy, !asksFirstPage(more));
}

bool SearchFriendsModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    // A new text cancels the page of the old one: the reply is the text's own.
    const bool firstPage = asksFirstPage(more);
    // The base is told "more" by the same rule as the request, so the reply is appended or
    // replaces the results just as it was asked.
    if (!QXPagedList::didReceiveResponse(response, !firstPage))
        return false;
    if (firstPage) {
        // Only a first page moves the results to the current text; resultsReplaced lets the screen
        // return to the top.
        m_resultsText = m_text;
        emit resultsReplaced();
    }
    return true;
}

QXBaseRequestHandler::RequestSpec SearchFriendsModel::pageRequest(unsigned pageNumber) const
{
    const QString value = filterValue(m_text);
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users.cn.json");
    // The query asks for 25 users per page, filtered by "nickname==" plus the cleaned value and
    // ordered by login time ascending.
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken())
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageFilter"), QStringLiteral("nickname==") + value)
        .add(QStringLiteral("pageOrder"), QStringLiteral("loginTime==asc"))
        .add(QStringLiteral("fields"),
            QStringLiteral("id,url,status,nickname,birthday,constellation,location,gender,"
                           "isPrimaryAuthenticate,isAdvanceAuthenticate"));
    spec.cachePolicy = CachePolicy::kNoCache;
    // The page request carries the text it was made for.
    spec.context = m_text;
    return spec;
}

std::shared_ptr<QXDelegatedUserItem> SearchFriendsModel::read(const QJsonObject& entry) const
{
    auto item = QXDelegatedUserItem::fromJson(entry);
    // Gives null for an entry that cannot be read or has no positive id.
    return item && item->id() > 0 ? item : nullptr;
}
