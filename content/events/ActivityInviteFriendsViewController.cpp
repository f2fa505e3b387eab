/*
 * Keeps the invitation picker's marks and sends the invitation. Marks live in m_invitedFriendsList
 * and are matched by user id, so they outlast the data source's rebuilt rows. didSelectObject
 * flips a row and the list together, and the data source asks isSelectedObject while rebuilding.
 * invite sends every marked id through a new QXActivityDelegate, and didFinishInvite or
 * didFailedOperateObject ends the loading indicator it started.
 */
#include "content/events/ActivityInviteFriendsViewController.h"

#include "content/events/ActivityInviteFriendsCell.h"
#include "content/events/ActivityInviteFriendsDataSource.h"
#include "content/events/QXActivityDelegate.h"
#include "content/events/QXSelectedObject.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

ActivityInviteFriendsViewController::ActivityInviteFriendsViewController(
    QXActivityPtr activity, QObject* delegate, QWidget* parent)
    : CachedFriendsViewController(parent)
    , m_activity(activity ? std::move(activity) : std::make_shared<QXActivity>())
    , m_delegate(delegate)
{
    setTitle(QStringLiteral("邀请好友"));
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindDone, this, &ActivityInviteFriendsViewController::invite));
}

std::unique_ptr<ActivityInviteFriendsViewController>
ActivityInviteFriendsViewController::initWithActivityId(qint64 activityId)
{
    auto activity = std::make_shared<QXActivity>();
    activity->setId(activityId);
    return std::make_unique<ActivityInviteFriendsViewController>(activity);
}

ActivityInviteFriendsViewController::~ActivityInviteFriendsViewController() = default;

void ActivityInviteFriendsViewController::createModel()
{
    setDataSource(new ActivityInviteFriendsDataSource(m_activity, this));
}

bool ActivityInviteFriendsViewController::isSelectedObject(const QXUserPtr& user) const
{
    // A null user is never marked.
    if (!user)
        return false;
    for (const QXUserPtr& marked : m_invitedFriendsList) {
        if (marked->id() == user->id())
            return true;
    }
    return false;
}

void ActivityInviteFriendsViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    auto* row = dynamic_cast<QXSelectedObject*>(object.get());
    if (!row || !row->object())
        return;
    // The row's own flag and the visible cell, if there is one, are updated directly, so no table
    // reload is needed.
    const bool selected = !row->isSelected();
    row->setIsSelected(selected);
    if (auto* cell
        = qobject_cast<ActivityInviteFriendsCell*>(tableView()->cellForRowAtIndexPath(indexPath)))
        cell->setCellSelected(selected);
    const QXUserPtr& user = row->object();
    // Marking checks the id first, so a friend seen twice, for example across pages, is listed
    // once; unmarking removes every entry with that id.
    if (selected && !isSelectedObject(user)) {
        m_invitedFriendsList.append(user);
    } else if (!selected) {
        m_invitedFriendsList.removeIf(
            [&user](const QXUserPtr& marked) { return marked->id() == user->id(); });
    }
}

void ActivityInviteFriendsViewController::invite()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // With nothing marked only a note shows and no request is made.
    if (m_invitedFriendsList.isEmpty()) {
        alerts->showAlertView(kNoneChosenMessage);
        return;
    }
    QList<qint64> ids;
    for (const QXUserPtr& user : std::as_const(m_invitedFriendsList))
        ids.append(user->id());
    // The indicator first: an answer can then always find it.
    alerts->showLoadingView(kSendingText, this);
    // Any delegate from an earlier attempt is deleted before a new one is made, so at most one
    // exists.
    delete m_activityDelegate.data();
    m_activityDelegate = new QXActivityDelegate(this, this);
    m_activityDelegate->invite(m_activity->id(), ids);
}

void ActivityInviteFriendsViewController::didFinishInvite()
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSentTitle, kSentMessage, this);
    // Pops only while this screen is on top, so a screen pushed over it meanwhile is not popped
    // instead.
    if (NavigationStack* stack = navigationStack(); stack && stack->topScreen() == this)
        stack->pop(true);
}

void ActivityInviteFriendsViewController::didFailedOperateObject(const QXError&)
{
    // The screen ends its own indicator: it must not wait on the event's screen to do it.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}
