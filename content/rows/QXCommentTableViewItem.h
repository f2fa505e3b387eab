#pragma once

#include "content/rows/QXCommentTableViewItemDelegate.h"
#include "content/rows/QXStyledRowItem.h"
#include "core/model/QXComment.h"

class QXCommentTableViewItem;
using QXCommentTableViewItemPtr = std::shared_ptr<QXCommentTableViewItem>;

// One comment under a medium or an event, drawn by QXCommentTableViewCell. Comment rows
// have no link; their strip acts through `delegate`, the screen showing the comments,
// which the data source sets and which outlives its rows.
class QXCommentTableViewItem final : public QXStyledRowItem<QXComment>
{
public:
    using QXStyledRowItem::QXStyledRowItem;

    [[nodiscard]] static QXCommentTableViewItemPtr itemWithObject(
        const QXCommentPtr& object, const StyledTextPtr& text, const QString& url)
    {
        return std::make_shared<QXCommentTableViewItem>(object, text, url);
    }
    [[nodiscard]] static QXCommentTableViewItemPtr itemWithObject(
        const QXCommentPtr& object, const StyledTextPtr& text)
    {
        return itemWithObject(object, text, QString());
    }

    [[nodiscard]] QXCommentTableViewItemDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXCommentTableViewItemDelegate* delegate) { m_delegate = delegate; }

private:
    QXCommentTableViewItemDelegate* m_delegate = nullptr;
};
