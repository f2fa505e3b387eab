/*
 * Lays out the profile row. The constructor puts the avatar and two labels in the content view, a
 * profile background image behind them and an arrow image as the accessory. setObject copies a
 * subtitle item's avatar URL, default image, nickname and signature into these views.
 * layoutSubviews places them at fixed offsets.
 */
#include "shell/menu/QXMenuInfoCell.h"

#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuCellLabels.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/menu/QXMenuImageView.h"

QXMenuInfoCell::QXMenuInfoCell(QWidget* parent)
    : TableLinkedItemCell(CellStyle::Default, parent)
    , m_iconView(new QXMenuIconView(contentView()))
    , m_nameLabel(QXMenuCellLabels::nameLabel(contentView()))
    , m_descLabel(QXMenuCellLabels::descLabel(contentView()))
    , m_accessory(new QXMenuImageView)
{
    auto* background = new QXMenuImageView;
    background->setImage(QStringLiteral("menu-background-profile.png"));
    setBackgroundView(background);
    setBackgroundColor(QColor());
    m_accessory->setImage(QStringLiteral("menu-icon-accessory.png"));
    m_accessory->resize(m_accessory->sizeHint());
    setAccessoryView(m_accessory);
}

QXMenuInfoCell::~QXMenuInfoCell() = default;

qreal QXMenuInfoCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void QXMenuInfoCell::setObject(const TableItemPtr& object)
{
    TableLinkedItemCell::setObject(object);
    // The cell shows its own labels, never the default one.
    if (hasTextLabel())
        textLabel()->hide();
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
    // An object that is not a subtitle item clears every field. Its empty URL means the icon loads
    // nothing.
    const auto* item = dynamic_cast<const TableSubtitleItem*>(object.get());
    m_iconView->setDefaultImage(item ? item->defaultImage() : QString());
    m_iconView->setUrl(item ? item->imageUrl() : QString());
    m_nameLabel->setText(item ? item->text() : QString());
    m_descLabel->setText(item ? item->subtitle() : QString());
    setNeedsLayout();
}

void QXMenuInfoCell::layoutSubviews()
{
    TableLinkedItemCell::layoutSubviews();
    const int w = width();
    const int h = height();
    // Centred vertically: at h = 50 the 35-point icon sits at y = 7.
    m_iconView->setGeometry(10, (h - kIconSize) / 2, kIconSize, kIconSize);
    m_nameLabel->setGeometry(kTextLeft, 0, std::max(0, w - kTextLeft), h / 2);
    // At h = 50 each label gets 25 points. An odd height such as 51 gives the name 25 and the
    // description 26, so no pixel row is lost.
    m_descLabel->setGeometry(kTextLeft, h / 2, std::max(0, w - kTextLeft), h - h / 2);
    const QSize arrow = m_accessory->sizeHint();
    m_accessory->setGeometry(
        w - arrow.width() - 10, (h - arrow.height()) / 2, arrow.width(), arrow.height());
}
