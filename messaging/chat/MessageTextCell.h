#pragma once

#include "platform/framework/table/TableCell.h"
#include "platform/kit/TextPainter.h"

class Label;

// A run of lines of a long message, laid out once by the screen that shows it.
struct MessageTextLines
{
    TextPainter::Layout layout;
    QString text; ///< the lines joined, what the label answers for its text
};

// One run of lines of the whole-text screen: a label drawing the lines as laid out,
// as high as they are.
class MessageTextCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kSideMargin = 10;

    explicit MessageTextCell(QWidget* parent = nullptr);
    ~MessageTextCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] Label* textLabel() const { return m_text; }

private:
    Label* m_text = nullptr;
};
