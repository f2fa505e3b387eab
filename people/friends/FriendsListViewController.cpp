/*
 * Runs the friends screen on top of TableScreen. QXListEditMode holds the edit state and calls
 * back into showEditing, checkRemoveButtonAvailable and reload. FriendsListDataSource reports
 * delete taps to removeFriend. A removal takes the row out of the model at once, stores the user
 * and index in m_removals, and sends the request through one shared QXUserRequestHandler. The
 * handler's finish or fail callback then settles the model; a failure puts the row back at its old
 * index.
 */
#include "people/friends/FriendsListViewController.h"

#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/friends/FriendsListDataSource.h"
#include "people/friends/FriendsListModel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/kit/Timer.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"

FriendsListViewController::FriendsListViewController(qint64 userId, QWidget* parent)
    : TableScreen(parent)
    , m_userId(userId)
    , m_editMode(this,
          { .show = [this](bool editing) { showEditing(editing); },
              .placeButton = [this] { checkRemoveButtonAvailable(); },
              .reload = [this] { reload(); } })
{
    setTitle(QStringLiteral("好友圈"));
}

FriendsListViewController::~FriendsListViewController() = default;

std::unique_ptr<FriendsListViewController> FriendsListViewController::initWithMe()
{
    return std::make_unique<FriendsListViewController>(AppAccount::account().id());
}

FriendsListDataSource* FriendsListViewController::friendsDataSource() const
{
    return qobject_cast<FriendsListDataSource*>(dataSource());
}

void FriendsListViewController::createModel()
{
    auto* source = new FriendsListDataSource(m_userId);
    source->setOnDeleteUser([this](const QXUserPtr& user) { removeFriend(user); });
    setDataSource(source);
}

TableViewDelegate* FriendsListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void FriendsListViewController::didShowModel(bool firstTime)
{
    Q_UNUSED(firstTime);
    checkRemoveButtonAvailable();
}

void FriendsListViewController::checkRemoveButtonAvailable()
{
    FriendsListDataSource* source = friendsDataSource();
    // Other users' lists never get the button, and their bar is left as it is.
    if (!source || !source->showAddFriends())
        return;
    if (source->friendsModel()->users().isEmpty()) {
        setRightBarItem(nullptr);
        return;
    }
    setRightBarItem(m_editMode.barButton());
}

void FriendsListViewController::setEditing(bool editing)
{
    m_editMode.setEditing(editing);
}

void FriendsListViewController::showEditing(bool editing)
{
    if (FriendsListDataSource* source = friendsDataSource())
        source->setEditing(editing);
    // Reloading makes cellWillAppear run again, so each row picks up the new editing flag.
    if (hasTableView())
        tableView()->reloadData();
}

void FriendsListViewController::reload()
{
    // Edit mode is left before reloading; when leave() returns true, the bar button is placed
    // again.
    if (m_editMode.leave())
        checkRemoveButtonAvailable();
    TableScreen::reload();
}

void FriendsListViewController::showRows()
{
    if (FriendsListDataSource* source = friendsDataSource())
        source->rebuildSections();
    if (hasTableView())
        tableView()->reloadData();
    checkRemoveButtonAvailable();
}

void FriendsListViewController::removeFriend(QXUserPtr user)
{
    FriendsListDataSource* source = friendsDataSource();
    // A user whose removal is still waiting is ignored, so no friend's removal is sent twice while
    // it waits.
    if (!user || !source || m_removals.contains(user->id()))
        return;
    const int index = source->friendsModel()->removeObjectFromList(user);
    // A negative index means the user was not in the list, so there is nothing to remove or send.
    if (index < 0)
        return;
    m_removals.insert(user->id(), { user, index });
    showRows();
    if (!m_requestHandler)
        m_requestHandler = new QXUserRequestHandler(this, this);
    m_requestHandler->removeFriend(user->id());
}

void FriendsListViewController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler* handler, qint64 userId)
{
    Q_UNUSED(handler);
    // take removes the entry. For an id with no entry it returns an empty Removal, whose null user
    // skips the model.
    const Removal removal = m_removals.take(userId);
    FriendsListDataSource* source = friendsDataSource();
    if (removal.user && source)
        source->friendsModel()->removalAnswered(removal.user, true);
}

void FriendsListViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler* handler, const QXError& error)
{
    Q_UNUSED(error);
    // The friendship stays: so does its row.
    const Removal removal = m_removals.take(handler->userId());
    if (removal.user) {
        if (FriendsListDataSource* source = friendsDataSource())
            source->friendsModel()->removalAnswered(removal.user, false, removal.index);
        showRows();
    }
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(kRemoveFailedMessage);
}

void FriendsListViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object)) {
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
        return;
    }
    // A string item, such as the add-friends row, opens the add-friends page; any other item does
    // nothing.
    if (dynamic_cast<const TableStringItem*>(object.get()))
        AppMap::map()->openUrl(QStringLiteral("qx://user/me/friends/add"));
}
