#pragma once

#include "platform/framework/table/TableTextItem.h"

// The event pane's time row: its text is the event's day interval; a tap opens the
// time picker.
class QXEventCalendarItem final : public TableTextItem
{
public:
    [[nodiscard]] static std::shared_ptr<QXEventCalendarItem> itemWithText(const QString& text)
    {
        auto item = std::make_shared<QXEventCalendarItem>();
        item->setText(text);
        return item;
    }
};
