/*
 * Builds the commented-media tab. `createModel` installs the data source its subclass makes, and
 * `createDelegate` sets up a date drag-refresh delegate. Each appearance also clears the parent
 * switch screen's right bar item.
 */
#include "content/album/CommentMediaListViewController.h"

#include "shell/list/QXDateTableViewDragRefreshDelegate.h"
#include "shell/tabs/QXTabBarController.h"

CommentMediaListViewController::CommentMediaListViewController(qint64 userId, QWidget* parent)
    : QXTableViewController(parent)
    , m_userId(userId)
{
    setTitle(QStringLiteral("评论过的"));
}

CommentMediaListViewController::~CommentMediaListViewController() = default;

CommentMediaListDataSource* CommentMediaListViewController::commentDataSource() const
{
    return qobject_cast<CommentMediaListDataSource*>(dataSource());
}

void CommentMediaListViewController::createModel()
{
    // The data source comes from the subclass, so the photo and feeling tabs share all other
    // behaviour.
    setDataSource(makeDataSource());
}

TableViewDelegate* CommentMediaListViewController::createDelegate()
{
    return new QXDateTableViewDragRefreshDelegate(this);
}

void CommentMediaListViewController::viewWillAppear(bool animated)
{
    // The base appearance runs first; the bar item is cleared afterwards.
    QXTableViewController::viewWillAppear(animated);
    // The published tab's edit button does not belong here.
    if (QXTabBarController* parent = QXTabBarController::switchScreenOf(this))
        parent->setRightBarItem(nullptr);
}
