/*
 * Fits notices of the feed and the @me list onto the shared time-line row. The row height comes
 * from the item's styled text. readContent fills Content from the notice's sender, time, client
 * and city, and from the comment count of the entity the notice is about.
 */
#include "content/rows/QXNotifyTableViewCell.h"

#include "core/model/QXEntity.h"
#include "core/model/QXLocation.h"

QXNotifyTableViewCell::QXNotifyTableViewCell(CellStyle style, QWidget* parent)
    : QXTimelineRowCell(
        { QStringLiteral("notifyTableViewCell:"), QStringLiteral("notifySeparatorLine"),
            QStringLiteral("notifySeparatorBall"), QStringLiteral("notifyBottom") },
        style, parent)
{ }

QXNotifyTableViewCell::~QXNotifyTableViewCell() = default;

qreal QXNotifyTableViewCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXNotifyTableViewItem*>(object.get());
    // An item of another kind gives a null text, which heightForText maps to kDefaultRowHeight.
    return heightForText(tableView, item ? item->text() : nullptr);
}

QXNotifyTableViewItemPtr QXNotifyTableViewCell::item() const
{
    return std::dynamic_pointer_cast<QXNotifyTableViewItem>(object());
}

bool QXNotifyTableViewCell::readContent(const TableItemPtr& object, Content& content) const
{
    const auto* item = dynamic_cast<const QXNotifyTableViewItem*>(object.get());
    const QXNotifyPtr notice = item ? item->object() : nullptr;
    // False leaves the row with only its background and rules.
    if (!notice)
        return false;
    content.id = notice->id();
    content.person = notice->sender();
    content.text = item->text();
    content.time = notice->time();
    content.source = notice->source();
    content.city = notice->location() ? notice->location()->city() : QString();
    // The count belongs to the entity the notice concerns; without one it is 0, and commentsText
    // turns 0 into an empty label.
    content.commentsSize = notice->entity() ? notice->entity()->commentsSize() : 0;
    return true;
}
