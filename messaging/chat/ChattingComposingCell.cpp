/*
 * Builds the row shown while the peer is typing. The avatar, badge, bubble and label are all
 * placed once in the constructor. The bubble is sized from the label so it matches the message
 * rows' bubble margins. setObject only refreshes the avatar and badge from the user cache, and the
 * row height never changes.
 */
#include "messaging/chat/ChattingComposingCell.h"

#include "core/cache/QXUserCacheManager.h"
#include "messaging/chat/ChattingAvatar.h"
#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingComposingItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"

//   x 10    45 47  63
//     +------+ +-----------+
//     |avatar| |  正在输入  |  bubble: label + 26 wide, + 20 high
//     +---[badge]----------+
ChattingComposingCell::ChattingComposingCell(QWidget* parent)
    : TableCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QColor());
    // The same tag as message rows.
    setTag(ChattingCell::kCellTag);

    m_myAvatar = new QXConatinerButton(QRect(10, 0, 35, 35), contentView());
    // Unlike a message row, this avatar does not take taps, so it opens no profile.
    m_myAvatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_myBadge = new QXMenuImageView(contentView());
    // The same badge position as a received message's.
    m_myBadge->setGeometry(35, 25, 20, 20);

    m_bubble = new QXMenuImageView(contentView());
    m_bubble->setImage(QStringLiteral("messageInbound.png"), 15, 19);

    m_label = new Label(QStringLiteral("正在输入"), contentView());
    m_label->setFont(Fonts::system(16));
    m_label->setTextColor(QColor(126, 169, 123));
    // The label is sized to its text first, because the bubble's size below is derived from it.
    m_label->sizeToFit();
    // 45 + 2 + 16 = 63, the text x of a received message.
    m_label->move(45 + 2 + 16, 10);
    // Label width + 26 and height + 20, the same bubble margins ChattingCell uses.
    m_bubble->setGeometry(45 + 2, 0, m_label->width() + 26, m_label->height() + 20);
}

ChattingComposingCell::~ChattingComposingCell() = default;

qreal ChattingComposingCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void ChattingComposingCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Any other item leaves the previous avatar in place.
    const auto* composing = dynamic_cast<const ChattingComposingItem*>(object.get());
    if (!composing)
        return;
    // The avatar is rebuilt on every call, and a user not in the cache shows the female default.
    ChattingAvatar::of(QXUserCacheManager::sharedUserCacheManager().getUserFromCache(
                           composing->userId()))
        .showIn(m_myAvatar, m_myBadge);
}
