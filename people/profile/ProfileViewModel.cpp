/*
 * Runs a profile load and its wall pages through one request model, with m_step deciding what
 * requestForLoad asks for and which parser didReceiveResponse uses. load sets the step and moves
 * the model to the end of its own delegates. When a profile load finishes with nothing else
 * loading, modelDidFinishLoad starts wall page 1 itself. applyProfile empties the wall and raises
 * m_waitingForWall; applyWallPage lowers it on the first page, appends the posts and keeps the
 * server count that hasMore compares with. modelDidFailLoadWithError lowers the flag when that
 * first page fails.
 */
#include "people/profile/ProfileViewModel.h"

#include "core/app/AppAccount.h"
#include "core/app/OwnUser.h"
#include "core/model/QXJson.h"

#include <algorithm>
#include <limits>

// The first function turns a JSON entry into a post; the second gives the id that the wall keys
// posts by.
ProfileViewModel::ProfileViewModel(qint64 userId, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_userId(userId)
    // A post without an id could not be opened: no row for it.
    , m_wall([](const QJsonObject& entry) { return QXMedia::objectWithDictionary(entry); },
          [](const QXMediaPtr& medium) { return medium->id(); })
{
    // For the own id the model holds the account object itself, so updates to the account show
    // here. Any other id gets a fresh user that carries only its id until the profile reply fills
    // it in.
    m_isOwn = isOwnUser(userId);
    if (m_isOwn) {
        m_user = AppAccount::sharedAccount();
    } else {
        m_user = std::make_shared<QXUser>();
        m_user->setId(userId);
    }
    // The model listens to its own loads; watchLast moves it to the end of the delegates before
    // each load.
    addDelegate(this);
}

ProfileViewModel::~ProfileViewModel() = default;

bool ProfileViewModel::hasMore() const
{
    // False while the first wall page is awaited. Otherwise, held plus left-out posts are checked
    // against the count, e.g. 25 + 0 of 60 is not complete.
    return !m_waitingForWall
        && !m_position.isComplete(
            qint64(m_wall.entries().size()) + m_wall.leftOut(), m_maxWallMessageCount);
}

bool ProfileViewModel::isLoadingWallPage() const
{
    // Splits the base's single loading flag by step: only a profile load counts as isLoading.
    return QXUrlRequestModel::isLoading() && m_step != Step::Profile;
}

bool ProfileViewModel::isLoading() const
{
    return QXUrlRequestModel::isLoading() && m_step == Step::Profile;
}

void ProfileViewModel::load(int cachePolicy, bool more)
{
    if (QXUrlRequestModel::isLoading()) {
        // One page at a time; a refresh outranks a wall page and drops its reply.
        if (more || m_step == Step::Profile)
            return;
        // The wall page in flight is dropped; the step set next makes the coming reply parse as a
        // profile.
        cancel();
    }
    m_step = more ? Step::NextWallPage : Step::Profile;
    watchLast();
    QXUrlRequestModel::load(cachePolicy, more);
}

std::optional<QXBaseRequestHandler::RequestSpec> ProfileViewModel::requestForLoad(int, bool)
{
    QXBaseRequestHandler::RequestSpec spec;
    if (m_step == Step::Profile) {
        spec.path = QStringLiteral("users/%1.cn.json").arg(m_userId);
        spec.query = withSession({});
        return spec;
    }
    // The position is told whether this is a next page; asked records the request, and only
    // arrived moves the pages read forward.
    const unsigned page = m_position.pageFor(m_step == Step::NextWallPage);
    m_position.asked(page);
    spec.path = QStringLiteral("users/%1/doodles.cn.json").arg(m_userId);
    spec.query = withSession(UrlQuery()
                                 .add(QStringLiteral("pageNumber"), page)
                                 .add(QStringLiteral("pageSize"), kWallPageSize));
    return spec;
}

UrlQuery ProfileViewModel::withSession(UrlQuery query) const
{
    const AppAccount& account = AppAccount::account();
    query.add(account.sessionKey(), account.backendToken());
    return query;
}

bool ProfileViewModel::didReceiveResponse(const QJsonValue& response, bool)
{
    // The step set when the load began picks the parser; false makes the load fail.
    return m_step == Step::Profile ? applyProfile(response) : applyWallPage(response);
}

bool ProfileViewModel::applyProfile(const QJsonValue& response)
{
    if (!response.isObject())
        return false;
    QJsonObject json = response.toObject();
    // For example, with m_userId 42, a reply id of 7 is refused, and a reply with no id gets 42
    // inserted so the update keeps the id.
    if (QXJson::has(json, u"id")) {
        if (QXJson::integer(json, u"id", 0) != m_userId)
            return false;
    } else {
        json.insert(QStringLiteral("id"), m_userId);
    }
    if (m_isOwn)
        AppAccount::account().updateWithUserDictionary(json);
    else
        m_user->updateWithDictionary(json);
    // The old wall goes with a refreshed profile, and the waiting flag keeps hasMore false until
    // page 1 comes.
    m_wall.clear();
    m_position = {};
    m_waitingForWall = true;
    return true;
}

bool ProfileViewModel::applyWallPage(const QJsonValue& response)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    // A first page replaces whatever the wall held.
    const bool first = m_step == Step::FirstWallPage;
    if (first) {
        m_wall.clear();
        m_waitingForWall = false;
    }
    const QList<QJsonObject> posts = QXJson::listItems(reply, u"medium");
    m_wall.addPage(posts);
    m_position.arrived(!first, posts.size());
    // A negative count becomes 0 and one above the int range becomes INT_MAX.
    m_maxWallMessageCount = int(std::clamp<qint64>(
        QXJson::count(reply), 0, std::numeric_limits<int>::max()));
    return true;
}

void ProfileViewModel::watchLast()
{
    // Removing and adding again puts this delegate after every other one.
    removeDelegate(this);
    addDelegate(this);
}

void ProfileViewModel::modelDidFinishLoad(RequestModel*)
{
    // Every other delegate has shown the profile; now its wall.
    if (m_step != Step::Profile || QXUrlRequestModel::isLoading())
        return;
    m_step = Step::FirstWallPage;
    // Calls the base load directly, because the model's own load would set the step to
    // NextWallPage instead.
    QXUrlRequestModel::load(kCachePolicyNetwork, true);
}

void ProfileViewModel::modelDidFailLoadWithError(RequestModel*, const ModelError&)
{
    // Only a failed first page after a refresh changes state; a failed "more" page leaves
    // everything as read.
    if (m_step != Step::FirstWallPage || !m_waitingForWall)
        return;
    // No "Loading..." row that never ends, and no "更多" over an empty wall.
    m_waitingForWall = false;
    m_maxWallMessageCount = 0;
    didChange();
}
