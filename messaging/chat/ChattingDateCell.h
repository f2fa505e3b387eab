#pragma once

#include "platform/framework/table/TableCell.h"

class Label;

// A day row of a chat: the day of the messages below it, "yyyy-MM-dd", centred.
class ChattingDateCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 40;

    explicit ChattingDateCell(QWidget* parent = nullptr);
    ~ChattingDateCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// A ChattingDateItem shows its day; anything else shows nothing.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] Label* label() const { return m_label; }

private:
    Label* m_label = nullptr;
};
