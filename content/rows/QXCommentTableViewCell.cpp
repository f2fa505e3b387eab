/*
 * Draws one comment row and runs its strip of actions. The constructor makes the parts every row
 * shares: the background, the top rule, the strip area and its five buttons. setObject tears down
 * the previous comment's parts with removeParts, then rebuilds them with buildParts and chooses
 * the strip's buttons with fillStrip. layoutSubviews places the parts upward from the top of the
 * strip, which is open when stripHeightFor says so. A tap reaches setSelected and then
 * toggleStrip, which flips the delegate's selectedCommentId and reloads the affected rows, so
 * heights and strips are worked out again from that one value. The strip buttons hand the
 * comment's or the commenter's id to the item's delegate.
 */
#include "content/rows/QXCommentTableViewCell.h"

#include "content/rows/QXRowParts.h"
#include "core/app/AppAccount.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXConatinerButton.h"

#include <algorithm>

using namespace QXRowParts;

namespace {

const QString kBottomStyle = QStringLiteral("commentBottom");
constexpr int kRuleHeight = 2;
constexpr int kStripLeft = 50;
constexpr int kStripButtonTop = 5;
const QSize kStripButtonSize(50, 24);
const QSize kStripIconSize(14, 14);
const QColor kStripTitleColor(70, 70, 70);
// The picture sits on the bottom line, which lies this far above the strip.
constexpr int kImageBottomInset = kBottomInset + kLabelHeight;

// A guest gets no profile link on the avatar and never opens a strip.
bool isGuest()
{
    return AppAccount::account().isAnonymous();
}

// Open exactly when the delegate's selectedCommentId equals this comment's positive id: with 42
// selected, comment 42 gets 35 and comment 43 gets 0, as does a row with no delegate. The row
// height and the layout both use this.
int stripHeightFor(const QXCommentTableViewItem* item)
{
    const QXCommentTableViewItemDelegate* delegate = item ? item->delegate() : nullptr;
    const QXCommentPtr& comment = item ? item->object() : nullptr;
    return delegate && comment && comment->id() > 0
            && delegate->selectedCommentId() == comment->id()
        ? QXCommentTableViewCell::kStripHeight
        : 0;
}

} // namespace

QXCommentTableViewCell::QXCommentTableViewCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setBackgroundColor(QColor());
    m_styleView = makeLabel(contentView(), QStringLiteral("commentTableViewCell:"), QString());
    m_horizontalView = makeLabel(contentView(), QStringLiteral("commentSeparatorLine"), QString());
    m_functionArea = new QWidget(contentView());
    // The strip area stays hidden until layoutSubviews finds the comment open.
    m_functionArea->hide();
    // m_functionArea must exist before this, since every strip button is parented to it; the five
    // buttons are made once per cell and reused for each comment.
    m_replyButton = makeStripButton(QStringLiteral("回复"), QStringLiteral("commentIconReply.png"),
        &QXCommentTableViewCell::replyTapped);
    m_chatButton = makeStripButton(QStringLiteral("聊天"), QStringLiteral("commentIconChat.png"),
        &QXCommentTableViewCell::chatTapped);
    m_reportButton = makeStripButton(QStringLiteral("举报"),
        QStringLiteral("commentIconReport.png"), &QXCommentTableViewCell::reportTapped);
    m_deleteButton = makeStripButton(QStringLiteral("删除"),
        QStringLiteral("commentIconDelete.png"), &QXCommentTableViewCell::deleteTapped);
    m_addFriendButton = makeStripButton(QStringLiteral("好友"),
        QStringLiteral("commentIconAddFriend.png"), &QXCommentTableViewCell::addFriendTapped);
    // Selection is only a tap signal here, so there is no highlight and no accessory.
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
}

QXCommentTableViewCell::~QXCommentTableViewCell() = default;

