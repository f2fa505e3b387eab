/*
 * Turns an event detail model into table sections and picks a cell class for each row kind.
 * tableViewDidLoadModel rebuilds everything from the model each time. commentRows reuses each
 * comment's row item, keyed by the comment object's address, and drops the items of comments no
 * longer present. The screen, when set, becomes each comment row's delegate and hears about each
 * completed rebuild.
 */
#include "content/eventdetail/ActivityDetailDataSource.h"

#include "content/eventdetail/ActivityDetailCell.h"
#include "content/eventdetail/ActivityDetailModel.h"
#include "content/eventdetail/ActivityDetailScreen.h"
#include "content/rows/QXCommentTableViewCell.h"
#include "content/templates/CommentTemplate.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

ActivityDetailDataSource::ActivityDetailDataSource(qint64 activityId, QObject* parent)
    : QXSectionDataSource(parent)
{
    setModel(new ActivityDetailModel(activityId));
}

ActivityDetailDataSource::~ActivityDetailDataSource() = default;

ActivityDetailModel* ActivityDetailDataSource::activityModel() const
{
    return modelAs<ActivityDetailModel>();
}

QString ActivityDetailDataSource::commentsTitle(int count)
{
    return QStringLiteral("评论(%1)").arg(count);
}

TableCellClass ActivityDetailDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Checked in order: the event, a comment row, the more button, then whatever the base class
    // maps.
    if (TableObjectItem<QXActivity>::objectOf(object))
        return TableCellClass::of<ActivityDetailCell>();
    if (dynamic_cast<const QXCommentTableViewItem*>(object.get()))
        return TableCellClass::of<QXCommentTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void ActivityDetailDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    // The rows are new: no comment strip stays open.
    if (m_screen)
        m_screen->setSelectedCommentId(0);
    const ActivityDetailModel* model = activityModel();
    // A missing or unloaded model empties the sections and the row cache, and the screen is not
    // told that a load finished.
    if (!model || !model->isActivityLoaded()) {
        m_commentRows.clear();
        setSections({});
        return;
    }
    const QXActivityPtr activity = model->activity();
    QList<TableSection> sections { { QString(),
        { TableObjectItem<QXActivity>::itemWithObject(activity) } } };
    // Built even when the section is left out, so an event without comments also clears the cached
    // rows.
    const QList<TableItemPtr> comments = commentRows();
    if (!activity->comments().isEmpty())
        sections.append({ commentsTitle(model->maxCommentCount()), comments });
    if (model->hasMore())
        sections.append({ QString(), { TableMoreButtonItem::itemWithText(kMoreText) } });
    setSections(sections);
    // Told only after setSections, so the screen sees the new rows.
    if (m_screen)
        m_screen->didFinishLoadData(activity);
}

QList<TableItemPtr> ActivityDetailDataSource::commentRows()
{
    QList<TableItemPtr> rows;
    QHash<const QXComment*, QXCommentTableViewItemPtr> kept;
    const CommentTemplate* rowTemplate = CommentTemplate::sharedTemplate();
    for (const QXCommentPtr& comment : activityModel()->activity()->comments()) {
        QXCommentTableViewItemPtr item = m_commentRows.value(comment.get());
        if (!item)
            item = rowTemplate->itemForObject(comment);
        // A comment the template cannot turn into an item is skipped and not cached, so the next
        // rebuild asks the template again.
        if (!item)
            continue;
        // The delegate is set on every rebuild, so a reused item follows the current screen, even
        // a null one.
        item->setDelegate(m_screen);
        kept.insert(comment.get(), item);
        rows.append(item);
    }
    m_commentRows = std::move(kept);
    return rows;
}
