#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "content/rows/QXTimelineRowCell.h"

// A photo, feeling or hot medium of a list on the time line: its creator, its text,
// when and from which client it came, its city and its comment count.
class QXEntityTableViewCell : public QXTimelineRowCell
{
    Q_OBJECT

public:
    explicit QXEntityTableViewCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXEntityTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// The item shown; null for none or an item of another kind.
    [[nodiscard]] QXEntityTableViewItemPtr item() const;

protected:
    [[nodiscard]] bool readContent(const TableItemPtr& object, Content& content) const override;
};
