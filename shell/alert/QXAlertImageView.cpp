/*
 * Paints a stretchable image over the whole widget, optionally turned about the widget's centre.
 * Each setter stores its value and calls update(), so the change appears on the next paint.
 */
#include "shell/alert/QXAlertImageView.h"

#include <QPainter>
#include <cmath>

QXAlertImageView::QXAlertImageView(QWidget* parent)
    : QWidget(parent)
{ }

void QXAlertImageView::setImage(const StretchableImage& image)
{
    m_image = image;
    update();
}

void QXAlertImageView::setRotation(qreal radians)
{
    m_rotation = radians;
    update();
}

void QXAlertImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // The turn is about the centre: move the origin there, rotate in degrees as QPainter expects,
    // then move back.
    if (m_rotation != 0) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(qRadiansToDegrees(m_rotation));
        painter.translate(-centre);
    }
    m_image.draw(painter, QRectF(rect()));
}
