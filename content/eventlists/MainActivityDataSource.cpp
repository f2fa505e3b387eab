/*
 * Turns the model's summaries into table sections and picks a cell class for each row. The
 * constructor creates the model and hands it to the base. After each load, tableViewDidLoadModel
 * rebuilds every section from mainActivities, and cellClassForObject maps summary items to
 * MainActivityCell and string items to the function cell.
 */
#include "content/eventlists/MainActivityDataSource.h"

#include "content/eventlists/MainActivityCell.h"
#include "content/eventlists/MainActivityModel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXFunctionTableViewCell.h"

MainActivityDataSource::MainActivityDataSource(QObject* parent)
    : QXSectionDataSource(parent)
    , m_model(new MainActivityModel(this))
{
    setModel(m_model);
}

MainActivityDataSource::~MainActivityDataSource() = default;

TableCellClass MainActivityDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Summary items are tested first; anything that is neither a summary nor a string falls to the
    // base.
    if (TableObjectItem<QXMainActivity>::objectOf(object))
        return TableCellClass::of<MainActivityCell>();
    if (dynamic_cast<const TableStringItem*>(object.get()))
        return TableCellClass::of<QXFunctionTableViewCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void MainActivityDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableSection> sections {
        TableSection { QString(), { TableStringItem::itemWithString(kOrganiseRow) } },
    };
    // Before the first reply the list is empty, so only the organise row shows and no empty second
    // section is added.
    if (!m_model->mainActivities().isEmpty()) {
        TableSection summaries;
        for (const QXMainActivityPtr& summary : m_model->mainActivities())
            summaries.items.append(TableObjectItem<QXMainActivity>::itemWithObject(summary));
        sections.append(summaries);
    }
    setSections(sections);
}
