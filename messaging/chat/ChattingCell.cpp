/*
 * Measures, lays out and fills a chat message row. shownText cuts long text, and contentLayout
 * lays each distinct shown text out once in a process-wide cache. rowHeightForObject and showTexts
 * use that same layout, so the measured height matches the drawn bubble. setObject picks whose
 * avatar to show and rebuilds the avatar, badge, positions and bubble image only when something
 * visible changed. showTexts then places the time, bubble and text beside the avatar. m_lastMsg
 * and m_shownAvatar carry what one setObject showed into the next.
 */
#include "messaging/chat/ChattingCell.h"

#include "core/app/AppAccount.h"
#include "core/cache/QXUserCacheManager.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "messaging/chat/ChattingMessageItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"

#include <QCache>
#include <QtMath>
#include <algorithm>

namespace {

const QColor kTimeColour(149, 149, 149);
constexpr int kAvatarSide = 35;
constexpr int kIncomingAvatarLeft = 10;
constexpr int kOutgoingAvatarRight = 310;
constexpr int kBubbleGap = 2; // between avatar and bubble
constexpr int kTextInset = 16; // bubble edge to text on the avatar's side
constexpr int kTextTop = 10;
// Bubble width beyond the text: the 16 inset on the avatar side plus 10 on the far side.
constexpr int kBubbleExtraWidth = 16 + 10;
// Bubble height beyond the text: 10 above it and 10 below.
constexpr int kBubbleExtraHeight = 10 + 10;

// Must match the label's settings in the constructor (system 16, word wrap, unlimited lines), or
// the cached layout would measure a different text than the label draws.
TextPainter::Attributes contentAttributes()
{
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(16);
    attributes.alignment = Qt::AlignLeft | Qt::AlignTop;
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    attributes.numberOfLines = 0;
    return attributes;
}

} // namespace

//   incoming                                   outgoing
//   x 10    45 47  63                          x  273 275    310
//     +------+ +-------------------+             ----+ +------+
//     |avatar| |   text (<= 220)   |             bub | |avatar|
//     | 35   | +-------------------+             ----+ | 35   |
//     +---[badge]                                      +---[badge]
//     HH:mm (y 38, 14 high)                            HH:mm
ChattingCell::ChattingCell(QWidget* parent)
    : TableCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QColor());
    // ChattingComposingCell uses the same tag.
    setTag(kCellTag);

    m_messageBGImage = new QXMenuImageView(contentView());
    // Zero-sized until showTexts sizes the bubble from the text.
    m_messageBGImage->setGeometry(0, 0, 0, 0);

    m_messageContent = new Label(contentView());
    m_messageContent->setFont(Fonts::system(16));
    m_messageContent->setTextColor(Qt::black);
    m_messageContent->setLineBreakMode(LineBreakMode::WordWrap);
    m_messageContent->setNumberOfLines(0);
    m_messageContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Starts in the incoming position; setObject moves it for sent messages.
    m_myAvatar = new QXConatinerButton(
        QRect(kIncomingAvatarLeft, 0, kAvatarSide, kAvatarSide), contentView());
    connect(m_myAvatar, &Control::touchUpInside, this, &ChattingCell::onAvatarTapped);

    m_myBadge = new QXMenuImageView(contentView());
    // right()+1 is 45 and bottom()+1 is 35, so the 20x20 badge sits at (35, 25) over the avatar's
    // corner.
    m_myBadge->setGeometry(
        m_myAvatar->geometry().right() + 1 - 10, m_myAvatar->geometry().bottom() + 1 - 10, 20, 20);

    m_messageTime = new Label(contentView());
    m_messageTime->setFont(Fonts::arial(10));
    m_messageTime->setTextColor(kTimeColour);
    m_messageTime->setAlignment(Qt::AlignCenter);
    // The time goes below the avatar at y 38, 14 high and as wide as the avatar.
    m_messageTime->setGeometry(kIncomingAvatarLeft, kAvatarSide + 3, kAvatarSide, 14);
}

ChattingCell::~ChattingCell() = default;

QString ChattingCell::shownText(const QString& text)
{
    if (text.size() <= kMaxShownCharacters)
        return text;
    qsizetype cut = kMaxShownCharacters;
    // When the 1000th unit opens a surrogate pair, it is dropped so a pair is never split; the
    // result is 999 units plus the ellipsis.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

TextPainter::Layout ChattingCell::contentLayout(const QString& shown)
{
    // Costed in characters: a few thousand rows of any length.
    static QCache<QString, TextPainter::Layout> laidOut(2 * 1024 * 1024);
    if (const TextPainter::Layout* kept = laidOut.object(shown))
        return *kept;
    auto layout = std::make_unique<TextPainter::Layout>(
        TextPainter::layout(shown, contentAttributes(), kTextWidth));
    // The copy is taken before insert because QCache::insert may delete the object at once, for
    // example when its cost exceeds the cache's maximum.
    TextPainter::Layout result = *layout;
    laidOut.insert(shown, layout.release(), shown.size() + 1);
    return result;
}

QSizeF ChattingCell::contentSize(const QString& text)
{
    // Empty text needs no layout and never reaches the cache.
    if (text.isEmpty())
        return { 0, 0 };
    return contentLayout(shownText(text)).size;
}

qreal ChattingCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    const auto message = ChattingMessageItem::objectOf(object);
    const QString text = message ? message->content() : QString();
    // The text height plus 10 top, 10 bottom and 15 more: a 40-high text gives 75, while a 20-high
    // text gives 55 and is raised to 60.
    const qreal height = text.isEmpty() ? 35 : contentSize(text).height() + 10 + 10 + 15;
    return std::max(height, kMinimumHeight);
}

void ChattingCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto message = ChattingMessageItem::objectOf(object);
    if (!message)
        return;

    // Whose avatar: the peer's, or the member's own for a sent message.
    qint64 userId = message->userId();
    // For a sent message the member's own account is both the user shown and the id that a tap
    // opens.
    QXUserPtr user;
    if (message->isOutbound()) {
        user = AppAccount::sharedAccount();
        userId = AppAccount::account().id();
    } else {
        // A peer not yet in the cache gives a null user, which shows the female default with no
        // badge.
        user = QXUserCacheManager::sharedUserCacheManager().getUserFromCache(userId);
    }
    const ChattingAvatar avatar = ChattingAvatar::of(user);

    // The picture is kept only when it would look the same: a peer who reached the
    // cache since the last draw gets the right picture, not a default left over.
    const bool fast = m_lastMsg && m_lastMsg->isOutbound() == message->isOutbound()
        && m_userId == userId && m_shownAvatar == avatar;
    if (!fast) {
        m_userId = userId;
        avatar.showIn(m_myAvatar, m_myBadge);
        m_shownAvatar = avatar;
        ++m_avatarBuilds;
        const int avatarLeft
            = message->isOutbound() ? kOutgoingAvatarRight - kAvatarSide : kIncomingAvatarLeft;
        m_myAvatar->move(avatarLeft, 0);
        // Badge at the avatar's right and bottom minus 10, e.g. (35, 25) for a received message.
        m_myBadge->move(avatarLeft + kAvatarSide - 10, kAvatarSide - 10);
        m_messageTime->move(avatarLeft, kAvatarSide + 3);
        // The bubble image depends only on direction, so it changes only on the slow path.
        m_messageBGImage->setImage(message->isOutbound() ? QStringLiteral("messageOutbound.png")
                                                         : QStringLiteral("messageInbound.png"),
            message->isOutbound() ? 8 : 15, 19);
    }
    showTexts(*message);
    // Kept only for the fast-path comparison on the next setObject.
    m_lastMsg = *message;
}

void ChattingCell::showTexts(const QXMessageEntity& message)
{
    m_messageTime->setText(
        QXUtilities::formaterDateString(message.createDate(), QStringLiteral("HH:mm")));
    const QString shown = shownText(message.content());
    const TextPainter::Layout layout = contentLayout(shown);
    m_messageContent->setText(shown, layout);

    // An empty text gets a 26x20 bubble, which is just the extra width and height.
    const QSizeF text = message.content().isEmpty() ? QSizeF(0, 0) : layout.size;
    // Sizes are rounded up so a fractional layout width never clips the last glyph.
    const QSize content(qCeil(text.width()), qCeil(text.height()));
    const QSize bubble = message.content().isEmpty()
        ? QSize(26, 20)
        : QSize(content.width() + kBubbleExtraWidth, content.height() + kBubbleExtraHeight);

    const int avatarLeft = m_myAvatar->x();
    if (message.isOutbound()) {
        // The bubble ends 2 left of the avatar. At 273, a 100-wide text gives a 126-wide bubble at
        // x 147 and the text at x 157.
        const int bubbleRight = avatarLeft - kBubbleGap;
        m_messageBGImage->setGeometry(
            bubbleRight - bubble.width(), 0, bubble.width(), bubble.height());
        m_messageContent->setGeometry(bubbleRight - kTextInset - content.width(), kTextTop,
            content.width(), content.height());
    } else {
        // For a received message the bubble starts at 10 + 35 + 2 = 47 and the text at 63.
        const int bubbleLeft = avatarLeft + kAvatarSide + kBubbleGap;
        m_messageBGImage->setGeometry(bubbleLeft, 0, bubble.width(), bubble.height());
        m_messageContent->setGeometry(
            bubbleLeft + kTextInset, kTextTop, content.width(), content.height());
    }
}

void ChattingCell::onAvatarTapped()
{
    // Stays 0 until a message has been shown, so a tap before then opens nothing.
    if (m_userId == 0)
        return;
    AppMap::map()->openUrl(QXRoutes::user(m_userId));
}
