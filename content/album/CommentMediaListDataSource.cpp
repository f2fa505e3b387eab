/*
 * Turns the model's loaded comments into table sections. `tableViewDidLoadModel` rebuilds every
 * section from the model's items, and `cellClassForObject` then maps each item to the cell that
 * draws it. Subclasses supply the model, the row template and the empty-list types.
 */
#include "content/album/CommentMediaListDataSource.h"

#include "content/album/QXCommentMediaTableViewCell.h"
#include "content/album/QXDaySections.h"
#include "core/app/OwnUser.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableTexts.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

CommentMediaListDataSource::CommentMediaListDataSource(qint64 userId, CommentMediaListModel* model,
    const CommentMediaTemplate* rowTemplate, int emptyOwn, int emptyOther, QObject* parent)
    : QXSectionDataSource(parent)
    , m_userId(userId)
    , m_model(model)
    , m_template(rowTemplate)
    , m_emptyOwn(emptyOwn)
    , m_emptyOther(emptyOther)
{
    // The base data source must hold the model so its loads trigger `tableViewDidLoadModel`.
    setModel(model);
}

CommentMediaListDataSource::~CommentMediaListDataSource() = default;

bool CommentMediaListDataSource::isOwner() const
{
    return isOwnUser(m_userId);
}

TableCellClass CommentMediaListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // The first matching item type wins; any unknown item falls through to the base class.
    if (dynamic_cast<const QXCommentMediaTableViewItem*>(object.get()))
        return TableCellClass::of<QXCommentMediaTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    if (dynamic_cast<const QXEmptyListItem*>(object.get()))
        return TableCellClass::of<QXEmptyListCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void CommentMediaListDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableSection> sections;
    const QList<QXCommentMediaPtr>& entries = m_model->items();
    // The empty list is one section with one row: `m_emptyOwn` on the member's own list,
    // `m_emptyOther` otherwise.
    if (entries.isEmpty()) {
        sections.append({ QString(),
            { QXEmptyListItem::itemWithType(isOwner() ? m_emptyOwn : m_emptyOther) } });
    } else {
        // Rows are grouped by day. An entry with no comment gets an invalid date and is grouped
        // under that key.
        sections = QXDaySections::group(
            entries.size(),
            [&entries](qsizetype i) {
                const QXCommentPtr& comment = entries.at(i)->commentItem();
                return comment ? comment->createTime() : QDateTime();
            },
            [this, &entries](qsizetype i) { return m_template->itemForObject(entries.at(i)); });
    }
    // The more row is added even after the empty-list row, whenever the model says the server has
    // more.
    if (!m_model->hasNoMore())
        sections.append({ QString(), { TableMoreButtonItem::itemWithText(TableTexts::more()) } });
    // Replaces all sections at once, so every load rebuilds the whole table.
    setSections(sections);
}