Button* QXCommentTableViewCell::makeStripButton(
    const QString& title, const QString& icon, void (QXCommentTableViewCell::*action)())
{
    auto* button = new Button(m_functionArea);
    button->setTitle(title);
    button->setTitleFont(Fonts::system(12));
    button->setTitleColor(kStripTitleColor);
    button->setTitleShadowColor(Qt::white);
    button->setTitleShadowOffset(QPointF(0, 1));
    button->setImage(ImageLoader::shared().pixmap(icon, kStripIconSize));
    button->resize(kStripButtonSize);
    // A button shows only while it is in m_stripButtons and the strip is open; layoutSubviews
    // decides that.
    button->hide();
    connect(button, &Button::touchUpInside, this, action);
    return button;
}

qreal QXCommentTableViewCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXCommentTableViewItem*>(object.get());
    const qreal height = textHeight(tableView, item ? item->text() : nullptr);
    // With no measurable text or no comment the row takes kDefaultRowHeight.
    if (height < 0 || !item->object())
        return kDefaultRowHeight;
    const bool hasImage = !item->object()->thumbnailUrl().isEmpty();
    // A text height of 30 with a picture and an open strip gives 30 + kVerticalSpace + 55 + 35.
    return height + kVerticalSpace + (hasImage ? kImageSide : 0) + stripHeightFor(item);
}

void QXCommentTableViewCell::setObject(const TableItemPtr& object)
{
    // Setting the same item again keeps the built parts; a null object always goes on and clears
    // them.
    if (object && object == TableCell::object())
        return;
    TableCell::setObject(object);
    m_item = std::dynamic_pointer_cast<QXCommentTableViewItem>(object);
    removeParts();
    const QXCommentPtr comment = m_item ? m_item->object() : nullptr;
    // A comment without a positive id shows only the shared background and rule.
    if (comment && comment->id() > 0) {
        buildParts(*comment);
        fillStrip(*comment);
    }
    // The rule is shown again because hideCellTopLineView may have hidden it while the cell showed
    // a first row.
    m_horizontalView->show();
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
    setNeedsLayout();
}

void QXCommentTableViewCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    // Clearing the object removes this comment's parts and empties the strip before reuse.
    setObject(nullptr);
}

void QXCommentTableViewCell::hideCellTopLineView()
{
    m_horizontalView->hide();
}

bool QXCommentTableViewCell::isStripOpen() const
{
    return stripHeightFor(m_item.get()) > 0;
}

void QXCommentTableViewCell::buildParts(const QXComment& comment)
{
    const QXUserPtr& creator = comment.creator();
    // For a guest, or a comment with no creator, the URL stays empty and an avatar tap does
    // nothing.
    if (!isGuest() && creator && creator->id() > 0)
        m_iconTargetURL = QXRoutes::user(creator->id());
    UrlImageView* iconView = nullptr;
    m_iconButton = makeAvatar(contentView(), creator, &iconView);
    m_iconView = iconView;
    connect(
        m_iconButton, &Control::touchUpInside, this, &QXCommentTableViewCell::openIconTargetURL);

    m_bodyView = new StyledTextView(contentView());
    m_bodyView->setLinkHandler(m_bodyView, [](const QString& url) { AppMap::map()->openUrl(url); });
    m_bodyView->setStyledText(m_item->text());

    // The picture button is always built; layoutSubviews reads whether it is hidden to size the
    // body.
    m_imageButton
        = new QXConatinerButton(QRect(kTextLeft, 0, kImageSide, kImageSide), contentView());
    auto* imageView = new UrlImageView(m_imageButton->contentView());
    imageView->setGeometry(0, 0, kImageSide, kImageSide);
    // The image lets taps through to its button.
    imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView->setContentMode(ContentMode::AspectFill);
    m_activityImageView = imageView;
    if (comment.thumbnailUrl().isEmpty()) {
        m_imageButton->hide();
    } else {
        imageView->setUrlPath(QXUtilities::imagePath(comment.thumbnailUrl(), kImageQuality));
        connect(m_imageButton, &Control::touchUpInside, this, &QXCommentTableViewCell::imageTapped);
        m_imageButton->show();
    }

    m_timeLabel = makeLabel(contentView(), kBottomStyle, timeText(comment.createTime()));
    m_sourceLabel = makeLabel(contentView(), kBottomStyle, sourceText(comment.source()));
    // The picture button is not in this list, because it shows only when there is a thumbnail.
    for (QWidget* part :
        std::initializer_list<QWidget*> { m_iconButton, m_bodyView, m_timeLabel, m_sourceLabel })
        part->show();
}

