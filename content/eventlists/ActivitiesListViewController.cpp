/*
 * The screen for one event list. The constructor sets the title from the user and the list kind,
 * and registers the screen with QXCommentCountFollower. createModel supplies the data source,
 * built from the same user and kind. createDelegate supplies a delegate with dated
 * pull-to-refresh. didSelectObject handles only the create row, because event rows open through
 * that delegate.
 */
#include "content/eventlists/ActivitiesListViewController.h"

#include "content/eventlists/ActivitiesListDataSource.h"
#include "content/eventlists/QXOrganiseActivity.h"
#include "content/rows/QXCommentCountFollower.h"
#include "core/app/AppAccount.h"
#include "core/app/OwnUser.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXDateTableViewDragRefreshDelegate.h"

ActivitiesListViewController::ActivitiesListViewController(qint64 userId, QWidget* parent)
    : ActivitiesListViewController(userId, QXActivityListTypes::kOwn, parent)
{ }

ActivitiesListViewController::ActivitiesListViewController(
    qint64 userId, QXActivityListType type, QWidget* parent)
    : QXTableViewController(parent)
    , m_userId(userId)
    , m_type(type)
{
    setTitle(titleFor(userId, type));
    QXCommentCountFollower::follow(this);
}

std::unique_ptr<ActivitiesListViewController> ActivitiesListViewController::initWithActivityType(
    QXActivityListType type)
{
    // `new` is used because the three-argument constructor is private, which keeps
    // std::make_unique from reaching it.
    return std::unique_ptr<ActivitiesListViewController>(
        new ActivitiesListViewController(AppAccount::account().id(), type, nullptr));
}

ActivitiesListViewController::~ActivitiesListViewController() = default;

QString ActivitiesListViewController::titleFor(qint64 userId, QXActivityListType type)
{
    // The own title needs both the own kind and the member's id, so another user's own list falls
    // through to "活动".
    if (type == QXActivityListTypes::kOwn && isOwnUser(userId))
        return QStringLiteral("我的活动");
    if (type == QXActivityListTypes::kNearby)
        return QStringLiteral("附近的活动");
    if (type == QXActivityListTypes::kFriends)
        return QStringLiteral("好友的活动");
    return QStringLiteral("活动");
}

void ActivitiesListViewController::createModel()
{
    setDataSource(new ActivitiesListDataSource(m_userId, m_type));
}

TableViewDelegate* ActivitiesListViewController::createDelegate()
{
    return new QXDateTableViewDragRefreshDelegate(this);
}

// Event rows open their event through the table's delegate (a touch on a link inside
// the text opens that link instead); only the create row is ours.
void ActivitiesListViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    // In this data source the only string item is "创建活动"; "更多" is a TableMoreButtonItem and does
    // not match here.
    if (dynamic_cast<const TableStringItem*>(object.get()))
        organiseActivity(this);
}
