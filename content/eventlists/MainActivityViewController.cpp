#include "content/eventlists/MainActivityViewController.h"

#include "content/eventlists/MainActivityDataSource.h"
#include "content/eventlists/QXMainActivity.h"
#include "content/eventlists/QXOrganiseActivity.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

MainActivityViewController::MainActivityViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(kTitle);
}

MainActivityViewController::~MainActivityViewController() = default;

void MainActivityViewController::createModel()
{
    setDataSource(new MainActivityDataSource);
}

TableViewDelegate* MainActivityViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void MainActivityViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    // Summaries are checked first; the string row starts organising over this screen, and any
    // other item is ignored.
    if (const QXMainActivityPtr summary = TableObjectItem<QXMainActivity>::objectOf(object)) {
        AppMap::map()->openUrl(QXActivityListTypes::listRoute(summary->activityType()));
        return;
    }
    if (dynamic_cast<const TableStringItem*>(object.get()))
        organiseActivity(this);
}
