/*
 * Builds the rows of a hot media list from a MediaModel of the given type. The model is made in
 * the constructor. After each load the rows are rebuilt from its media through the shared media
 * template, and each row's cell class is chosen by the kind of row.
 */
#include "content/hotmedia/MediaDataSource.h"

#include "content/hotmedia/MediaModel.h"
#include "content/rows/QXEntityTableViewCell.h"
#include "content/templates/MediaTemplate.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

MediaDataSource::MediaDataSource(int type, QObject* parent)
    : QXListDataSource(parent)
{
    setModel(new MediaModel(type));
}

MediaDataSource::~MediaDataSource() = default;

MediaModel* MediaDataSource::mediaModel() const
{
    return modelAs<MediaModel>();
}

QXEntityTableViewItemPtr MediaDataSource::itemForMedium(const QXMediaPtr& medium)
{
    return MediaTemplate::sharedTemplate()->itemForObject(medium);
}

TableCellClass MediaDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXEntityTableViewItem*>(object.get()))
        return TableCellClass::of<QXEntityTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXListDataSource::cellClassForObject(tableView, object);
}

void MediaDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    QList<TableItemPtr> rows;
    const MediaModel* model = mediaModel();
    if (model) {
        for (const QXMediaPtr& medium : model->items()) {
            // A medium the template gives no row for is left out, so there may be fewer rows than
            // media.
            if (QXEntityTableViewItemPtr item = itemForMedium(medium))
                rows.append(item);
        }
        if (!model->hasNoMore())
            rows.append(TableMoreButtonItem::itemWithText(QStringLiteral("更多")));
    }
    // With no model the rows stay empty, and the table is cleared.
    setItems(rows);
}
