/*
 * Adapts a comment-and-medium item to the time line row. The base class draws the row from the
 * Content that readContent fills in. The row's height comes from the item's styled text.
 */
#include "content/album/QXCommentMediaTableViewCell.h"

QXCommentMediaTableViewCell::QXCommentMediaTableViewCell(CellStyle style, QWidget* parent)
    : QXTimelineRowCell(
        { QStringLiteral("notifyTableViewCell:"), QStringLiteral("notifySeparatorLine"),
            QStringLiteral("notifySeparatorBall"), QStringLiteral("notifyBottom") },
        style, parent)
{ }

QXCommentMediaTableViewCell::~QXCommentMediaTableViewCell() = default;

qreal QXCommentMediaTableViewCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXCommentMediaTableViewItem*>(object.get());
    // An empty item, or an item of another kind, is measured as having no text.
    return heightForText(tableView, item ? item->text() : nullptr);
}

QXCommentMediaTableViewItemPtr QXCommentMediaTableViewCell::item() const
{
    return std::dynamic_pointer_cast<QXCommentMediaTableViewItem>(object());
}

bool QXCommentMediaTableViewCell::readContent(const TableItemPtr& object, Content& content) const
{
    const auto* item = dynamic_cast<const QXCommentMediaTableViewItem*>(object.get());
    const QXCommentMediaPtr pair = item ? item->object() : nullptr;
    const QXCommentPtr comment = pair ? pair->commentItem() : nullptr;
    // Without a comment there is nothing to show; returning false leaves the base class no content
    // for this row.
    if (!comment)
        return false;
    // No city and no count: the bottom line is the comment's time and client alone.
    content.id = comment->id();
    content.person = comment->creator();
    // The text is the item's own, built by the template, not the comment's body. The item is
    // non-null here, since the comment was reached through it.
    content.text = item->text();
    content.time = comment->createTime();
    content.source = comment->source();
    return true;
}
