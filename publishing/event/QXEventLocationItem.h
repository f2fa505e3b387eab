#pragma once

#include "platform/framework/table/TableTextItem.h"

// The event pane's place row: its text is the event's place; a tap opens the place
// picker.
class QXEventLocationItem final : public TableTextItem
{
public:
    [[nodiscard]] static std::shared_ptr<QXEventLocationItem> itemWithText(const QString& text)
    {
        auto item = std::make_shared<QXEventLocationItem>();
        item->setText(text);
        return item;
    }
};
