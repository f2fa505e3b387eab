/*
 * Builds the two one-line labels of a menu row. One helper sets the system font, grey text, a
 * black shadow, left alignment and tail truncation. The public pair choose only the size, the
 * grey, the shadow offset and the vertical alignment.
 */
#include "shell/menu/QXMenuCellLabels.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

namespace {

Label* menuLabel(
    QWidget* parent, int size, const QColor& colour, const QPointF& shadow, Qt::Alignment vertical)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(size));
    label->setTextColor(colour);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(shadow);
    label->setAlignment(Qt::AlignLeft | vertical);
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    label->setNumberOfLines(1);
    return label;
}

} // namespace

Label* QXMenuCellLabels::nameLabel(QWidget* parent)
{
    return menuLabel(parent, 14, QColor(190, 190, 190), QPointF(1, 1), Qt::AlignBottom);
}

Label* QXMenuCellLabels::descLabel(QWidget* parent)
{
    return menuLabel(parent, 10, QColor(170, 170, 170), QPointF(0.6, 0.6), Qt::AlignTop);
}
