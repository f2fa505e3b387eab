#pragma once

#include "platform/framework/table/TableCell.h"

class ActivityIndicator;

// Shows an activity item: a turning indicator and the item's text, centred together.
class TableActivityItemCell : public TableCell
{
    Q_OBJECT

public:
    explicit TableActivityItemCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~TableActivityItemCell() override;

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }

private:
    ActivityIndicator* m_indicator = nullptr;
};
