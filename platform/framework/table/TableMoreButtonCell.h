#pragma once

#include "platform/framework/table/TableSubtitleItemCell.h"

class ActivityIndicator;

// Shows the load-more row: its text, and a turning indicator while the next page loads.
// Handing the cell the item it already shows only brings the indicator in line with the
// item's loading flag.
class TableMoreButtonCell : public TableSubtitleItemCell
{
    Q_OBJECT

public:
    explicit TableMoreButtonCell(CellStyle style = CellStyle::Subtitle, QWidget* parent = nullptr);
    ~TableMoreButtonCell() override;

    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] bool isAnimating() const { return m_animating; }
    virtual void setAnimating(bool animating);

    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }

    void layoutSubviews() override;

private:
    ActivityIndicator* m_indicator = nullptr;
    bool m_animating = false;
};
