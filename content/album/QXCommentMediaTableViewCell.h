#pragma once

#include "content/album/QXCommentMediaTableViewItem.h"
#include "content/rows/QXTimelineRowCell.h"

// A comment of a user's commented list on the time line, drawn like a feed notice
// without city and comment count: the commenter's avatar, the row's text, when and
// from which client the comment came. A row whose comment has no positive id shows
// only the background and the rules.
class QXCommentMediaTableViewCell final : public QXTimelineRowCell
{
    Q_OBJECT

public:
    explicit QXCommentMediaTableViewCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXCommentMediaTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// The item shown; null for none or an item of another kind.
    [[nodiscard]] QXCommentMediaTableViewItemPtr item() const;

protected:
    [[nodiscard]] bool readContent(const TableItemPtr& object, Content& content) const override;
};
