#pragma once

#include "platform/framework/table/TableLinkedItemCell.h"

// The cell of the event's time row: 44 pt, its label showing the row's text, no
// accessory and no highlight.
class QXEventCalendarCell : public TableLinkedItemCell
{
    Q_OBJECT

public:
    explicit QXEventCalendarCell(QWidget* parent = nullptr);
    ~QXEventCalendarCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    void setObject(const TableItemPtr& object) override;
};
