/*
 * Turns a PagedUserListModel's users into table sections and picks the cell class for each kind of
 * item. The sections are rebuilt from scratch each time the table loads the model or
 * rebuildSections is called. The order is: the subclass's leading sections, then either the titled
 * user section or an empty row, then a load-more section while the model has more.
 */
#include "people/friends/UserListDataSource.h"

#include "core/model/QXUser.h"
#include "people/friends/PagedUserListModel.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXFunctionTableViewCell.h"
#include "shell/list/QXTableMoreButtonCell.h"

UserListDataSource::UserListDataSource(PagedUserListModel* model, TableCellClass userCell,
    QString titleFormat, int emptyType, QObject* parent)
    : QXSectionDataSource(parent)
    , m_userCell(std::move(userCell))
    , m_titleFormat(std::move(titleFormat))
    , m_emptyType(emptyType)
{
    setModel(model);
}

UserListDataSource::~UserListDataSource() = default;

PagedUserListModel* UserListDataSource::userModel() const
{
    return modelAs<PagedUserListModel>();
}

TableCellClass UserListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // User items are checked first, so they get the caller's cell class; other kinds fall through
    // to the shell's cells and finally to the base.
    if (TableObjectItem<QXUser>::objectOf(object))
        return m_userCell;
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    if (dynamic_cast<const TableStringItem*>(object.get()))
        return TableCellClass::of<QXFunctionTableViewCell>();
    if (dynamic_cast<const QXEmptyListItem*>(object.get()))
        return TableCellClass::of<QXEmptyListCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void UserListDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    rebuildSections();
}

void UserListDataSource::rebuildSections()
{
    const PagedUserListModel* model = userModel();
    QList<TableSection> sections = leadingSections();
    if (model && !model->users().isEmpty()) {
        TableSection users {
            m_titleFormat.isEmpty() ? QString() : m_titleFormat.arg(model->maxUserCount()), {}
        };
        for (const QXUserPtr& user : model->users())
            users.items.append(TableObjectItem<QXUser>::itemWithObject(user));
        sections.append(users);
    } else if (m_emptyType != kNoEmptyRow) {
        sections.append(TableSection { QString(), { QXEmptyListItem::itemWithType(m_emptyType) } });
    }
    // The load-more section is added even under the empty row, as long as the model reports more.
    if (model && model->hasMore())
        sections.append(TableSection {
            QString(), { TableMoreButtonItem::itemWithText(QStringLiteral("更多")) } });
    setSections(sections);
}
