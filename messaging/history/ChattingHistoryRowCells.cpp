/*
 * Lays out the history screen's message and day cells at a fixed row width. The message cell
 * rebuilds its avatar button on every setObject and sizes a painted bubble around word-wrapped
 * text measured by textSize. The same text measurement feeds rowHeightForObject, so row heights
 * and bubble frames agree. Outbound messages sit on the right with the member's avatar, inbound
 * ones on the left with the peer's cached avatar. A tapped avatar opens that user's profile.
 */
#include "messaging/history/ChattingHistoryRowCells.h"

#include "core/app/AppAccount.h"
#include "core/cache/QXUserCacheManager.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "messaging/history/ChattingHistoryDataSource.h"
#include "platform/framework/image/UrlImageView.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/style/QXConatinerButton.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kInset = 10;
constexpr int kAvatarSide = 35;
constexpr int kRowWidth = 320;
constexpr int kGap = 2;
constexpr int kPadLeft = 16; // text from the bubble's edge on the avatar's side
constexpr int kPadRight = 10;
constexpr int kPadVertical = 10;
constexpr int kAvatarQuality = 3;

QFont contentFont()
{
    QFont font;
    font.setPixelSize(16);
    return font;
}

QSize textSize(const QString& text)
{
    // An empty text gives an invalid size, which rowHeightForObject treats as empty and gives the
    // fixed 35.
    if (text.isEmpty())
        return {};
    // The 100000 height only leaves the wrap unbounded vertically; the width limit is what wraps
    // the text.
    const QRect bounds = QFontMetrics(contentFont()).boundingRect(
        QRect(0, 0, ChattingHistoryMessageCell::kTextWidth, 100000), Qt::TextWordWrap, text);
    return bounds.size();
}

// A rounded bubble, green for the member's own words.
class Bubble final : public QWidget
{
public:
    explicit Bubble(QWidget* parent)
        : QWidget(parent)
    {
        // The bubble ignores mouse events so taps fall through to the cell beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOutbound(bool outbound)
    {
        m_outbound = outbound;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_outbound ? QColor(206, 234, 186) : QColor(255, 255, 255);
        const QColor line = m_outbound ? QColor(150, 190, 130) : QColor(200, 200, 200);
        QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The tail points at the avatar.
        body.adjust(m_outbound ? 0 : 6, 0, m_outbound ? -6 : 0, 0);
        QPainterPath path;
        path.addRoundedRect(body, 8, 8);
        QPainterPath tail;
        // The tail is a triangle from y 12 to 22 with its tip on the widget's outer edge.
        const qreal y = 17;
        if (m_outbound)
            tail.addPolygon(QPolygonF({ { body.right() - 1, y - 5 }, { width() - 0.5, y },
                { body.right() - 1, y + 5 } }));
        else
            tail.addPolygon(QPolygonF(
                { { body.left() + 1, y - 5 }, { 0.5, y }, { body.left() + 1, y + 5 } }));
        // Joining the two shapes lets one outline run around body and tail without a seam.
        path = path.united(tail);
        painter.setPen(line);
        painter.setBrush(fill);
        painter.drawPath(path);
    }

private:
    bool m_outbound = false;
};

} // namespace

ChattingHistoryMessageCell::ChattingHistoryMessageCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QColor());
    setTag(QXBaseTableViewCell::kCellTag);

    m_bubble = new Bubble(contentView());
    m_content = new QLabel(contentView());
    m_content->setFont(contentFont());
    m_content->setWordWrap(true);
    m_content->setTextFormat(Qt::PlainText);
    m_content->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_time = new QLabel(contentView());
    QFont timeFont(QStringLiteral("Arial"));
    timeFont.setPixelSize(10);
    m_time->setFont(timeFont);
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setStyleSheet(QStringLiteral("color: rgb(149, 149, 149); background: transparent;"));
}

ChattingHistoryMessageCell::~ChattingHistoryMessageCell() = default;

qreal ChattingHistoryMessageCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    const auto message = ChattingMessageItem::objectOf(object);
    const QSize size = textSize(message ? message->content() : QString());
    // Text height plus 10 above, 10 below and 15 more. Example: a 19-pixel line gives 54, then
    // raised to kMinimumHeight when smaller.
    const int height = size.isEmpty() ? 35 : size.height() + kPadVertical + kPadVertical + 15;
    return std::max(height, kMinimumHeight);
}

void ChattingHistoryMessageCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto message = ChattingMessageItem::objectOf(object);
    if (!message)
        return;

    // The member's own words show the member's face.
    QString avatarPath;
    // Gender 1 picks the male default image; any other value, or an uncached peer, keeps the
    // female one.
    QString defaultImage = QStringLiteral("common-avatar-female.png");
    if (message->isOutbound()) {
        const AppAccount& account = AppAccount::account();
        m_userId = account.id();
        avatarPath = account.avatar();
        if (account.gender() == 1)
            defaultImage = QStringLiteral("common-avatar-male.png");
    } else {
        m_userId = message->userId();
        // An inbound message whose peer is not in the cache shows only the default image.
        if (const QXUserPtr user
            = QXUserCacheManager::sharedUserCacheManager().getUserFromCache(m_userId)) {
            avatarPath = user->avatar();
            if (user->gender() == 1)
                defaultImage = QStringLiteral("common-avatar-male.png");
        }
    }
    const bool outbound = message->isOutbound();
    // Outbound avatars sit at 320 - 10 - 35 = 275, inbound ones at 10.
    const int avatarX = outbound ? kRowWidth - kInset - kAvatarSide : kInset;
    // Cells are reused, so the previous row's avatar button is hidden and deleted later before a
    // fresh one is built.
    if (m_avatar) {
        m_avatar->hide();
        m_avatar->deleteLater();
    }
    m_avatar = new QXConatinerButton(QRect(avatarX, 0, kAvatarSide, kAvatarSide), contentView());
    auto* image = new UrlImageView(m_avatar->contentView());
    image->setGeometry(0, 0, kAvatarSide, kAvatarSide);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setContentMode(ContentMode::AspectFill);
    image->setDefaultImage(defaultImage);
    // With an empty path no URL is set, and the default image stays.
    if (!avatarPath.isEmpty())
        image->setUrlPath(QXUtilities::imagePath(avatarPath, kAvatarQuality));
    connect(m_avatar, &QXConatinerButton::touchUpInside, this,
        &ChattingHistoryMessageCell::onAvatarTapped);
    m_avatar->show();

    // The time is centred under the avatar, 3 pixels below it.
    m_time->setGeometry(avatarX, kAvatarSide + 3, kAvatarSide, 14);
    m_time->setText(message->createDate().toLocalTime().toString(QStringLiteral("HH:mm")));

    m_content->setText(message->content());
    const QSize text = textSize(message->content());
    // Example: text 100 by 19 gives a bubble of 100 + 16 + 10 = 126 by 19 + 20 = 39.
    const QSize bubble(text.width() + kPadLeft + kPadRight, text.height() + 2 * kPadVertical);
    static_cast<Bubble*>(m_bubble)->setOutbound(outbound);
    if (outbound) {
        // For outbound, the bubble ends 2 pixels left of the avatar, at 273, and the text starts
        // 16 pixels in from the avatar side.
        const int bubbleRight = avatarX - kGap;
        m_bubble->setGeometry(bubbleRight - bubble.width(), 0, bubble.width(), bubble.height());
        m_content->setGeometry(
            bubbleRight - kPadLeft - text.width(), kPadVertical, text.width(), text.height());
    } else {
        // For inbound, the bubble starts at 10 + 35 + 2 = 47 and the text at 63.
        const int bubbleLeft = avatarX + kAvatarSide + kGap;
        m_bubble->setGeometry(bubbleLeft, 0, bubble.width(), bubble.height());
        m_content->setGeometry(
            bubbleLeft + kPadLeft, kPadVertical, text.width(), text.height());
    }
    // Raising the label keeps the text above the bubble and the avatar button among the children.
    m_content->raise();
}

QString ChattingHistoryMessageCell::contentText() const
{
    return m_content->text();
}

QString ChattingHistoryMessageCell::timeText() const
{
    return m_time->text();
}

QRect ChattingHistoryMessageCell::bubbleFrame() const
{
    return m_bubble->geometry();
}

void ChattingHistoryMessageCell::onAvatarTapped()
{
    // m_userId is non-positive only when no message was ever set, or the ids themselves are; such
    // taps do nothing.
    if (m_userId > 0)
        AppMap::map()->openUrl(QStringLiteral("qx://user/%1").arg(m_userId));
}

ChattingHistoryDateCell::ChattingHistoryDateCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QColor());
    setTag(QXBaseTableViewCell::kCellTag);
    m_label = new QLabel(contentView());
    m_label->setGeometry(0, 0, kRowWidth, kHeight);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: rgb(76, 76, 76); background: transparent;"));
}

ChattingHistoryDateCell::~ChattingHistoryDateCell() = default;

qreal ChattingHistoryDateCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kHeight;
}

void ChattingHistoryDateCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto date = ChattingDayItem::objectOf(object);
    // A row that is not a day row gets an empty label.
    m_label->setText(date ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QString ChattingHistoryDateCell::dateText() const
{
    return m_label->text();
}
