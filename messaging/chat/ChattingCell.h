#pragma once

#include "messaging/QXMessageEntity.h"
#include "messaging/chat/ChattingAvatar.h"
#include "platform/framework/table/TableCell.h"
#include "platform/kit/TextPainter.h"

#include <optional>

class Label;
class QXConatinerButton;
class QXMenuImageView;

// One chat message: the sender's avatar with its badge and the time below it, the
// text in a bubble beside it. Received messages stand on the left, sent ones on the
// right with the member's own avatar. Tapping the avatar opens that user's profile.
//
// A reused cell that showed a message of the same direction and the same look of
// avatar only changes its texts and sizes (the avatar picture is not loaded again).
class ChattingCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kCellTag = 19840828;
    static constexpr qreal kMinimumHeight = 60;
    static constexpr qreal kTextWidth = 220;

    explicit ChattingCell(QWidget* parent = nullptr);
    ~ChattingCell() override;

    /// Longer messages are cut here, with "…": a row shows no more than a few screens
    /// (a tap on the row opens the whole text, see MessageTextScreen).
    static constexpr qsizetype kMaxShownCharacters = 1000;

    /// Text height in system 16 within 220 points, + 35; at least 60.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The size the message text takes in the bubble.
    [[nodiscard]] static QSizeF contentSize(const QString& text);
    /// What the bubble shows of a message's text.
    [[nodiscard]] static QString shownText(const QString& text);
    /// `shown` laid out in the bubble, made once per text and kept for the rows to
    /// measure and draw (row reloads and reused cells do not lay it out again).
    [[nodiscard]] static TextPainter::Layout contentLayout(const QString& shown);

    void setObject(const TableItemPtr& object) override;

    /// Whose avatar is shown (the peer, or the member for a sent message).
    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QXConatinerButton* myAvatar() const { return m_myAvatar; }
    [[nodiscard]] QXMenuImageView* myBadge() const { return m_myBadge; }
    [[nodiscard]] Label* messageTime() const { return m_messageTime; }
    [[nodiscard]] Label* messageContent() const { return m_messageContent; }
    [[nodiscard]] QXMenuImageView* messageBGImage() const { return m_messageBGImage; }
    [[nodiscard]] const std::optional<QXMessageEntity>& lastMsg() const { return m_lastMsg; }
    /// How many times the avatar was (re)built; the fast path leaves it alone.
    [[nodiscard]] int avatarBuilds() const { return m_avatarBuilds; }

private:
    void onAvatarTapped();
    void showTexts(const QXMessageEntity& message);

    QXConatinerButton* m_myAvatar = nullptr;
    QXMenuImageView* m_myBadge = nullptr;
    Label* m_messageTime = nullptr;
    Label* m_messageContent = nullptr;
    QXMenuImageView* m_messageBGImage = nullptr;
    std::optional<QXMessageEntity> m_lastMsg;
    ChattingAvatar m_shownAvatar;
    qint64 m_userId = 0;
    int m_avatarBuilds = 0;
};
