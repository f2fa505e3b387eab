#pragma once

#include "publishing/event/QXEventCalendarCell.h"

// The cell of the event's place row: as the time row, with the "insert" mark as its
// accessory.
class QXEventLocationCell final : public QXEventCalendarCell
{
    Q_OBJECT

public:
    static constexpr const char* kAccessoryImage = "table-accessory-insert.png";

    explicit QXEventLocationCell(QWidget* parent = nullptr);
    ~QXEventLocationCell() override;
};
