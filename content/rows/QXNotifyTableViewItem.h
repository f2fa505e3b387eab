#pragma once

#include "content/rows/QXStyledRowItem.h"
#include "core/model/QXNotify.h"

class QXNotifyTableViewItem;
using QXNotifyTableViewItemPtr = std::shared_ptr<QXNotifyTableViewItem>;

// One notice of the feed or the @me list, drawn by QXNotifyTableViewCell.
class QXNotifyTableViewItem final : public QXStyledRowItem<QXNotify>
{
public:
    using QXStyledRowItem::QXStyledRowItem;

    [[nodiscard]] static QXNotifyTableViewItemPtr itemWithObject(
        const QXNotifyPtr& object, const StyledTextPtr& text, const QString& url)
    {
        return std::make_shared<QXNotifyTableViewItem>(object, text, url);
    }
    /// A row without a link.
    [[nodiscard]] static QXNotifyTableViewItemPtr itemWithObject(
        const QXNotifyPtr& object, const StyledTextPtr& text)
    {
        return itemWithObject(object, text, QString());
    }
};
