/*
 * Draws the editor's preview and lets the user drag the crop rectangle. The owner sets the image,
 * the crop and the frame; each setter repaints. Crop and drags are kept as fractions of the drawn
 * photo, found by imageRect(), so they hold at any widget size. A drag clamps the rectangle inside
 * the photo and reports it through cropMoved.
 */
#include "platform/services/PhotoEditorCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kMargin = 10;
}

PhotoEditorCanvas::PhotoEditorCanvas(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PhotoEditorCanvas::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PhotoEditorCanvas::setCrop(const std::optional<QRectF>& crop)
{
    m_crop = crop;
    update();
}

void PhotoEditorCanvas::setFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

QRectF PhotoEditorCanvas::imageRect() const
{
    if (m_image.isNull())
        return {};
    // The photo is fitted, keeping its aspect, inside a 10-pixel margin and centred.
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QSizeF size = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
        size.width(), size.height());
}

void PhotoEditorCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(24, 24, 24));
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = imageRect();
    painter.drawImage(target, m_image);
    QRectF kept = target;
    if (m_crop) {
        kept = QRectF(target.left() + m_crop->left() * target.width(),
            target.top() + m_crop->top() * target.height(), m_crop->width() * target.width(),
            m_crop->height() * target.height());
        QPainterPath outside;
        outside.addRect(target);
        // With the path's default odd-even fill, only the ring between the photo and the kept
        // rectangle is dimmed.
        outside.addRect(kept);
        painter.fillPath(outside, QColor(0, 0, 0, 150));
    }
    // The frame is stretched over the kept part, which is the whole photo when there is no crop.
    if (!m_frame.isNull())
        painter.drawImage(kept, m_frame);
    if (m_crop) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(kept);
    }
}

void PhotoEditorCanvas::mousePressEvent(QMouseEvent* event)
{
    if (m_crop) {
        m_dragFrom = event->position();
        m_dragCrop = *m_crop;
    }
}

void PhotoEditorCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragFrom || !m_crop)
        return;
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    const QPointF delta = event->position() - *m_dragFrom;
    // The pointer's movement in pixels becomes a fraction of the drawn photo: 50 px over a 400 px
    // wide photo moves the crop by 0.125.
    QRectF moved = m_dragCrop.translated(delta.x() / target.width(), delta.y() / target.height());
    // The clamp keeps the moved rectangle inside the unit square without changing its size.
    moved.moveLeft(std::clamp(moved.left(), 0.0, 1.0 - moved.width()));
    moved.moveTop(std::clamp(moved.top(), 0.0, 1.0 - moved.height()));
    m_crop = moved;
    update();
    emit cropMoved(moved);
}

void PhotoEditorCanvas::mouseReleaseEvent(QMouseEvent*)
{
    m_dragFrom.reset();
}
