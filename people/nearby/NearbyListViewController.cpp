/*
 * A table screen for one nearby type: the title comes from the type, createModel makes a
 * NearbyListDataSource for that type, and a drag-refresh delegate handles pulling. A selected user
 * row opens that user's profile.
 */
#include "people/nearby/NearbyListViewController.h"

#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/nearby/NearByUser.h"
#include "people/nearby/NearbyListDataSource.h"
#include "people/nearby/NearbyUsersModel.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

NearbyListViewController::NearbyListViewController(int type, QWidget* parent)
    : QXTableViewController(parent)
    , m_type(type)
{
    setTitle(NearbyUsersModel::titleForType(type));
}

NearbyListViewController::~NearbyListViewController() = default;

void NearbyListViewController::createModel()
{
    setDataSource(new NearbyListDataSource(m_type));
}

TableViewDelegate* NearbyListViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void NearbyListViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    const auto* nearby = dynamic_cast<const NearByUser*>(object.get());
    // Users without a positive id open nothing; the more row is not a NearByUser, so it is ignored
    // here.
    if (nearby && nearby->user()->id() > 0)
        AppMap::map()->openUrl(QXRoutes::user(nearby->user()->id()));
}
