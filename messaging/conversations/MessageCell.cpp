#include "messaging/conversations/MessageCell.h"

#include "core/cache/QXUserCacheManager.h"
#include "messaging/QXMessageManager.h"
#include "messaging/conversations/MessageModel.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/list/QXRowDeleteControl.h"
#include "shell/widgets/QXBadgeView.h"

#include <algorithm>

namespace {

const QColor kGrey(160, 160, 160);
const QColor kNewMessageRed(224, 18, 4);
const QRect kCreateTimeFrame(85, 6, 225, 10);
const QRect kMessageCellNameFrame(84, 25, 170, 15);
constexpr int kMessageCellGap = 5;
// The row's texts end this far from the row's right side.
constexpr int kLineInset = 15;

int unreadCount(qint64 userId)
{
    QXMessageManager* manager = QXMessageManager::existingMessageManager();
    if (!manager || !manager->store().isOpen())
        return 0;
    return manager->store().unreadCount(userId);
}

} // namespace

MessageCell::MessageCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myCreateTime = UserRowLabel::make(content, kCreateTimeFrame, 10, kGrey);
    m_myName = UserRowLabel::make(content, kMessageCellNameFrame, 14, Qt::black);
    m_myDescription = UserRowLabel::make(content,
        QRect(kMessageCellNameFrame.right() + 1 + kMessageCellGap, kMessageCellNameFrame.top(), 0,
            17),
        14, kGrey);
    m_myDescription->setFont(Fonts::system(14));
    m_myCity
        = UserRowLabel::make(content, QRect(kMessageCellNameFrame.left(), 0, 0, 12), 10, kGrey);

    m_myMark = new QXBadgeView(QStringLiteral("0"), content);
    m_myMark->hide();

    m_delete = new QXRowDeleteControl(this, content);
    m_delete->setShownChanged([this](bool) { layoutNameLine(); });
}

MessageCell::~MessageCell() = default;

qreal MessageCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXMessageEntity>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

void MessageCell::setObject(const TableItemPtr& object)
{
    const QXMessageEntityPtr message = TableObjectItem<QXMessageEntity>::objectOf(object);
    if (!message)
        return;
    QXBaseTableViewCell::setObject(object);
    // A peer missing from the cache leaves the texts empty.
    const QXUserPtr user
        = QXUserCacheManager::sharedUserCacheManager().getUserFromCache(message->userId());
    updateCellWithUser(user, kRowHeight);
    if (!user)
        fetchMissingUser(message->userId());

    m_myName->setText(user ? user->nickname() : QString());
    const int unread = unreadCount(message->userId());
    m_showsNewMessage = unread > 0;
    if (m_showsNewMessage) {
        m_myDescription->setText(kNewMessageText);
        m_myDescription->setTextColor(kNewMessageRed);
        placeMark(QString::number(unread));
    } else {
        m_myDescription->setText(message->content());
        m_myDescription->setTextColor(kGrey);
        m_myMark->hide();
    }
    if (user && user->isEncounterUser())
        placeMark(kEncounterMark);
    layoutNameLine();

    m_myCreateTime->setText(message->createDate().isValid()
            ? message->createDate().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
            : QString());
    m_myCreateTime->sizeToFit();
    m_myCreateTime->move(kCreateTimeFrame.topLeft());

    const QXLocationPtr location = user ? user->location() : nullptr;
    m_myCity->setText(location ? location->city() : QString());
    m_myCity->sizeToFit();
    m_myCity->move(
        kMessageCellNameFrame.left(), kMessageCellNameFrame.bottom() + 1 + kMessageCellGap);
}

void MessageCell::layoutNameLine()
{
    // The line ends before the badge and the 删除 button, whichever shows.
    int lineEnd = 320 - kLineInset;
    if (!m_myMark->isHidden())
        lineEnd = std::min(lineEnd, m_myMark->x() - kMessageCellGap);
    if (isDeleteButtonShown())
        lineEnd = std::min(lineEnd, deleteButton()->x() - kMessageCellGap);

    // The name is sized to its text up to the line's end, less the gap after it and the
    // room "新消息" needs whole; the label cuts it there with "…", as the friend rows do.
    m_myDescription->sizeToFit();
    const int reserved = kMessageCellGap + (m_showsNewMessage ? m_myDescription->width() : 0);
    const int nameRoom = lineEnd - kMessageCellNameFrame.left() - reserved;
    m_myName->sizeToFit();
    m_myName->setGeometry(QRect(kMessageCellNameFrame.topLeft(),
        QSize(std::min(m_myName->width(), std::max(0, nameRoom)), m_myName->height())));

    const int descriptionLeft = m_myName->geometry().right() + 1 + kMessageCellGap;
    // "新消息" keeps its size; the latest message takes what the line has left and is
    // cut at its end.
    const int descriptionWidth
        = m_showsNewMessage ? m_myDescription->width() : std::max(0, lineEnd - descriptionLeft);
    m_myDescription->setGeometry(
        descriptionLeft, kMessageCellNameFrame.top(), descriptionWidth, m_myDescription->height());
}

void MessageCell::fetchMissingUser(qint64 userId)
{
    // A peer gone from the cache (a memory warning empties it) is asked for again, and
    // the row shows the peer once it is back, if the row still shows that peer.
    QXUserCacheManager::sharedUserCacheManager().refreshCacheById(
        userId, this, [this, userId](const QXUserCacheManager::Users&) {
            const TableItemPtr shown = object();
            const auto message = TableObjectItem<QXMessageEntity>::objectOf(shown);
            if (message && message->userId() == userId
                && QXUserCacheManager::sharedUserCacheManager().getUserFromCache(userId))
                setObject(shown);
        });
}

void MessageCell::placeMark(const QString& title)
{
    m_myMark->setTitle(title);
    const QRect avatar = myAvatar()->geometry();
    m_myMark->move(
        kRightEdge - m_myMark->width(), avatar.y() + (avatar.height() - m_myMark->height()) / 2);
    m_myMark->show();
    m_myMark->raise();
}

void MessageCell::prepareForReuse()
{
    QXBaseTableViewCell::prepareForReuse();
    m_myMark->hide();
    m_delete->reset();
}

void MessageCell::setDeleteButtonShown(bool shown, std::function<void()> onDelete)
{
    m_delete->setShown(shown, std::move(onDelete));
}

bool MessageCell::isDeleteButtonShown() const
{
    return m_delete->isShown();
}

void MessageCell::setSwipeToDelete(std::function<void()> onDelete)
{
    m_delete->setSwipeToDelete(std::move(onDelete));
}
