#pragma once

#include "content/rows/QXStyledRowItem.h"
#include "core/model/QXEntity.h"

class QXEntityTableViewItem;
using QXEntityTableViewItemPtr = std::shared_ptr<QXEntityTableViewItem>;

// One photo, feeling, event or hot medium of a list, drawn by QXEntityTableViewCell (event lists
// draw it with a cell of their own).
class QXEntityTableViewItem final : public QXStyledRowItem<QXEntity>
{
public:
    using QXStyledRowItem::QXStyledRowItem;

    [[nodiscard]] static QXEntityTableViewItemPtr itemWithObject(
        const QXEntityPtr& object, const StyledTextPtr& text, const QString& url)
    {
        return std::make_shared<QXEntityTableViewItem>(object, text, url);
    }
    /// A row without a link.
    [[nodiscard]] static QXEntityTableViewItemPtr itemWithObject(
        const QXEntityPtr& object, const StyledTextPtr& text)
    {
        return itemWithObject(object, text, QString());
    }
};
