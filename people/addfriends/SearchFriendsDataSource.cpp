/*
 * Turns the search model's results into table sections and passes the search text on to the model.
 * After every model load the sections are rebuilt from the whole result list, each result getting
 * the screen's delegate so its add button reaches the screen. The cell class is chosen per user
 * from that user's relation.
 */
#include "people/addfriends/SearchFriendsDataSource.h"

#include "people/addfriends/SearchFriendsModel.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "people/friends/FriendsListCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

SearchFriendsDataSource::SearchFriendsDataSource(
    QXDelegatedUserItemDelegate* delegate, QObject* parent)
    : QXSectionDataSource(parent)
    , m_delegate(delegate)
{
    setModel(new SearchFriendsModel());
}

SearchFriendsDataSource::~SearchFriendsDataSource() = default;

SearchFriendsModel* SearchFriendsDataSource::searchModel() const
{
    return modelAs<SearchFriendsModel>();
}

void SearchFriendsDataSource::search(const QString& text)
{
    // Without a model the text is dropped and nothing is searched.
    if (SearchFriendsModel* model = searchModel())
        model->search(text);
}

TableCellClass SearchFriendsDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object)) {
        // Only strangers get the row with the add button; any other relation gets the plain user
        // row.
        return user->userRelation() == QXUserRelation::Stranger
            ? TableCellClass::of<VVKFriendsListCell>()
            : TableCellClass::of<FriendsListCell>();
    }
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void SearchFriendsDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    rebuildSections();
}

void SearchFriendsDataSource::rebuildSections()
{
    const SearchFriendsModel* model = searchModel();
    if (!model)
        return;
    QList<TableSection> sections;
    TableSection results;
    for (const auto& item : model->resultArray()) {
        // The delegate is set again on every rebuild, so the items of pages that arrived later get
        // it too.
        item->setDelegate(m_delegate);
        results.items.append(TableObjectItem<QXUser>::itemWithObject(item));
    }
    // With no results and no further pages, no section is left at all and the table is empty.
    if (!results.items.isEmpty())
        sections.append(results);
    // "更多" is offered whenever the model reports more pages, even when the results section was
    // left out.
    if (!model->hasNoMore())
        sections.append(TableSection {
            QString(), { TableMoreButtonItem::itemWithText(QStringLiteral("更多")) } });
    setSections(sections);
}
