/*
 * Builds and lays out a destination row. The constructor stacks a stretchable button image, an
 * icon, the labels and a badge in the content view, over a placeholder background. setObject
 * refreshes the text and the badge, and setHighlighted swaps both images to their pressed
 * versions. setCurveShift moves the whole row by recomputing rowRect and laying out again.
 */
#include "shell/menu/QXMenuLinkCell.h"

#include "platform/kit/Label.h"
#include "shell/menu/QXMenuCellLabels.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/menu/QXMenuLinkItem.h"
#include "shell/widgets/QXBadgeView.h"

namespace {

// The CJK face's glyphs fill most of their line box: the two lines sit two points
// further apart than (36, 10) and (36, 25) so they never touch.
constexpr int kNameTop = 9;
constexpr int kDescTop = 27;

} // namespace

QXMenuLinkCell::QXMenuLinkCell(QWidget* parent)
    : TableLinkedItemCell(CellStyle::Default, parent)
    , m_blockView(new QXMenuImageView(contentView()))
    , m_iconView(new QXMenuImageView(contentView()))
    , m_nameLabel(QXMenuCellLabels::nameLabel(contentView()))
    , m_descLabel(QXMenuCellLabels::descLabel(contentView()))
    , m_badgeView(new QXBadgeView(QString(), contentView()))
{
    auto* background = new QXMenuImageView;
    background->setImage(QStringLiteral("menu-placeholder-item.png"));
    setBackgroundView(background);
    setBackgroundColor(QColor());
    // Caps of 19 in both directions keep the button's rounded corners intact while its middle
    // stretches across the content width.
    m_blockView->setImage(QStringLiteral("menu-button-item.png"), kButtonCap, kButtonCap);
    m_blockView->setHighlightedImage(
        QStringLiteral("menu-button-item-pressed.png"), kButtonCap, kButtonCap);
    // Lowered so that its siblings in the content view (the icon, labels and badge) paint on top
    // of it.
    m_blockView->lower();
    m_iconView->setImage(QStringLiteral("menu-icon-item.png"));
    m_iconView->setHighlightedImage(QStringLiteral("menu-icon-item-pressed.png"));
    // An empty accessory keeps the default mark away.
    setAccessoryView(new QWidget);
}

QXMenuLinkCell::~QXMenuLinkCell() = default;

qreal QXMenuLinkCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void QXMenuLinkCell::setObject(const TableItemPtr& object)
{
    TableLinkedItemCell::setObject(object);
    if (hasTextLabel())
        textLabel()->hide();
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
    // Every field, every time: a refresh of the same item shows its new badge.
    const auto* item = dynamic_cast<const QXMenuLinkItem*>(object.get());
    m_nameLabel->setText(item ? item->text() : QString());
    m_descLabel->setText(item ? item->subtitle() : QString());
    m_badgeView->setTitle(item ? item->bagde() : QString());
    setNeedsLayout();
}

void QXMenuLinkCell::setHighlighted(bool highlighted)
{
    TableLinkedItemCell::setHighlighted(highlighted);
    m_blockView->setHighlighted(highlighted);
    m_iconView->setHighlighted(highlighted);
}

void QXMenuLinkCell::prepareForReuse()
{
    TableLinkedItemCell::prepareForReuse();
    // A reused cell must not keep the pressed look of its previous row.
    m_blockView->setHighlighted(false);
    m_iconView->setHighlighted(false);
}

void QXMenuLinkCell::setCurveShift(int shift)
{
    if (m_shift == shift)
        return;
    m_shift = shift;
    // Calls layoutSubviews directly so the new band applies at once. An unchanged shift does
    // nothing.
    layoutSubviews();
}

QRect QXMenuLinkCell::rowRect() const
{
    if (!m_shift)
        return rect();
    // For s = 40 the band is (40, 0, 230, h). A shift of 270 or more leaves a band of zero width.
    return QRect(*m_shift, 0, std::max(0, kCurveWidth - *m_shift), height());
}

void QXMenuLinkCell::layoutSubviews()
{
    TableLinkedItemCell::layoutSubviews();
    const QRect row = rowRect();
    const int h = height();
    if (QWidget* background = backgroundView())
        background->setGeometry(row);
    if (QWidget* accessory = accessoryView())
        accessory->setGeometry(0, 0, 0, 0);
    // The first 30 points of the band show only the placeholder background. At s = 40 the content
    // view starts at x = 70 and is 200 wide.
    contentView()->setGeometry(
        row.x() + kContentLeft, 0, std::max(0, row.width() - kContentLeft), h);
    const int cw = contentView()->width();
    m_blockView->setGeometry(contentView()->rect());
    m_iconView->setGeometry(10, (h - 16) / 2, 16, 16);
    m_nameLabel->setGeometry(36, kNameTop, std::max(0, cw - 36), 20);
    m_descLabel->setGeometry(36, kDescTop, std::max(0, cw - 36), 20);
    m_badgeView->move(cw - m_badgeView->width() - 10, h / 2 - m_badgeView->height() / 2);
    // Raised so the badge stays above the labels where a long title reaches it.
    m_badgeView->raise();
}
