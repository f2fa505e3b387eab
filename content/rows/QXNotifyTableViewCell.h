#pragma once

#include "content/rows/QXNotifyTableViewItem.h"
#include "content/rows/QXTimelineRowCell.h"

// A notice of the feed or the @me list on the time line: the sender, the notice's text,
// when and from which client it came, its city and the comment count of what it is
// about.
class QXNotifyTableViewCell final : public QXTimelineRowCell
{
    Q_OBJECT

public:
    explicit QXNotifyTableViewCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXNotifyTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// The item shown; null for none or an item of another kind.
    [[nodiscard]] QXNotifyTableViewItemPtr item() const;

protected:
    [[nodiscard]] bool readContent(const TableItemPtr& object, Content& content) const override;
};
