/*
 * Shows one wall post as a table cell. rowHeightForObject lays out the item's styled text at the
 * table width less the inset to get the height. setObject discards the previous parts and builds
 * new ones whenever the item changes. The parts are an avatar button, the body text and four
 * bottom labels. layoutSubviews then places them. The top separator is the only child kept across
 * reuse.
 */
#include "people/wall/QXLeaveWordTableViewCell.h"

#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableView.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/style/QXConatinerButton.h"

#include <cmath>

namespace {

// A post whose source equals this gets an empty source label.
constexpr int kSourceHidden = 7;
constexpr int kAvatarSide = 35;
constexpr int kLabelHeight = 20;
constexpr int kBottomInset = 10;
constexpr int kLabelGap = 5;
constexpr int kSeparatorHeight = 2;
// The separator extends 17 points past the content view's right edge.
constexpr int kSeparatorOverhang = 17;
const QString kSeparatorStyle = QStringLiteral("notifySeparatorLine");
const QString kBottomStyle = QStringLiteral("notifyBottom");

} // namespace

QXLeaveWordTableViewCell::QXLeaveWordTableViewCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setTag(kCellTag);
    setBackgroundColor(QColor());
    m_horizontalView = new StyledView(contentView());
    m_horizontalView->setStyleName(kSeparatorStyle);
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
}

QXLeaveWordTableViewCell::~QXLeaveWordTableViewCell() = default;

qreal QXLeaveWordTableViewCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXLeaveWordTableViewItem*>(object.get());
    // A row that is not a wall item, or has no text, gets the default height.
    if (!item || !item->text())
        return kDefaultRowHeight;
    const qreal rowWidth = tableView ? tableView->width() : 320;
    // Lays out at the table width, or 320 with no table, less kTextInset. The width never goes
    // below 1.
    item->text()->layout(std::max<qreal>(rowWidth - kTextInset, 1));
    return std::ceil(item->text()->height()) + kVerticalSpace;
}

void QXLeaveWordTableViewCell::setObject(const TableItemPtr& object)
{
    // The same non-null item is not rebuilt. A null item always passes, so reuse clears the parts.
    if (object && object == TableCell::object())
        return;
    TableCell::setObject(object);
    // Null for any other item type; such a row then gets no parts.
    m_item = std::dynamic_pointer_cast<QXLeaveWordTableViewItem>(object);
    // The old parts go before any new ones are built, so nothing is duplicated.
    removeParts();
    const QXMediaPtr post = m_item ? m_item->object() : nullptr;
    // A post with an id of 0 or less shows only the separator.
    if (post && post->id() > 0)
        buildParts(*post, m_item->text());
    // Shown again on every set, undoing any hideCellTopLineView from a previous use.
    m_horizontalView->show();
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
    setNeedsLayout();
}

void QXLeaveWordTableViewCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    // Clearing the object discards all parts of the previous row.
    setObject(nullptr);
}

void QXLeaveWordTableViewCell::hideCellTopLineView()
{
    m_horizontalView->hide();
}

