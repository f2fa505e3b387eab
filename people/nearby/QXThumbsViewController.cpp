/*
 * Shows the nearby users of one type as a table of thumbnail rows. createModel builds a
 * NearByUserSource and wraps it in a QXThumbsDataSource, while the drag-refresh delegate handles
 * pulling and the header gap. A touched photo is routed through AppMap to that user's profile.
 * Appearing and disappearing resume and suspend loading in the visible rows, and an empty result
 * gets a reload action on its empty view.
 */
#include "people/nearby/QXThumbsViewController.h"

#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/nearby/NearByUserSource.h"
#include "people/nearby/QXThumbsDataSource.h"
#include "people/nearby/QXThumbsViewDragRefreshDelegate.h"
#include "platform/framework/table/TableErrorView.h"

QXThumbsViewController::QXThumbsViewController(int type, QWidget* parent)
    : QXTableViewController(parent)
    , m_type(type)
{
    // The switch screens read their tab labels from here, at any time.
    setTitle(NearbyUsersModel::titleForType(type));
}

QXThumbsViewController::~QXThumbsViewController() = default;

NearByUserSource* QXThumbsViewController::photoSource() const
{
    return m_photoSource;
}

void QXThumbsViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    TableView* table = tableView();
    table->setRowHeight(QXThumbsTableViewCell::kRowHeight);
    table->setSeparatorColor(QColor());
}

void QXThumbsViewController::createModel()
{
    // The controller holds only a QPointer to the source, so photoSource() is null before
    // createModel runs and becomes null if the source is destroyed.
    m_photoSource = new NearByUserSource(m_type);
    setDataSource(new QXThumbsDataSource(m_photoSource, this));
}

TableViewDelegate* QXThumbsViewController::createDelegate()
{
    return new QXThumbsViewDragRefreshDelegate(this);
}

void QXThumbsViewController::didShowModel(bool firstTime)
{
    QXTableViewController::didShowModel(firstTime);
    // An empty grid offers to look again.
    if (viewState() == ViewState::Empty && emptyView())
        emptyView()->setReloadAction([this] { reload(); });
}

void QXThumbsViewController::thumbsTableViewCellDidSelectPhoto(
    QXThumbsTableViewCell*, const NearByUserPtr& photo)
{
    // A null photo or a user id of 0 or less opens nothing.
    if (photo && photo->user()->id() > 0)
        AppMap::map()->openUrl(QXRoutes::user(photo->user()->id()));
}

void QXThumbsViewController::viewDidAppear(bool animated)
{
    QXTableViewController::viewDidAppear(animated);
    suspendThumbs(false);
}

void QXThumbsViewController::viewDidDisappear(bool animated)
{
    QXTableViewController::viewDidDisappear(animated);
    suspendThumbs(true);
}

void QXThumbsViewController::suspendThumbs(bool suspended)
{
    // Returns early when there is no source, no users or no table yet, for example when the view
    // disappears before it loaded.
    if (!m_photoSource || m_photoSource->users().isEmpty() || !hasTableView())
        return;
    for (TableCell* cell : tableView()->visibleCells()) {
        // Only QXThumbsTableViewCell rows load thumbnails; other cells are skipped.
        if (auto* row = qobject_cast<QXThumbsTableViewCell*>(cell))
            row->suspendLoading(suspended);
    }
}
