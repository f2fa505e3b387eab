/*
 * Lays out a medium's text in one of three forms: alone, in a frame, or in a frame under a line
 * naming the wall's owner. rowHeightForObject() and setObject() both measure with textSize() at
 * textWidth(), so the row height matches the label's geometry. setObject() shows or hides the
 * frame image and moves the label. The owner line's widgets are rebuilt on each wall post:
 * clearWallOwner() empties the holder and showWallOwner() fills it from left to right. The owner's
 * name is the only part that takes taps.
 */
#include "content/detail/MediaDetailContentBodyCell.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/widgets/QXLinkLabel.h"
#include "shell/widgets/QXStringHeight.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kGrey(160, 160, 160);
// The text starts 10 below the owner line (17 + 14 + 10).
constexpr int kWallTextTop = 41;
constexpr int kFramedTextTop = 17;
constexpr int kGap = 5;
constexpr int kOwnerFontSize = 14;

// Sized to its own text, so showWallOwner() can place the next part by this word's width.
Label* greyWord(const QString& text, QWidget* parent)
{
    auto* label = new Label(text, parent);
    label->setFont(Fonts::system(kOwnerFontSize));
    label->setTextColor(kGrey);
    label->setBackgroundColor(Qt::transparent);
    label->sizeToFit();
    return label;
}

} // namespace

MediaDetailContentBodyCell::MediaDetailContentBodyCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    // Made before the label and the owner line, so as an earlier sibling it is drawn beneath them.
    m_contentBackground = new QXMenuImageView(content);
    m_contentBackground->setImage(QString::fromLatin1(kBackgroundImage), 30, 20);
    // The frame and the label let taps pass through, so a tap over the label still reaches the
    // owner's link under it.
    m_contentBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentBackground->hide();
    m_wallpostTargetInfo = new QWidget(content);
    // Zero-sized until a wall post fills it.
    m_wallpostTargetInfo->setGeometry(0, 0, 0, 0);
    m_contentLabel = new Label(content);
    m_contentLabel->setFont(Fonts::system(kFontSize));
    m_contentLabel->setTextColor(Qt::black);
    m_contentLabel->setBackgroundColor(Qt::transparent);
    m_contentLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentLabel->move(10, 0);
}

MediaDetailContentBodyCell::~MediaDetailContentBodyCell() = default;

QSize MediaDetailContentBodyCell::textSize(const QString& text, int width)
{
    const QSizeF size = QXStringHeight::sizeWithFontSize(text, kFontSize, width);
    // Rounded up so the label is never smaller than the text: 40.2 high becomes 41.
    return { int(std::ceil(size.width())), int(std::ceil(size.height())) };
}

int MediaDetailContentBodyCell::textWidth(const MediaDetailContentBodyItem& item)
{
    return item.isWallPost() || item.hasBackground() ? kFramedTextWidth : kWideTextWidth;
}

qreal MediaDetailContentBodyCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const MediaDetailContentBodyItem*>(object.get());
    if (!item)
        return TableCell::rowHeightForObject(tableView, object);
    // With a text 40 high: a wall post is 101 (frame 91 + 10), a framed text 77 (frame 67 + 10), a
    // text below a picture 50. These match the frames setObject() draws.
    const int height = textSize(item->body(), textWidth(*item)).height();
    if (item->isWallPost())
        return height + 61;
    if (item->hasBackground())
        return height + 37;
    return height + 10;
}

void MediaDetailContentBodyCell::setObject(const TableItemPtr& object)
{
    const auto item = std::dynamic_pointer_cast<MediaDetailContentBodyItem>(object);
    // Any other item returns before the base sees it, so the cell keeps its last content.
    if (!item)
        return;
    TableCell::setObject(object);
    const QSize size = textSize(item->body(), textWidth(*item));
    if (item->isWallPost()) {
        m_contentBackground->setGeometry(10, 0, 300, size.height() + 51);
        m_contentBackground->show();
        // isWallPost() has checked that targetUser() is not null.
        showWallOwner(*item->targetUser());
        m_contentLabel->setGeometry(QRect(QPoint(20, kWallTextTop), size));
    } else if (item->hasBackground()) {
        m_contentBackground->setGeometry(10, 0, 300, size.height() + 27);
        m_contentBackground->show();
        // Clears an owner line left from a wall post this cell showed before.
        clearWallOwner();
        m_contentLabel->setGeometry(QRect(QPoint(20, kFramedTextTop), size));
    } else {
        m_contentBackground->hide();
        clearWallOwner();
        m_contentLabel->setGeometry(QRect(QPoint(10, 0), size));
    }
    m_contentLabel->setText(item->body());
}

void MediaDetailContentBodyCell::clearWallOwner()
{
    // Deleted later: a tap on the owner's name may be what is running now.
    for (QWidget* child :
        m_wallpostTargetInfo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Detached at once, so a showWallOwner() right after this does not find the old parts
        // among the holder's children.
        child->setParent(nullptr);
        child->deleteLater();
    }
    // Shrunk to nothing, so an emptied line takes no room and no taps.
    m_wallpostTargetInfo->setGeometry(0, 0, 0, 0);
}

void MediaDetailContentBodyCell::showWallOwner(const QXUser& owner)
{
    // Cleared first, so a cell reused for another wall post does not stack two owner lines.
    clearWallOwner();
    m_wallpostTargetInfo->setGeometry(20, 17, 280, 14);
    QWidget* line = m_wallpostTargetInfo;
    auto* icon = new QXMenuImageView(line);
    icon->setImage(QString::fromLatin1(kWallIcon));
    icon->setGeometry(0, 0, 14, 14);
    // The icon is 14 wide, so "给" starts at 19.
    int x = icon->width() + kGap;

    Label* to = greyWord(QStringLiteral("给"), line);
    // Each part is centred in the 14-high line.
    to->move(x, (line->height() - to->height()) / 2);
    x += to->width() + kGap;

    auto* link = new QXLinkLabel(line);
    link->label()->setFont(Fonts::system(kOwnerFontSize));
    link->label()->setText(owner.nickname());
    link->setUrl(QStringLiteral("qx://user/%1").arg(owner.id()));
    link->sizeToFit();
    // A long name leaves room for the last word.
    Label* doodle = greyWord(QStringLiteral("涂鸦"), line);
    // For example, with "给" 14 wide (x = 38) and "涂鸦" 28 wide: room = 280 - 38 - 5 - 28 = 209, and
    // a longer name is cut to 209.
    const int room = line->width() - x - kGap - doodle->width();
    if (link->width() > room)
        link->resize(std::max(0, room), link->height());
    link->move(x, (line->height() - link->height()) / 2);
    x += link->width() + kGap;
    doodle->move(x, (line->height() - doodle->height()) / 2);
    // Widgets made under a parent that is already visible stay hidden until shown.
    for (QWidget* part : { static_cast<QWidget*>(icon), static_cast<QWidget*>(to),
             static_cast<QWidget*>(link), static_cast<QWidget*>(doodle) })
        part->show();
}
