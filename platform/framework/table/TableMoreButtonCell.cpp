/*
 * A subtitle cell for the load-more row that adds an activity indicator at the left of its
 * content. The indicator's running state follows the item's loading flag each time an item is
 * handed in. Changing that state asks for a new layout, in which the indicator is placed after the
 * base cell lays out its labels.
 */
#include "platform/framework/table/TableMoreButtonCell.h"

#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

namespace {
const QColor kMoreTextColor(36, 112, 216);
}

TableMoreButtonCell::TableMoreButtonCell(CellStyle style, QWidget* parent)
    : TableSubtitleItemCell(style, parent)
    , m_indicator(new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, contentView()))
{
    textLabel()->setFont(Fonts::boldSystem(15));
    textLabel()->setTextColor(kMoreTextColor);
}

TableMoreButtonCell::~TableMoreButtonCell() = default;

void TableMoreButtonCell::setObject(const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const TableMoreButtonItem*>(object.get());
    // The same shared item handed in again skips the base setup, so refreshing a loading row does
    // not reset its texts.
    if (object && object == this->object()) {
        setAnimating(item && item->isLoading());
        return;
    }
    TableSubtitleItemCell::setObject(object);
    setAnimating(item && item->isLoading());
}

void TableMoreButtonCell::setAnimating(bool animating)
{
    // Repeating the current state does nothing, so there is no extra start, stop or layout pass.
    if (m_animating == animating)
        return;
    m_animating = animating;
    if (animating)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
    setNeedsLayout();
}

void TableMoreButtonCell::layoutSubviews()
{
    // The base lays out the labels first; the indicator then goes on top of them.
    TableSubtitleItemCell::layoutSubviews();
    const QSize size = m_indicator->sizeHint();
    m_indicator->setGeometry(
        kMargin, (contentView()->height() - size.height()) / 2, size.width(), size.height());
    m_indicator->raise();
}
