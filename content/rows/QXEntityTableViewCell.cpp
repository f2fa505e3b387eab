/*
 * Fits entity items onto the shared time-line row. heightForText sizes the row from the item's
 * styled text, and readContent copies the entity's creator, creation time, client, city and
 * comment count into Content. The base cell builds its parts from that Content.
 */
#include "content/rows/QXEntityTableViewCell.h"

#include "core/model/QXLocation.h"

QXEntityTableViewCell::QXEntityTableViewCell(CellStyle style, QWidget* parent)
    : QXTimelineRowCell(
        { QStringLiteral("entityTableViewCell:"), QStringLiteral("entitySeparatorLine"),
            QStringLiteral("entitySeparatorBall"), QStringLiteral("entityBottom") },
        style, parent)
{ }

QXEntityTableViewCell::~QXEntityTableViewCell() = default;

qreal QXEntityTableViewCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXEntityTableViewItem*>(object.get());
    // An item of another kind passes a null text, and heightForText turns that into
    // kDefaultRowHeight.
    return heightForText(tableView, item ? item->text() : nullptr);
}

QXEntityTableViewItemPtr QXEntityTableViewCell::item() const
{
    return std::dynamic_pointer_cast<QXEntityTableViewItem>(object());
}

bool QXEntityTableViewCell::readContent(const TableItemPtr& object, Content& content) const
{
    const auto* item = dynamic_cast<const QXEntityTableViewItem*>(object.get());
    const QXEntityPtr entity = item ? item->object() : nullptr;
    // A null item, an item of another kind or an item without an entity gives false, and setObject
    // then builds no parts.
    if (!entity)
        return false;
    content.id = entity->id();
    content.person = entity->creator();
    content.text = item->text();
    content.time = entity->createTime();
    content.source = entity->source();
    // Without a location the city is empty, so its label fits to width 0 and the bottom line gives
    // it no gap.
    content.city = entity->location() ? entity->location()->city() : QString();
    content.commentsSize = entity->commentsSize();
    return true;
}
