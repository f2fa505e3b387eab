/*
 * Adds a fixed transparent header to the drag-refresh table delegate. The header is built lazily
 * once and reported at kHeaderHeight for every section.
 */
#include "people/nearby/QXThumbsViewDragRefreshDelegate.h"

#include "platform/framework/table/TableView.h"

QXThumbsViewDragRefreshDelegate::QXThumbsViewDragRefreshDelegate(TableScreen* controller)
    : TableViewDragRefreshDelegate(controller)
{ }

QXThumbsViewDragRefreshDelegate::~QXThumbsViewDragRefreshDelegate() = default;

QWidget* QXThumbsViewDragRefreshDelegate::viewForHeaderInSection(TableView* tableView, int)
{
    if (!m_header) {
        // The table adopts the header and deletes it with itself.
        m_header = new QWidget();
        m_header->setAttribute(Qt::WA_TranslucentBackground);
        // Takes the table's width when the header is created; a null table gives width 0.
        m_header->resize(tableView ? tableView->width() : 0, int(kHeaderHeight));
    }
    return m_header;
}

qreal QXThumbsViewDragRefreshDelegate::heightForHeaderInSection(TableView*, int)
{
    return kHeaderHeight;
}
