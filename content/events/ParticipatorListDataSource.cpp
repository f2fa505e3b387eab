/*
 * Builds the participants table from a ParticipatorListModel that it creates for one event. Each
 * loaded user becomes an object row drawn with ParticipatorListCell. A "更多" button row drawn with
 * QXTableMoreButtonCell follows while the model has more. Any other item goes to the base class
 * for its cell.
 */
#include "content/events/ParticipatorListDataSource.h"

#include "content/events/ParticipatorListCell.h"
#include "content/events/ParticipatorListModel.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

ParticipatorListDataSource::ParticipatorListDataSource(qint64 activityId, QObject* parent)
    : QXSectionDataSource(parent)
{
    // The model is parented to this data source, so it lives exactly as long as the data source.
    setModel(new ParticipatorListModel(activityId, this));
}

ParticipatorListDataSource::~ParticipatorListDataSource() = default;

ParticipatorListModel* ParticipatorListDataSource::participatorModel() const
{
    return modelAs<ParticipatorListModel>();
}

TableCellClass ParticipatorListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Items that wrap a user take the participant cell.
    if (TableObjectItem<QXUser>::objectOf(object))
        return TableCellClass::of<ParticipatorListCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void ParticipatorListDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    const ParticipatorListModel* model = participatorModel();
    QList<TableSection> sections;
    // When nobody is loaded, no user section is added at all, so the list shows no empty-state
    // row.
    if (model && !model->userList().isEmpty()) {
        TableSection users;
        for (const QXUserPtr& user : model->userList())
            users.items.append(TableObjectItem<QXUser>::itemWithObject(user));
        sections.append(users);
    }
    // The more row sits in a separate untitled section after the users, and it can appear even
    // when no users are loaded.
    if (model && model->hasMore())
        sections.append(TableSection {
            QString(), { TableMoreButtonItem::itemWithText(QStringLiteral("更多")) } });
    setSections(sections);
}
