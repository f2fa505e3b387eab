/*
 * Lists the signed-in member's friends, with a drag-to-refresh delegate. When one is chosen, the
 * picker replaces itself with a chat with that friend: it first pops itself off the navigation
 * stack without animation, then opens the chat's URL through the app map.
 */
#include "messaging/newchat/SelectFriendsViewController.h"

#include "core/model/QXUser.h"
#include "core/navigation/AppMap.h"
#include "messaging/newchat/SelectFriendsDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/NavigationStack.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

SelectFriendsViewController::SelectFriendsViewController(QWidget* parent)
    : TableScreen(parent)
{
    setTitle(QStringLiteral("选择好友"));
}

SelectFriendsViewController::~SelectFriendsViewController() = default;

SelectFriendsDataSource* SelectFriendsViewController::friendsDataSource() const
{
    return qobject_cast<SelectFriendsDataSource*>(dataSource());
}

void SelectFriendsViewController::createModel()
{
    setDataSource(new SelectFriendsDataSource);
}

TableViewDelegate* SelectFriendsViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void SelectFriendsViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // Rows whose object is not a QXUser open nothing.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object)) {
        // The id is copied to a local first, since only that local value and static app-map calls
        // are used once the pop below runs.
        const qint64 userId = user->id();
        // The picker goes without a trace; the chat takes its place. The picker is
        // deleted by the pop, so nothing of it is used after.
        if (NavigationStack* stack = navigationStack())
            stack->pop(false);
        AppMap::map()->openUrl(QStringLiteral("qx://message/chat/%1").arg(userId));
    }
}
