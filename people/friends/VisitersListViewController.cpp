/*
 * Shows one user's visitors as a table with drag-to-refresh; a user row opens that visitor's
 * profile through the app map.
 */
#include "people/friends/VisitersListViewController.h"

#include "core/app/OwnUser.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/friends/UserListDataSource.h"
#include "people/friends/VisitersListCell.h"
#include "people/friends/VisitersListModel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

namespace {

// "你没有最近访客" on the own list, "悲剧了...这个人没有最近访客" on another's.
constexpr int kVisitersListEmptyOwn = 12;
constexpr int kVisitersListEmptyOther = 13;

} // namespace

VisitersListViewController::VisitersListViewController(qint64 userId, QWidget* parent)
    : TableScreen(parent)
    , m_userId(userId)
{
    setTitle(QStringLiteral("访客"));
}

VisitersListViewController::~VisitersListViewController() = default;

void VisitersListViewController::createModel()
{
    // Whether the list belongs to the viewer picks which empty message shows when nobody has
    // visited.
    const bool own = isOwnUser(m_userId);
    // The title format gives a users section such as 访客：12 from the model's count.
    setDataSource(new UserListDataSource(new VisitersListModel(m_userId),
        TableCellClass::of<VisitersListCell>(), QStringLiteral("访客：%1"),
        own ? kVisitersListEmptyOwn : kVisitersListEmptyOther));
}

TableViewDelegate* VisitersListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void VisitersListViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // Only user rows navigate; load-more and empty rows do nothing here.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object))
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
}
