#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "core/model/QXMedia.h"
#include "platform/framework/table/TableCell.h"

class StyledTextView;

// A hot medium's row: its styled text, as high as the text.
class MediaRowCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kPadding = 8;

    MediaRowCell();
    ~MediaRowCell() override;

    /// The row of one medium: its author and text (both escaped), without link.
    [[nodiscard]] static QXEntityTableViewItemPtr itemForMedium(const QXMediaPtr& medium);
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

private:
    StyledTextView* m_view;
};
