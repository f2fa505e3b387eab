#include "people/friends/UserRowLabel.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

Label* UserRowLabel::make(QWidget* parent, const QRect& frame, int pixelSize, const QColor& color)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::arial(pixelSize));
    label->setTextColor(color);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QPointF(1, 1));
    label->setBackgroundColor(Qt::transparent);
    label->setGeometry(frame);
    return label;
}
