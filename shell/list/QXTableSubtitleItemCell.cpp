/*
 * Lays out the subtitle row with a small picture at a fixed height. After the base layout runs, it
 * puts the image in its fixed frame and stacks the text and the subtitle to its right. Both labels
 * share one width and are as tall as their wrapped text needs.
 */
#include "shell/list/QXTableSubtitleItemCell.h"

#include "platform/kit/Label.h"

#include <QLabel>
#include <QtMath>

namespace {
const QRect kImageFrame(10, 10, 34, 34);
constexpr int kTableSubtitleItemCellGap = 10;
constexpr int kTextTop = 8;
} // namespace

QXTableSubtitleItemCell::QXTableSubtitleItemCell(CellStyle style, QWidget* parent)
    : TableSubtitleItemCell(style, parent)
{ }

QXTableSubtitleItemCell::~QXTableSubtitleItemCell() = default;

qreal QXTableSubtitleItemCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

//   +----+----------------------------+
//   |[im]| text       (image right+10, 8)
//   |[ge]| subtitle   (under the text) |
//   +----+----------------------------+
void QXTableSubtitleItemCell::layoutSubviews()
{
    TableSubtitleItemCell::layoutSubviews();
    int left = kTableSubtitleItemCellGap;
    if (hasImageView() && !imageView()->isHidden()) {
        imageView()->setGeometry(kImageFrame);
        // QRect's right() is left + width - 1, so here it is 43; adding 1 and the gap gives a text
        // column starting at x = 54.
        left = kImageFrame.right() + 1 + kTableSubtitleItemCellGap;
    }
    // Clamped at zero so a narrow content view never gives the labels a negative width; a 320-wide
    // content view with an image gives 320 - 54 - 10 = 256.
    const int width = qMax(0, contentView()->width() - left - kTableSubtitleItemCellGap);
    if (hasTextLabel()) {
        const int height = qCeil(textLabel()->sizeThatFits(QSizeF(width, 0)).height());
        textLabel()->setGeometry(left, kTextTop, width, height);
    }
    if (hasDetailTextLabel()) {
        // Without a text label the subtitle moves up to the text's own top of 8.
        const int top = hasTextLabel() ? textLabel()->geometry().bottom() + 1 : kTextTop;
        const int height = qCeil(detailTextLabel()->sizeThatFits(QSizeF(width, 0)).height());
        detailTextLabel()->setGeometry(left, top, width, height);
    }
}
