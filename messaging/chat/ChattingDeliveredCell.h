/*
 * Declares the delivered-marker row: a fixed-height cell whose picture and text are made in the
 * constructor. It has no setObject() override, so the row looks the same for any item.
 */
#pragma once

#include "platform/framework/table/TableCell.h"

class Label;
class QXMenuImageView;

// The "送达" marker under the last sent message the peer's client confirmed.
class ChattingDeliveredCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 20;

    explicit ChattingDeliveredCell(QWidget* parent = nullptr);
    ~ChattingDeliveredCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    [[nodiscard]] QXMenuImageView* imageView() const { return m_image; }
    [[nodiscard]] Label* label() const { return m_label; }

private:
    QXMenuImageView* m_image = nullptr;
    Label* m_label = nullptr;
};
