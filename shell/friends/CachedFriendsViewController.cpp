/*
 * A screen titled "选择好友" that lists the member's cached friends through a CachedFriendsDataSource
 * and a pull-to-refresh delegate. A tap on a user row pops this screen without animation, but only
 * when it is on top of the navigation stack, and then opens the chat route built from that user's
 * id.
 */
#include "shell/friends/CachedFriendsViewController.h"

#include "core/model/QXUser.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/NavigationStack.h"
#include "shell/friends/CachedFriendsDataSource.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

CachedFriendsViewController::CachedFriendsViewController(QWidget* parent)
    : TableScreen(parent)
{
    setTitle(QStringLiteral("选择好友"));
}

CachedFriendsViewController::~CachedFriendsViewController() = default;

void CachedFriendsViewController::createModel()
{
    setDataSource(new CachedFriendsDataSource());
}

TableViewDelegate* CachedFriendsViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void CachedFriendsViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // A row whose item carries no QXUser yields null and the tap is ignored.
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    if (!user)
        return;
    const QString url = QXRoutes::chat(user->id());
    // Popping deletes this screen later, not now; the map outlives it either way.
    if (NavigationStack* stack = navigationStack(); stack && stack->topScreen() == this)
        stack->pop(false);
    AppMap::map()->openUrl(url);
}
