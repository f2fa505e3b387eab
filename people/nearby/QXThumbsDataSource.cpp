/*
 * Lays a NearByUserSource out as grid rows. Each row's item is the user at row × m_columns, and
 * the row after the last user row is a shared load-more item shown only while the source has more.
 * The column count is recalculated from the table width when the model loads, and it is passed to
 * each cell as the cell appears, together with the cell delegate.
 */
#include "people/nearby/QXThumbsDataSource.h"

#include "people/nearby/NearByUserSource.h"
#include "people/nearby/NearbyTexts.h"
#include "people/nearby/QXThumbsTableViewCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableView.h"
#include "shell/list/QXTableMoreButtonCell.h"

#include <cmath>

QXThumbsDataSource::QXThumbsDataSource(
    NearByUserSource* source, QXThumbsTableViewCellDelegate* delegate, QObject* parent)
    : TableDataSource(parent)
    , m_cellDelegate(delegate)
    , m_moreItem(TableMoreButtonItem::itemWithText(QStringLiteral("加载更多周边用户...")))
{
    setModel(source);
}

QXThumbsDataSource::~QXThumbsDataSource() = default;

NearByUserSource* QXThumbsDataSource::photoSource() const
{
    // The model is always ours (set once in the constructor).
    return modelAs<NearByUserSource>();
}

int QXThumbsDataSource::columnCountForWidth(int width)
{
    // Each tile takes 79 points after an 8-point margin, with 0.1 of slack: width 320 gives
    // floor(312/79 + 0.1) = floor(4.05) = 4, and width 375 gives floor(4.75) = 4; a narrow table
    // still gets one column.
    const int columns = int(std::floor((width - 8) / 79.0 + 0.1));
    return qMax(1, columns);
}

bool QXThumbsDataSource::hasMoreToLoad() const
{
    const NearByUserSource* source = photoSource();
    return source && source->hasMore();
}

int QXThumbsDataSource::userRows() const
{
    const NearByUserSource* source = photoSource();
    const int loaded = source ? source->maxPhotoIndex() + 1 : 0;
    // Rounds up: 9 users in 4 columns make (9 + 3) / 4 = 3 rows, and the last row shows one tile.
    return (loaded + m_columns - 1) / m_columns;
}

int QXThumbsDataSource::numberOfRowsInSection(int section) const
{
    if (section != 0)
        return 0;
    const int rows = userRows();
    // With no users there is no load-more row either, so an empty grid has no rows.
    if (rows == 0)
        return 0;
    return hasMoreToLoad() ? rows + 1 : rows;
}

bool QXThumbsDataSource::isEmpty() const
{
    return userRows() == 0;
}

TableItemPtr QXThumbsDataSource::objectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(0))
        return nullptr;
    // The row right after the user rows is the more row; the range check above lets this row
    // through only while hasMoreToLoad holds.
    if (indexPath.row == userRows())
        return m_moreItem;
    return photoSource()->photoAtIndex(indexPath.row * m_columns);
}

IndexPath QXThumbsDataSource::indexPathForObject(const TableItemPtr& object) const
{
    // The more item maps to its row only while that row is shown; otherwise it is not a NearByUser
    // and gets an empty path below.
    if (object && object == m_moreItem && hasMoreToLoad())
        return { .section = 0, .row = userRows() };
    const auto* user = dynamic_cast<const NearByUser*>(object.get());
    // Users from another source, or with a negative index, have no row here.
    if (!user || user->photoSource() != photoSource() || user->index() < 0)
        return {};
    // Every user maps to its row, whose item is the first user: index 6 with 4 columns is row 1.
    const int row = user->index() / m_columns;
    return row < userRows() ? IndexPath { .section = 0, .row = row } : IndexPath();
}

TableCellClass QXThumbsDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const NearByUser*>(object.get()))
        return TableCellClass::of<QXThumbsTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return TableDataSource::cellClassForObject(tableView, object);
}

void QXThumbsDataSource::cellWillAppear(TableView*, TableCell* cell, const IndexPath&)
{
    if (auto* row = qobject_cast<QXThumbsTableViewCell*>(cell)) {
        row->setDelegate(m_cellDelegate);
        row->setColumnCount(m_columns);
    }
}

void QXThumbsDataSource::tableViewDidLoadModel(TableView* tableView)
{
    // A table not yet laid out (width 0) keeps the previous column count.
    if (tableView && tableView->width() > 0)
        m_columns = columnCountForWidth(tableView->width());
}

QString QXThumbsDataSource::titleForEmpty() const
{
    return NearbyTexts::emptyTitle();
}

QString QXThumbsDataSource::subtitleForEmpty() const
{
    return NearbyTexts::emptySubtitle();
}

QString QXThumbsDataSource::titleForError(const ModelError& error) const
{
    return NearbyTexts::errorTitle(error, TableDataSource::titleForError(error));
}

QString QXThumbsDataSource::subtitleForError(const ModelError& error) const
{
    return NearbyTexts::errorSubtitle(error, TableDataSource::subtitleForError(error));
}
