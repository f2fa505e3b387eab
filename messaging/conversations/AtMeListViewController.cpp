/*
 * The @me list screen, with drag-to-refresh. While it is on screen it listens for the @me
 * broadcast. A broadcast, or an unread @me count found on appearing, runs update, which clears the
 * count, cancels a load still in flight and reloads.
 */
#include "messaging/conversations/AtMeListViewController.h"

#include "content/rows/QXCommentCountFollower.h"
#include "core/app/QXBroadcasts.h"
#include "messaging/conversations/AtMeListDataSource.h"
#include "messaging/conversations/MessageCounts.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

AtMeListViewController::AtMeListViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QStringLiteral("@me"));
    QXCommentCountFollower::follow(this);
}

AtMeListViewController::~AtMeListViewController() = default;

AtMeListDataSource* AtMeListViewController::atMeDataSource() const
{
    return qobject_cast<AtMeListDataSource*>(dataSource());
}

void AtMeListViewController::createModel()
{
    setDataSource(new AtMeListDataSource);
}

TableViewDelegate* AtMeListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void AtMeListViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    // Removing first keeps a second appearance from observing twice, so one broadcast reloads only
    // once.
    QXBroadcasts::kAtMeChange.remove(this);
    QXBroadcasts::kAtMeChange.observeAny(this, [this] { update(); });
}

void AtMeListViewController::viewDidAppear(bool animated)
{
    QXTableViewController::viewDidAppear(animated);
    if (MessageCounts::atMeCount() > 0)
        update();
}

void AtMeListViewController::viewWillDisappear(bool animated)
{
    QXTableViewController::viewWillDisappear(animated);
    // While the screen is away no broadcast reloads it; viewDidAppear catches up through the
    // unread count.
    QXBroadcasts::kAtMeChange.remove(this);
}

void AtMeListViewController::update()
{
    MessageCounts::cleanAtMeCount();
    // The new notice must show: a page still travelling would swallow the reload.
    if (RequestModel* list = model(); list && list->isLoading())
        list->cancel();
    reload();
}
