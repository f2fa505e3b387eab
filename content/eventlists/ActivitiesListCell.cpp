#include "content/eventlists/ActivitiesListCell.h"

#include "content/rows/QXRowParts.h"
#include "core/model/QXUtilities.h"

#include <algorithm>

using namespace QXRowParts;

namespace {

const QString kBottomStyle = QStringLiteral("entityBottom");

} // namespace

ActivitiesListCell::ActivitiesListCell(CellStyle style, QWidget* parent)
    : QXEntityTableViewCell(style, parent)
{ }

ActivitiesListCell::~ActivitiesListCell() = default;

void ActivitiesListCell::setObject(const TableItemPtr& object)
{
    // The row holds its item (shared), so the same item is never mistaken for a new one.
    if (object && object == TableCell::object())
        return;
    QXEntityTableViewCell::setObject(object);
    discard(m_distanceLabel);
    const QXEntityTableViewItemPtr shown = item();
    const QXEntityPtr entity = shown ? shown->object() : nullptr;
    if (!entity || entity->id() <= 0 || !(entity->distance() > 0))
        return;
    m_distanceLabel = makeLabel(
        contentView(), kBottomStyle, QXUtilities::formaterDistanceString(entity->distance()));
    m_distanceLabel->show();
    setNeedsLayout();
}

// The distance follows the last label of the bottom line that shows something and
// stops short of the comment count.
void ActivitiesListCell::layoutSubviews()
{
    QXEntityTableViewCell::layoutSubviews();
    if (!m_distanceLabel)
        return;
    const int height = contentView()->height();
    const int top = height - kLabelHeight - kBottomInset;
    int x = kTextLeft;
    for (StyledView* label : { timeLabel(), sourceLabel(), locateLabel() }) {
        if (label && label->width() > 0)
            x = std::max(x, label->geometry().right() + 1 + kLabelGap);
    }
    int right = contentView()->width() - kBottomInset;
    if (StyledView* review = reviewLabel(); review && review->width() > 0)
        right = review->geometry().left() - kLabelGap;
    const int width = std::clamp(fittingWidth(m_distanceLabel), 0, std::max(0, right - x));
    m_distanceLabel->setGeometry(x, top, width, kLabelHeight);
}