void QXLeaveWordTableViewCell::buildParts(const QXMedia& post, const StyledTextPtr& text)
{
    const QXUserPtr& creator = post.creator();
    // A post without a creator gets an empty link, which openIconURL ignores.
    m_iconURL = creator ? QXRoutes::user(creator->id()) : QString();

    m_iconButton = new QXConatinerButton(QRect(10, 10, kAvatarSide, kAvatarSide), contentView());
    connect(m_iconButton, &Control::touchUpInside, this, &QXLeaveWordTableViewCell::openIconURL);
    m_iconView = new QXMenuIconView(m_iconButton->contentView());
    m_iconView->setGeometry(0, 0, kAvatarSide, kAvatarSide);
    // The icon lets touches through to its button.
    m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconView->setDefaultImage(creator && creator->gender() == 1
            ? QStringLiteral("common-avatar-male.png")
            : QStringLiteral("common-avatar-female.png"));
    if (creator)
        m_iconView->setUrl(QXUtilities::imagePath(creator->avatar(), kAvatarQuality));

    m_bodyView = new StyledTextView(contentView());
    m_bodyView->setLinkHandler(m_bodyView, [](const QString& url) { AppMap::map()->openUrl(url); });
    m_bodyView->setStyledText(text);

    // Any bottom label whose value is missing or zero gets empty text and takes no width in
    // layoutSubviews.
    m_timeLabel = bottomLabel(post.createTime().isValid()
            ? QXUtilities::formatedStringSinceDate(post.createTime())
            : QString());
    m_sourceLabel = bottomLabel(post.source() == kSourceHidden
            ? QString()
            : QXUtilities::formaterSourceString(post.source()));
    m_locateLabel = bottomLabel(post.location() ? post.location()->city() : QString());
    m_reviewLabel = bottomLabel(post.commentsSize() > 0
            ? QString::number(post.commentsSize()) + QStringLiteral("评论")
            : QString());

    // Children added to a widget that is already visible stay hidden until shown.
    for (QWidget* part :
        { static_cast<QWidget*>(m_iconButton.data()), static_cast<QWidget*>(m_bodyView.data()),
            static_cast<QWidget*>(m_timeLabel.data()), static_cast<QWidget*>(m_sourceLabel.data()),
            static_cast<QWidget*>(m_locateLabel.data()),
            static_cast<QWidget*>(m_reviewLabel.data()) })
        part->show();
}

void QXLeaveWordTableViewCell::removeParts()
{
    m_iconURL.clear();
    // The icon view is a child of the button's content view, so it is deleted with the button.
    m_iconView = nullptr; // goes with its button
    // Later, not now: the row may change while one of its parts handles a touch.
    const auto discard = [](auto& part) {
        if (!part)
            return;
        part->hide();
        part->deleteLater();
        part = nullptr;
    };
    discard(m_iconButton);
    discard(m_bodyView);
    discard(m_timeLabel);
    discard(m_sourceLabel);
    discard(m_locateLabel);
    discard(m_reviewLabel);
}

StyledView* QXLeaveWordTableViewCell::bottomLabel(const QString& text)
{
    auto* label = new StyledView(contentView());
    label->setStyleName(kBottomStyle);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void QXLeaveWordTableViewCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const int width = contentView()->width();
    const int height = contentView()->height();
    m_horizontalView->setGeometry(0, 0, width + kSeparatorOverhang, kSeparatorHeight);
    if (m_bodyView)
        m_bodyView->setGeometry(kTextLeft, 10, width - kTextInset, height - kVerticalSpace);

    // Time, source and city side by side from the text's left edge; an empty one
    // takes no room.
    const int top = height - kLabelHeight - kBottomInset;
    int x = kTextLeft;
    // Example: a time label 40 points wide goes at kTextLeft. An empty source label gets width 0
    // and leaves x unchanged. A city label then lands at kTextLeft+45.
    for (StyledView* label : { m_timeLabel.data(), m_sourceLabel.data(), m_locateLabel.data() }) {
        if (!label)
            continue;
        const int labelWidth
            = label->text().isEmpty() ? 0 : int(std::ceil(label->sizeThatFits(QSizeF()).width()));
        label->setGeometry(x, top, labelWidth, kLabelHeight);
        if (labelWidth > 0)
            x += labelWidth + kLabelGap;
    }
    if (m_reviewLabel) {
        const int labelWidth = m_reviewLabel->text().isEmpty()
            ? 0
            : int(std::ceil(m_reviewLabel->sizeThatFits(QSizeF()).width()));
        // Right-aligned: in a 300-point-wide content view, a 40-point label starts at x 250.
        m_reviewLabel->setGeometry(
            width - kBottomInset - labelWidth, top, labelWidth, kLabelHeight);
    }
}

void QXLeaveWordTableViewCell::openIconURL()
{
    // Empty for posts without a creator.
    if (!m_iconURL.isEmpty())
        AppMap::map()->openUrl(m_iconURL);
}
