/*
 * Lays out a row of toolbar items in a horizontal layout over a painted gradient. addButton()
 * styles a Button with pre-drawn faces for normal and pressed and passes it to addView(), which
 * parents it and records it. Flexible spaces are plain layout stretches, so they are not recorded.
 * The record holds guarded pointers, so items() skips any item already deleted. removeItems()
 * empties the layout and hands each widget to deferred deletion.
 */
#include "platform/kit/Toolbar.h"

#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/StretchableImage.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCap = 6;
constexpr qreal kRadius = 5;
constexpr qreal kPixelRatio = 2;
constexpr int kTitlePixelSize = 13;
constexpr int kTitlePadding = 10;

// A rounded button face, drawn once per style and state and stretched to any width.
StretchableImage buttonFace(Toolbar::ButtonStyle style, bool pressed)
{
    // Two 6-point caps around one middle point give 13 x 30 points, or 26 x 60 pixels at ratio 2.
    const QSizeF size(2 * kCap + 1, Toolbar::kButtonHeight);
    QPixmap pixmap((size * kPixelRatio).toSize());
    pixmap.setDevicePixelRatio(kPixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool done = style == Toolbar::ButtonStyle::Done;
    QColor top = done ? QColor(92, 140, 222) : QColor(110, 122, 140);
    QColor bottom = done ? QColor(40, 92, 196) : QColor(56, 66, 82);
    // darker(130) divides the brightness of both gradient ends by 1.3.
    if (pressed) {
        top = top.darker(130);
        bottom = bottom.darker(130);
    }
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainterPath path;
    // A half-point inset puts the 1-point outline on pixel centres inside the pixmap.
    path.addRoundedRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), kRadius, kRadius);
    p.fillPath(path, gradient);
    p.setPen(QPen(QColor(24, 30, 40), 1));
    p.drawPath(path);
    p.end();
    return StretchableImage(pixmap, kCap, kCap);
}

} // namespace

Toolbar::Toolbar(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(kMargin, 0, kMargin, 0);
    m_layout->setSpacing(kMargin);
}

Toolbar::~Toolbar() = default;

Button* Toolbar::addButton(const QString& title, ButtonStyle style)
{
    auto* button = new Button(this);
    button->setTitle(title);
    button->setTitleFont(Fonts::boldSystem(kTitlePixelSize));
    button->setTitleColor(Qt::white);
    button->setTitleShadowColor(QColor(0, 0, 0, 120));
    button->setTitleShadowOffset(QPointF(0, -1));
    button->setBackgroundImage(buttonFace(style, false));
    button->setBackgroundImage(buttonFace(style, true), ControlState::Highlighted);
    // The pressed face is already darkened, so the button's own highlight change is turned off.
    button->setAdjustsImageWhenHighlighted(false);
    button->setContentEdgeInsets(QMarginsF(kTitlePadding, 0, kTitlePadding, 0));
    // Short titles still get a 50-point-wide button.
    button->setFixedSize(qMax(button->sizeHint().width(), 50), kButtonHeight);
    addView(button);
    return button;
}

void Toolbar::addFlexibleSpace()
{
    m_layout->addStretch(1);
}

void Toolbar::addView(QWidget* view, int stretch)
{
    view->setParent(this);
    // A stretching view takes no alignment so it fills its share; a fixed one sits vertically
    // centred at its size hint.
    m_layout->addWidget(view, stretch, stretch > 0 ? Qt::Alignment() : Qt::AlignVCenter);
    m_items.append(view);
    view->show();
}

void Toolbar::removeItems()
{
    // Later: the item may be the button whose tap is emptying the bar.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_items.clear();
}

QList<QWidget*> Toolbar::items() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& item : m_items) {
        if (item)
            list.append(item);
    }
    return list;
}

void Toolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(150, 162, 180));
    gradient.setColorAt(0.5, QColor(106, 120, 142));
    gradient.setColorAt(1, QColor(88, 102, 126));
    p.fillRect(rect(), gradient);
    p.setPen(QColor(40, 48, 60));
    // A dark line along the top edge.
    p.drawLine(0, 0, width(), 0);
}
