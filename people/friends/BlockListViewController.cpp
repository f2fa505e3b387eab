/*
 * Shows the blocked users through a UserListDataSource and lifts one block at a time. dismissBlock
 * records the user in m_selectedObject, shows a loading view, tells the model the removal was sent
 * and asks the request handler to lift the block. Both callbacks clear m_selectedObject, report
 * the answer to the model and dismiss the loading view. On success they also rebuild the sections
 * and reload the table. Tapping a row opens that user's page.
 */
#include "people/friends/BlockListViewController.h"

#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/friends/BlockListCell.h"
#include "people/friends/BlockListModel.h"
#include "people/friends/UserListDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

#include <utility>

namespace {

// "还没有人在你的黑名单里".
constexpr int kEmptyType = 17;

} // namespace

BlockListViewController::BlockListViewController(QWidget* parent)
    : TableScreen(parent)
{
    setTitle(QStringLiteral("黑名单"));
}

BlockListViewController::~BlockListViewController() = default;

void BlockListViewController::createModel()
{
    // Rows are BlockListCell, whose button calls back into dismissBlock.
    setDataSource(new UserListDataSource(new BlockListModel(), TableCellClass::of<BlockListCell>(),
        QStringLiteral("黑名单：%1"), kEmptyType));
}

TableViewDelegate* BlockListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void BlockListViewController::dismissBlock(const QXUserPtr& user)
{
    // One at a time: the loading indicator covers the list meanwhile.
    if (!user || m_selectedObject)
        return;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kWorkingMessage, this);
    m_selectedObject = user;
    // The model learns of the removal before the request goes out and of its answer later through
    // removalAnswered.
    if (auto* source = qobject_cast<UserListDataSource*>(dataSource()))
        source->userModel()->removalSent(user);
    // The handler is made on first use and reused for later removals.
    if (!m_userRelationDelegate)
        m_userRelationDelegate = new QXUserRequestHandler(this, this);
    m_userRelationDelegate->dismissBlockUser(user->id());
}

void BlockListViewController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler* handler, qint64 userId)
{
    Q_UNUSED(handler);
    Q_UNUSED(userId);
    // std::exchange clears the pending user at once, so the next dismissBlock is accepted even if
    // the rest of this method finds no data source.
    const QXUserPtr user = std::exchange(m_selectedObject, nullptr);
    auto* source = qobject_cast<UserListDataSource*>(dataSource());
    if (user && source) {
        source->userModel()->removalAnswered(user, true);
        // After a successful removal the sections are rebuilt from the model before the table
        // reloads.
        source->rebuildSections();
        if (hasTableView())
            tableView()->reloadData();
    }
    // The loading view is dismissed whether or not a data source was found.
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
}

void BlockListViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler* handler, const QXError& error)
{
    Q_UNUSED(handler);
    Q_UNUSED(error);
    const QXUserPtr user = std::exchange(m_selectedObject, nullptr);
    if (auto* source = qobject_cast<UserListDataSource*>(dataSource()); user && source)
        source->userModel()->removalAnswered(user, false);
    // The row stays in place; the loading view gives way to an alert with this title and message.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}

void BlockListViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // objectOf yields null for items that hold no user, so such rows do nothing.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object))
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
}
