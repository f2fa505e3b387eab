/*
 * Keeps a gray activity indicator in the content view beside the base text label. setObject starts
 * or stops the indicator depending on the item's type, and layoutSubviews centres the indicator
 * and text together as one group.
 */
#include "platform/framework/table/TableActivityItemCell.h"

#include "platform/framework/table/TableActivityItem.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

namespace {
constexpr int kGap = 6;
const QColor kTextColor(99, 109, 125);
} // namespace

TableActivityItemCell::TableActivityItemCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
    , m_indicator(new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, contentView()))
{
    // A loading row never shows the selection highlight.
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setFont(Fonts::boldSystem(15));
    textLabel()->setTextColor(kTextColor);
}

TableActivityItemCell::~TableActivityItemCell() = default;

void TableActivityItemCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Any object that is not an activity item clears the text and stops the indicator.
    const auto* item = dynamic_cast<const TableActivityItem*>(object.get());
    textLabel()->setText(item ? item->text() : QString());
    if (item)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
}

void TableActivityItemCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const QSize indicator = m_indicator->sizeHint();
    const QSizeF text = textLabel()->sizeThatFits(QSizeF());
    // For example, an indicator 20 wide and text 80.3 wide (rounded up to 81) give a total of 107.
    // In a 320-wide content view, left is (320 − 107) / 2 = 106; left is clamped to 0 when the
    // group is wider than the view.
    const int total = indicator.width() + kGap + int(std::ceil(text.width()));
    const int left = std::max(0, (contentView()->width() - total) / 2);
    const int h = contentView()->height();
    m_indicator->setGeometry(
        left, (h - indicator.height()) / 2, indicator.width(), indicator.height());
    textLabel()->setGeometry(left + indicator.width() + kGap, 0, int(std::ceil(text.width())), h);
}