void QXCommentTableViewCell::removeParts()
{
    m_iconTargetURL.clear();
    m_iconView = nullptr; // goes with its button
    // This view lives in the image button's content view.
    m_activityImageView = nullptr;
    discard(m_iconButton);
    discard(m_bodyView);
    discard(m_timeLabel);
    discard(m_sourceLabel);
    discard(m_imageButton);
    // The shared strip buttons are only hidden, never deleted, because the next comment reuses
    // them.
    for (Button* button : std::as_const(m_stripButtons))
        button->hide();
    m_stripButtons.clear();
    m_functionArea->hide();
}

// Reply always; chat with a friend, else a friend request to anyone but oneself; a
// report of anyone else's comment; delete of one's own comment, or of any comment under
// one's own medium.
void QXCommentTableViewCell::fillStrip(const QXComment& comment)
{
    // A comment with no creator counts as a stranger's.
    const QXUserRelation relation
        = comment.creator() ? comment.creator()->userRelation() : QXUserRelation::Stranger;
    const bool own = relation == QXUserRelation::Self;
    // A friend's comment gets reply, chat and report; one's own gets reply and delete; a
    // stranger's gets reply, friend and report, plus delete when the delegate says it is one's own
    // medium's detail.
    m_stripButtons = { m_replyButton };
    if (relation == QXUserRelation::Friend)
        m_stripButtons.append(m_chatButton);
    else if (!own)
        m_stripButtons.append(m_addFriendButton);
    if (!own)
        m_stripButtons.append(m_reportButton);
    const QXCommentTableViewItemDelegate* delegate = liveDelegate();
    // With no delegate, only one's own comment gets the delete button.
    if (own || (delegate && delegate->isOwnMediaDetail()))
        m_stripButtons.append(m_deleteButton);
}

void QXCommentTableViewCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const int width = contentView()->width();
    const int strip = stripHeightFor(m_item.get());
    // All parts are placed from this height, the row less the strip: an open row of 130 lays out
    // in 95, with the strip below.
    const int height = contentView()->height() - strip;
    // The background covers the whole row, strip included.
    m_styleView->setGeometry(0, 0, width, contentView()->height());
    m_horizontalView->setGeometry(0, 0, width, kRuleHeight);

    const bool hasImage = m_imageButton && !m_imageButton->isHidden();
    if (m_bodyView) {
        // A hidden picture leaves the body taller; width and height never go below zero.
        m_bodyView->setGeometry(kTextLeft, kAvatarInset, std::max(0, width - kTextInset),
            std::max(0, height - kVerticalSpace - (hasImage ? kImageSide : 0)));
    }
    if (m_imageButton)
        m_imageButton->move(kTextLeft, height - kImageBottomInset - kImageSide);

    const int top = height - kBottomInset - kLabelHeight;
    int x = kTextLeft;
    const int right = width - kBottomInset;
    for (StyledView* label : { m_timeLabel.data(), m_sourceLabel.data() }) {
        if (!label)
            continue;
        // A label is clamped to the room left, so a fitting width of 80 with 50 left gives 50; a
        // label of zero width takes no gap.
        const int labelWidth = std::clamp(fittingWidth(label), 0, std::max(0, right - x));
        label->setGeometry(x, top, labelWidth, kLabelHeight);
        if (labelWidth > 0)
            x += labelWidth + kLabelGap;
    }

    m_functionArea->setGeometry(0, height, width, strip);
    // A closed strip gives zero height and hides the area.
    m_functionArea->setVisible(strip > 0);
    int buttonX = kStripLeft;
    for (Button* button : std::as_const(m_stripButtons)) {
        button->move(buttonX, kStripButtonTop);
        button->setVisible(strip > 0);
        // Buttons start 50 in and 5 down, each 50 wide, so the second starts at 100 + kLabelGap.
        buttonX += button->width() + kLabelGap;
    }
}

void QXCommentTableViewCell::setSelected(bool selected)
{
    // Only a change from unselected to selected counts; being selected again does nothing.
    const bool becomesSelected = selected && !isSelected();
    TableCell::setSelected(selected);
    // m_toggling keeps the cell's own deselection in toggleStrip from coming back here.
    if (becomesSelected && !m_toggling && !isGuest())
        toggleStrip();
}

