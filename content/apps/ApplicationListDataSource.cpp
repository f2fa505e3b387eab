/*
 * Turns the application model's list into a flat list of rows, each holding a copy of one
 * application's record as a QJsonObject item. A more row is added while the model reports more.
 */
#include "content/apps/ApplicationListDataSource.h"

#include "content/apps/ApplicationCell.h"
#include "content/apps/ApplicationListModel.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableTexts.h"
#include "shell/list/QXTableMoreButtonCell.h"

ApplicationListDataSource::ApplicationListDataSource(QObject* parent)
    : QXListDataSource(parent)
    , m_model(new ApplicationListModel(this))
{
    setModel(m_model);
}

ApplicationListDataSource::~ApplicationListDataSource() = default;

TableCellClass ApplicationListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Any item holding a QJsonObject record gets an ApplicationCell, which matches the rows that
    // tableViewDidLoadModel builds.
    if (TableObjectItem<QJsonObject>::objectOf(object))
        return TableCellClass::of<ApplicationCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXListDataSource::cellClassForObject(tableView, object);
}

void ApplicationListDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableItemPtr> rows;
    for (const QXApplicationPtr& application : m_model->applicationList())
        rows.append(TableObjectItem<QJsonObject>::itemWithObject(
            std::make_shared<QJsonObject>(application->record())));
    if (m_model->hasMore())
        rows.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
    // setItems replaces the earlier rows whole, so each load rebuilds from the model's full list.
    setItems(rows);
}
