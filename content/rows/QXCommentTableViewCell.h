#pragma once

#include "content/rows/QXCommentTableViewItem.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableCell.h"
#include "platform/kit/Button.h"
#include "shell/list/QXTopLineHiding.h"
#include "shell/style/QXConatinerButton.h"

#include <QList>
#include <QPointer>

// One comment under a medium or an event:
//
//   ---------------------------------------------------- top rule (hidden on a first row)
//   [avatar]  styled text of the comment, width = row - 77
//    35x35    [picture 55x55, when the comment has one]
//             3分钟前 来自iPhone
//   [回复] [聊天] [举报] [删除]       strip, 35 high, only while the comment is open
//
// A signed-in member taps a comment to open its strip of actions, which go to the
// item's delegate (the screen showing the comments); a second tap closes it, and one
// screen has at most one open strip. Whether a comment is open is the delegate's
// selectedCommentId() alone: the row's height and its strip both follow it, so they
// never disagree. A guest opens neither the strip nor the commenter's profile.
class QXCommentTableViewCell final : public TableCell, public QXTopLineHiding
{
    Q_OBJECT

public:
    static constexpr int kTextLeft = 57;
    static constexpr int kStripHeight = 35;
    static constexpr int kImageSide = 55;
    static constexpr int kImageQuality = 3;

    explicit QXCommentTableViewCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXCommentTableViewCell() override;

    /// The text's height at the table's width - 77, + 40; + 55 with a picture; + 35
    /// while the comment's strip is open.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    void hideCellTopLineView() override;
    /// A member's tap: opens this comment's strip, or closes it when it is open.
    void setSelected(bool selected) override;

    [[nodiscard]] QXCommentTableViewItemPtr item() const { return m_item; }
    /// The commenter's profile the avatar opens; empty for a guest.
    [[nodiscard]] const QString& iconTargetURL() const { return m_iconTargetURL; }
    /// Whether the shown comment's strip is open.
    [[nodiscard]] bool isStripOpen() const;

    [[nodiscard]] StyledView* styleView() const { return m_styleView; }
    [[nodiscard]] StyledView* horizontalView() const { return m_horizontalView; }
    [[nodiscard]] QWidget* functionArea() const { return m_functionArea; }
    /// The strip's buttons for the shown comment, left to right.
    [[nodiscard]] const QList<Button*>& stripButtons() const { return m_stripButtons; }
    [[nodiscard]] Button* replyButton() const { return m_replyButton; }
    [[nodiscard]] Button* chatButton() const { return m_chatButton; }
    [[nodiscard]] Button* reportButton() const { return m_reportButton; }
    [[nodiscard]] Button* deleteButton() const { return m_deleteButton; }
    [[nodiscard]] Button* addFriendButton() const { return m_addFriendButton; }
    // The parts of the shown comment; null while none is shown.
    [[nodiscard]] QXConatinerButton* iconButton() const { return m_iconButton; }
    [[nodiscard]] UrlImageView* iconView() const { return m_iconView; }
    [[nodiscard]] StyledTextView* bodyView() const { return m_bodyView; }
    [[nodiscard]] StyledView* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] StyledView* sourceLabel() const { return m_sourceLabel; }
    [[nodiscard]] QXConatinerButton* imageButton() const { return m_imageButton; }
    [[nodiscard]] UrlImageView* activityImageView() const { return m_activityImageView; }

private:
    [[nodiscard]] Button* makeStripButton(
        const QString& title, const QString& icon, void (QXCommentTableViewCell::*action)());
    void buildParts(const QXComment& comment);
    void removeParts();
    void fillStrip(const QXComment& comment);
    void toggleStrip();
    [[nodiscard]] QXCommentTableViewItemDelegate* liveDelegate() const;

    void replyTapped();
    void chatTapped();
    void reportTapped();
    void deleteTapped();
    void addFriendTapped();
    void imageTapped();
    void openIconTargetURL();

    StyledView* m_styleView = nullptr;
    StyledView* m_horizontalView = nullptr;
    QWidget* m_functionArea = nullptr;
    Button* m_replyButton = nullptr;
    Button* m_chatButton = nullptr;
    Button* m_reportButton = nullptr;
    Button* m_deleteButton = nullptr;
    Button* m_addFriendButton = nullptr;
    QList<Button*> m_stripButtons;
    QPointer<QXConatinerButton> m_iconButton;
    QPointer<UrlImageView> m_iconView;
    QPointer<StyledTextView> m_bodyView;
    QPointer<StyledView> m_timeLabel;
    QPointer<StyledView> m_sourceLabel;
    QPointer<QXConatinerButton> m_imageButton;
    QPointer<UrlImageView> m_activityImageView;
    QXCommentTableViewItemPtr m_item;
    QString m_iconTargetURL;
    bool m_toggling = false;
};
