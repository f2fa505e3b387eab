/*
 * Shows the hot media list of one type (0 or 1 in the switches below). A MediaDataSource of that
 * type supplies the rows, and a drag-refresh delegate reloads them. A selected entity row opens
 * its medium at a route chosen by type. The title also comes from the type, and type 1 gets a bar
 * button to the thumbnail grid.
 */
#include "content/hotmedia/MediaListViewController.h"

#include "content/hotmedia/MediaDataSource.h"
#include "content/rows/QXCommentCountFollower.h"
#include "content/rows/QXEntityTableViewItem.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/NavigationStack.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"

MediaListViewController::MediaListViewController(int type, QWidget* parent)
    : QXTableViewController(parent)
    , m_type(type)
{
    setTitle(titleForType(type));
    QXCommentCountFollower::follow(this);
}

MediaListViewController::~MediaListViewController() = default;

QString MediaListViewController::titleForType(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("咕来说");
    case 1:
        return QStringLiteral("咕来看");
    default:
        // Any other type gets an empty title.
        return {};
    }
}

QString MediaListViewController::routeForMedium(int type, qint64 id)
{
    switch (type) {
    case 1:
        return QStringLiteral("qx://media/photo/%1").arg(id);
    case 0:
        return QStringLiteral("qx://media/feeling/%1").arg(id);
    default:
        return QStringLiteral("qx://media/%1").arg(id);
    }
}

MediaDataSource* MediaListViewController::mediaDataSource() const
{
    return qobject_cast<MediaDataSource*>(dataSource());
}

void MediaListViewController::createModel()
{
    setDataSource(new MediaDataSource(m_type));
}

TableViewDelegate* MediaListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void MediaListViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &MediaListViewController::cancel));
    // Only type 1 has a grid to switch to.
    if (m_type == 1)
        setRightBarItem(
            new QXBarButtonItem(QXBarButtonKindThumbs, this, &MediaListViewController::toThumbs));
}

void MediaListViewController::cancel()
{
    // Without a navigation stack nothing happens.
    if (NavigationStack* stack = navigationStack())
        stack->popToRoot(true);
}

void MediaListViewController::toThumbs()
{
    AppMap::map()->openUrl(QStringLiteral("qx://square/mediathumbs"));
}

void MediaListViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    if (const auto* row = dynamic_cast<const QXEntityTableViewItem*>(object.get())) {
        if (row->object())
            AppMap::map()->openUrl(routeForMedium(m_type, row->object()->id()));
        // An entity row without an object opens nothing and does not reach the base handling;
        // other rows, such as the more button, do.
        return;
    }
    QXTableViewController::didSelectObject(object, indexPath);
}
