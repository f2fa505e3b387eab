/*
 * Turns the square model's flat tile list into table rows. Once the model has loaded, the tiles
 * are cut into rows of kTilesPerRow, and each row becomes a QXSquareRowItem. Those rows are drawn
 * by the square cell, and any other item gets the base data source's choice.
 */
#include "content/square/QXSquareDataSource.h"

#include "content/square/QXSquareCell.h"
#include "content/square/QXSquareModel.h"
#include "content/square/QXSquareRowItem.h"

QXSquareDataSource::QXSquareDataSource(QObject* parent)
    : QXSectionDataSource(parent)
{
    setModel(new QXSquareModel());
}

QXSquareDataSource::~QXSquareDataSource() = default;

QXSquareModel* QXSquareDataSource::squareModel() const
{
    return modelAs<QXSquareModel>();
}

TableCellClass QXSquareDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXSquareRowItem*>(object.get()))
        return TableCellClass::of<QXSquareCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void QXSquareDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    const QList<QXSquarePtr> tiles
        = squareModel() ? squareModel()->squareItemArray() : QList<QXSquarePtr>();
    TableSection section;
    // mid(i, kTilesPerRow) stops at the end of the list, so 5 tiles give the rows [0,1], [2,3] and
    // [4].
    for (qsizetype i = 0; i < tiles.size(); i += kTilesPerRow)
        section.items.append(std::make_shared<QXSquareRowItem>(tiles.mid(i, kTilesPerRow)));
    // Without tiles the table gets no section at all, rather than one empty section.
    setSections(section.items.isEmpty() ? QList<TableSection>() : QList<TableSection> { section });
}
