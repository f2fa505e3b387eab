#pragma once

#include "platform/framework/table/TableLinkedItemCell.h"

// Shows a subtitle item: the text over its subtitle, the item's image on the left (a
// bundle image; the default image while an image from the network is not there).
class TableSubtitleItemCell : public TableLinkedItemCell
{
    Q_OBJECT

public:
    explicit TableSubtitleItemCell(
        CellStyle style = CellStyle::Subtitle, QWidget* parent = nullptr);
    ~TableSubtitleItemCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
};
