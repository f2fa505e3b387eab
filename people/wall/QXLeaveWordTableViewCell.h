#pragma once

#include "people/wall/QXLeaveWordTableViewItem.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableCell.h"
#include "shell/list/QXTopLineHiding.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/style/QXConatinerButton.h"

#include <QPointer>

// The row of one wall post:
//
//   +------------------------------------------------------+  separator (2 pt)
//   | [avatar]  styled text of the post, as high as it     |
//   |  35x35    needs, width = row - 77                    |
//   |           3分钟前 来自iPhone 北京            2评论    |  "notifyBottom"
//   +------------------------------------------------------+
//
// The avatar opens the writer's profile; a link inside the text opens itself; the rest
// of the row opens the post. Every part of a shown post is made anew for it and goes
// with it, so a reused row never keeps a piece of the post it showed before.
class QXLeaveWordTableViewCell final : public TableCell, public QXTopLineHiding
{
    Q_OBJECT

public:
    static constexpr int kCellTag = 19840828;
    static constexpr int kTextLeft = 60;
    static constexpr int kTextInset = 77; // row width minus text width
    static constexpr int kVerticalSpace = 40; // row height minus text height
    static constexpr int kAvatarQuality = 2;

    explicit QXLeaveWordTableViewCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXLeaveWordTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    void hideCellTopLineView() override;

    [[nodiscard]] QXLeaveWordTableViewItemPtr item() const { return m_item; }
    /// The writer's profile the avatar opens; empty without a post.
    [[nodiscard]] const QString& iconURL() const { return m_iconURL; }

    // The parts of the shown post; null while none is shown.
    [[nodiscard]] StyledView* horizontalView() const { return m_horizontalView; }
    [[nodiscard]] QXConatinerButton* iconButton() const { return m_iconButton; }
    [[nodiscard]] QXMenuIconView* iconView() const { return m_iconView; }
    [[nodiscard]] StyledTextView* bodyView() const { return m_bodyView; }
    [[nodiscard]] StyledView* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] StyledView* sourceLabel() const { return m_sourceLabel; }
    [[nodiscard]] StyledView* locateLabel() const { return m_locateLabel; }
    [[nodiscard]] StyledView* reviewLabel() const { return m_reviewLabel; }

private:
    void buildParts(const QXMedia& post, const StyledTextPtr& text);
    void removeParts();
    [[nodiscard]] StyledView* bottomLabel(const QString& text);
    void openIconURL();

    StyledView* m_horizontalView = nullptr;
    QPointer<QXConatinerButton> m_iconButton;
    QPointer<QXMenuIconView> m_iconView;
    QPointer<StyledTextView> m_bodyView;
    QPointer<StyledView> m_timeLabel;
    QPointer<StyledView> m_sourceLabel;
    QPointer<StyledView> m_locateLabel;
    QPointer<StyledView> m_reviewLabel;
    QXLeaveWordTableViewItemPtr m_item;
    QString m_iconURL;
};
