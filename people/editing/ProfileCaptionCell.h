#pragma once

#include "shell/base/QXTableCaptionCell.h"

// The form's row: the shell's caption row whose content wraps onto as many lines as
// it needs (a signature of 140 characters), the row growing with it.
//
//   | 10 |caption (30)| 8 |content (170), line 1 .....|
//   |                     |content, line 2 ...        |   12 above and below the text,
//   x:   10           40   48                        218  at least 44 high
class ProfileCaptionCell final : public QXTableCaptionCell
{
    Q_OBJECT

public:
    static constexpr int kTextMargin = 12;

    explicit ProfileCaptionCell(CellStyle style = CellStyle::Value2, QWidget* parent = nullptr);
    ~ProfileCaptionCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void layoutSubviews() override;
};