void QXCommentTableViewCell::toggleStrip()
{
    const QPointer<TableView> table = tableView();
    const QXCommentPtr comment = m_item ? m_item->object() : nullptr;
    const IndexPath path = indexPath();
    // The tap is dropped if the table is gone, the comment has no id, or this cell no longer shows
    // the row.
    if (!table || !comment || comment->id() <= 0 || table->cellForRowAtIndexPath(path) != this)
        return;
    QList<IndexPath> rows { path };
    if (QXCommentTableViewItemDelegate* delegate = liveDelegate()) {
        // The strip open elsewhere closes as this one opens.
        const QList<TableCell*> cells = table->visibleCells();
        for (TableCell* cell : cells) {
            auto* other = qobject_cast<QXCommentTableViewCell*>(cell);
            if (other && other != this && other->isStripOpen())
                rows.append(other->indexPath());
        }
        const bool open = delegate->selectedCommentId() == comment->id();
        // Tapping the open comment 42 sets 0, which closes it; tapping 43 sets 43, which opens it
        // and closes 42.
        delegate->setSelectedCommentId(open ? 0 : comment->id());
    }
    // The open strip is the delegate's to remember, not the table's selection: a row
    // made again while scrolling must not count as a new tap.
    m_toggling = true;
    // The row is left unselected, so the next tap again goes from unselected to selected.
    table->deselectRowAtIndexPath(path);
    m_toggling = false;
    // A last row is scrolled to the top whether it opened or closed.
    const bool lastOfSection = path.row == table->numberOfRowsInSection(path.section) - 1;
    // From here on this cell may show another row.
    table->reloadRowsAtIndexPaths(rows);
    // The cell is looked up again because the reload may have given the row another cell.
    auto* shown = qobject_cast<QXCommentTableViewCell*>(table->cellForRowAtIndexPath(path));
    if (shown && shown->isStripOpen()) {
        Animator::setOpacity(shown->functionArea(), 0);
        // A newly opened strip fades in from fully transparent.
        Animator::fadeTo(shown->functionArea(), 1);
    }
    if (lastOfSection)
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Top, true);
    else if (shown && shown->isStripOpen())
        // A strip opened at the list's bottom edge would stay out of sight.
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, true);
}

QXCommentTableViewItemDelegate* QXCommentTableViewCell::liveDelegate() const
{
    // The delegate is the current item's, and there is none without an item.
    return m_item ? m_item->delegate() : nullptr;
}

void QXCommentTableViewCell::replyTapped()
{
    // Every strip action needs a delegate and a comment; chat and friend also need a creator.
    if (auto* delegate = liveDelegate(); delegate && m_item->object())
        delegate->replyCommentId(m_item->object()->id());
}

void QXCommentTableViewCell::chatTapped()
{
    if (auto* delegate = liveDelegate();
        delegate && m_item->object() && m_item->object()->creator())
        delegate->chatUserId(m_item->object()->creator()->id());
}

void QXCommentTableViewCell::reportTapped()
{
    if (auto* delegate = liveDelegate(); delegate && m_item->object())
        delegate->reportCommentId(m_item->object()->id());
}

void QXCommentTableViewCell::deleteTapped()
{
    if (auto* delegate = liveDelegate(); delegate && m_item->object())
        delegate->deleteCommentId(m_item->object()->id());
}

void QXCommentTableViewCell::addFriendTapped()
{
    if (auto* delegate = liveDelegate();
        delegate && m_item->object() && m_item->object()->creator())
        delegate->addUserId(m_item->object()->creator()->id());
}

void QXCommentTableViewCell::imageTapped()
{
    if (auto* delegate = liveDelegate(); delegate && m_item->object())
        delegate->tappedcommentImage(m_item->object()->thumbnailUrl(), m_item->object()->body());
}

void QXCommentTableViewCell::openIconTargetURL()
{
    // An empty target, as a guest has, ignores the tap.
    if (!m_iconTargetURL.isEmpty())
        AppMap::map()->openUrl(m_iconTargetURL);
}
