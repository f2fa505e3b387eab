#pragma once

#include "content/album/QXCommentMedia.h"
#include "content/rows/QXStyledRowItem.h"

class QXCommentMediaTableViewItem;
using QXCommentMediaTableViewItemPtr = std::shared_ptr<QXCommentMediaTableViewItem>;

// One comment of a user's commented list with its medium, drawn by
// QXCommentMediaTableViewCell; its URL opens the medium.
class QXCommentMediaTableViewItem final : public QXStyledRowItem<QXCommentMedia>
{
public:
    using QXStyledRowItem::QXStyledRowItem;

    [[nodiscard]] static QXCommentMediaTableViewItemPtr itemWithObject(
        const QXCommentMediaPtr& object, const StyledTextPtr& text, const QString& url)
    {
        return std::make_shared<QXCommentMediaTableViewItem>(object, text, url);
    }
    /// A row without a link.
    [[nodiscard]] static QXCommentMediaTableViewItemPtr itemWithObject(
        const QXCommentMediaPtr& object, const StyledTextPtr& text)
    {
        return itemWithObject(object, text, QString());
    }
};
