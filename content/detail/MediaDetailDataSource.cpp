/*
 * Builds a medium's detail table from MediaDetailModel on each load. tableViewDidLoadModel()
 * resets the screen's selection, asks for the delete button and then lays out up to three
 * sections: the medium, its comments and a "更多" row. cellClassForObject() maps each kind of item
 * to its cell. Comment rows are cached in m_commentRows, keyed by the comment object, so a rebuild
 * reuses the rows of comments already shown and makes rows only for new ones.
 */
#include "content/detail/MediaDetailDataSource.h"

#include "content/detail/MediaDetailContentBodyCell.h"
#include "content/detail/MediaDetailContentBodyItem.h"
#include "content/detail/MediaDetailContentImageCell.h"
#include "content/detail/MediaDetailContentImageItem.h"
#include "content/detail/MediaDetailFooterInfoCell.h"
#include "content/detail/MediaDetailHeaderInfoCell.h"
#include "content/detail/MediaDetailModel.h"
#include "content/detail/MediaDetailScreen.h"
#include "content/rows/QXCommentTableViewCell.h"
#include "content/rows/QXCommentTableViewItem.h"
#include "content/templates/CommentTemplate.h"
#include "core/app/OwnUser.h"
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

MediaDetailDataSource::MediaDetailDataSource(qint64 mediaId, QObject* parent)
    : QXSectionDataSource(parent)
{
    setModel(new MediaDetailModel(mediaId));
}

MediaDetailDataSource::~MediaDetailDataSource() = default;

MediaDetailModel* MediaDetailDataSource::mediaModel() const
{
    return modelAs<MediaDetailModel>();
}

QString MediaDetailDataSource::commentsTitle(int count)
{
    // For example, 3 gives "评论(3)".
    return QStringLiteral("评论(%1)").arg(count);
}

bool MediaDetailDataSource::isDeletableByAccount(const QXMedia& medium)
{
    // Either the medium's creator or the owner of the wall it was written on is the signed-in
    // member.
    return isOwnUser(medium.creator()) || isOwnUser(medium.targetUser());
}

TableCellClass MediaDetailDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return TableCellClass::of<MediaDetailHeaderInfoCell>();
    if (dynamic_cast<const MediaDetailContentImageItem*>(object.get()))
        return TableCellClass::of<MediaDetailContentImageCell>();
    if (dynamic_cast<const MediaDetailContentBodyItem*>(object.get()))
        return TableCellClass::of<MediaDetailContentBodyCell>();
    if (TableObjectItem<QXMedia>::objectOf(object))
        return TableCellClass::of<MediaDetailFooterInfoCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    if (dynamic_cast<const QXCommentTableViewItem*>(object.get()))
        return TableCellClass::of<QXCommentTableViewCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void MediaDetailDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    const MediaDetailModel* model = mediaModel();
    const QXMediaPtr medium = model ? model->media() : nullptr;
    // Done before the medium check, so even a load without a medium closes the open strip. The
    // delete button is asked for again at each load.
    if (m_screen) {
        m_screen->setSelectedCommentId(0);
        if (medium && isDeletableByAccount(*medium))
            m_screen->addDeleteButton();
    }
    if (!medium) {
        // With no medium, every section goes and nothing shows.
        setSections({});
        return;
    }
    QList<TableSection> sections {
        { QString(), mediumRows(medium) },
        { commentsTitle(model->maxCommentCount()), commentRows() },
    };
    if (model->hasMore())
        sections.append({ QString(), { TableMoreButtonItem::itemWithText(kMoreText) } });
    setSections(sections);
}

QList<TableItemPtr> MediaDetailDataSource::mediumRows(const QXMediaPtr& medium) const
{
    // The creator row always comes first.
    QList<TableItemPtr> rows { TableObjectItem<QXUser>::itemWithObject(medium->creator()) };
    if (medium->hasThumbnailURL()) {
        auto image = std::make_shared<MediaDetailContentImageItem>();
        image->setImageURL(medium->thumbnail());
        // The screen given here is the one that learns the picture's height.
        image->setDelegate(m_screen);
        rows.append(image);
    }
    if (!medium->body().isEmpty()) {
        auto body = std::make_shared<MediaDetailContentBodyItem>();
        body->setBody(medium->body());
        // The text stands in a frame only when there is no picture above it.
        body->setHasBackground(!medium->hasThumbnailURL());
        body->setTargetUser(medium->targetUser());
        rows.append(body);
    }
    // The footer row closes the section.
    rows.append(TableObjectItem<QXMedia>::itemWithObject(medium));
    return rows;
}

QList<TableItemPtr> MediaDetailDataSource::commentRows()
{
    const MediaDetailModel* model = mediaModel();
    if (model->isWaitingForComments()) {
        // While the first page travels, the cache is dropped, so every row is made anew once the
        // comments come.
        m_commentRows.clear();
        return { TableActivityItem::itemWithText(kLoadingText) };
    }
    QList<TableItemPtr> rows;
    // Only comments still in the model go in here, so rows of comments that are gone are released
    // when it replaces the cache.
    QHash<const QXComment*, QXCommentTableViewItemPtr> kept;
    kept.reserve(model->comments().size());
    const CommentTemplate* rowTemplate = CommentTemplate::sharedTemplate();
    for (const QXCommentPtr& comment : model->comments()) {
        // Keyed by the comment object itself: a comment replaced by a new object with the same id
        // gets a new row.
        QXCommentTableViewItemPtr item = m_commentRows.value(comment.get());
        if (!item)
            item = rowTemplate->itemForObject(comment);
        // A comment the template makes no row for is left out.
        if (!item)
            continue;
        // Set on reused rows too, so a screen set later through setScreen() reaches every row.
        item->setDelegate(m_screen);
        kept.insert(comment.get(), item);
        rows.append(item);
    }
    m_commentRows = std::move(kept);
    return rows;
}
