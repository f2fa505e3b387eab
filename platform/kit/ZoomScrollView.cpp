/*
 * Implements the zoomable picture view. Every change of zoom or offset goes through apply(), which
 * bounds the zoom to the limits and clamps the offset to offsetRange() at that zoom. It repaints
 * and emits moved() only when something actually changed. Setters and resizes call apply() with
 * the current values, so the offset is clamped again whenever its range shifts. Input becomes
 * offset and zoom changes: drags and one-finger touches move the picture through
 * setContentOffset(); wheel notches, touchpad pinches and two-finger pinches go through zoomBy()
 * about a point. The drag start and the pinch centre and spread carry over between events.
 */
#include "platform/kit/ZoomScrollView.h"

#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QtMath>

namespace {

// One wheel notch in angleDelta() units, which are eighths of a degree.
constexpr qreal kNotch = 120;

QList<QPointF> heldPoints(const QTouchEvent* event)
{
    QList<QPointF> held;
    for (const QEventPoint& point : event->points()) {
        // A finger being lifted in this event no longer counts as held.
        if (point.state() != QEventPoint::Released)
            held.append(point.position());
    }
    return held;
}

} // namespace

ZoomScrollView::ZoomScrollView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // paintEvent() fills the whole view black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ZoomScrollView::~ZoomScrollView() = default;

void ZoomScrollView::setImage(const QImage& image)
{
    m_image = image;
    m_pixmap = QPixmap::fromImage(image);
    // The new picture's size changes the offset range, so the offset is clamped again.
    apply(m_zoom, m_offset);
    update();
}

QSizeF ZoomScrollView::contentSize() const
{
    return QSizeF(m_image.size()) * m_zoom;
}

void ZoomScrollView::setContentInsets(const QMarginsF& insets)
{
    m_insets = insets;
    apply(m_zoom, m_offset);
}

void ZoomScrollView::setZoomScaleLimits(qreal minimum, qreal maximum)
{
    m_minimumZoom = minimum;
    m_maximumZoom = qMax(minimum, maximum);
    apply(m_zoom, m_offset);
}

void ZoomScrollView::setZoomScale(qreal scale)
{
    // A zoom of 0 or less cannot be divided by, so it is replaced directly; otherwise e.g. zoom 2
    // and scale 3 give zoomBy(1.5).
    if (m_zoom > 0)
        zoomBy(scale / m_zoom, QRectF(rect()).center());
    else
        apply(scale, m_offset);
}

void ZoomScrollView::zoomBy(qreal factor, const QPointF& anchor)
{
    const qreal zoom = qBound(m_minimumZoom, m_zoom * factor, m_maximumZoom);
    if (m_zoom <= 0) {
        apply(zoom, m_offset);
        return;
    }
    // The picture point under the anchor stays under it.
    const qreal ratio = zoom / m_zoom;
    // Example: offset (0, 0), zoom 1 to 2, anchor (100, 50) gives offset (100, 50); pixel (100,
    // 50) is drawn at 2·100 − 100 = 100 and 2·50 − 50 = 50, still under the anchor. apply() then
    // clamps it.
    apply(zoom, (m_offset + anchor) * ratio - anchor);
}

void ZoomScrollView::setContentOffset(const QPointF& offset)
{
    apply(m_zoom, offset);
}

QPointF ZoomScrollView::minimumContentOffset() const
{
    return offsetRange(m_zoom).first;
}

QPointF ZoomScrollView::maximumContentOffset() const
{
    return offsetRange(m_zoom).second;
}

std::pair<QPointF, QPointF> ZoomScrollView::offsetRange(qreal zoom) const
{
    const QSizeF content = QSizeF(m_image.size()) * zoom;
    const QPointF minimum(-m_insets.left(), -m_insets.top());
    // The maximum never drops below the minimum, so a picture narrower than the view stays at its
    // start: content 200 wide, no insets, view 320 gives max(0, 200 − 320) = 0.
    const QPointF maximum(qMax(minimum.x(), content.width() + m_insets.right() - width()),
        qMax(minimum.y(), content.height() + m_insets.bottom() - height()));
    return { minimum, maximum };
}

QRectF ZoomScrollView::imageRect() const
{
    return { -m_offset, contentSize() };
}

void ZoomScrollView::setInteractive(bool interactive)
{
    m_interactive = interactive;
    if (!interactive) {
        m_dragFrom.reset();
        m_pinchCentre.reset();
    }
}

QPointF ZoomScrollView::clamped(const QPointF& offset, qreal zoom) const
{
    const auto [minimum, maximum] = offsetRange(zoom);
    return { qBound(minimum.x(), offset.x(), maximum.x()),
        qBound(minimum.y(), offset.y(), maximum.y()) };
}

void ZoomScrollView::apply(qreal zoom, const QPointF& offset)
{
    zoom = qBound(m_minimumZoom, zoom, m_maximumZoom);
    const QPointF next = clamped(offset, zoom);
    // Re-clamping with unchanged values therefore neither repaints nor emits moved().
    if (qFuzzyCompare(zoom, m_zoom) && next == m_offset)
        return;
    m_zoom = zoom;
    m_offset = next;
    update();
    emit moved();
}

bool ZoomScrollView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent*>(event));
        // Returning true marks these events handled here instead of passing them to
        // QWidget::event().
        return true;
    case QEvent::NativeGesture:
        nativeGesture(static_cast<QNativeGestureEvent*>(event));
        return true;
    default:
        return QWidget::event(event);
    }
}

void ZoomScrollView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_pixmap.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(imageRect(), m_pixmap, QRectF(m_pixmap.rect()));
}

void ZoomScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The offset range depends on the view's size, so a resize clamps the offset again.
    apply(m_zoom, m_offset);
}

void ZoomScrollView::mousePressEvent(QMouseEvent* event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) {
        // Ignoring passes the press on to the parent widget.
        event->ignore();
        return;
    }
    m_dragFrom = event->position();
}

void ZoomScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragFrom || !m_interactive)
        return;
    const QPointF position = event->position();
    // The offset moves opposite to the pointer: a drag 10 to the right lowers the offset by 10, so
    // the picture follows the pointer.
    setContentOffset(m_offset - (position - *m_dragFrom));
    m_dragFrom = position;
}

void ZoomScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragFrom && m_interactive)
        setContentOffset(m_offset - (event->position() - *m_dragFrom));
    m_dragFrom.reset();
}

void ZoomScrollView::wheelEvent(QWheelEvent* event)
{
    if (!m_interactive) {
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    const int notches = angle.y() != 0 ? angle.y() : angle.x();
    if (notches != 0)
        zoomBy(qPow(kWheelZoomStep, notches / kNotch), event->position());
    event->accept();
}

void ZoomScrollView::touch(QTouchEvent* event)
{
    const QList<QPointF> held = heldPoints(event);
    if (!m_interactive || event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel
        || held.isEmpty()) {
        m_pinchCentre.reset();
        return;
    }
    // Only the first two held points count; a third finger is ignored.
    const QPointF centre = held.size() >= 2 ? (held[0] + held[1]) / 2 : held[0];
    const qreal spread = held.size() >= 2 ? QLineF(held[0], held[1]).length() : 0;
    // A finger joining or leaving starts a new gesture from here.
    const bool sameGesture = m_pinchCentre && (spread > 0) == (m_pinchSpread > 0);
    if (sameGesture) {
        setContentOffset(m_offset - (centre - *m_pinchCentre));
        // Pan by the centre's movement, then zoom by the spread's ratio about the new centre: a
        // spread growing from 100 to 120 zooms by 1.2.
        if (spread > 0 && m_pinchSpread > 0)
            zoomBy(spread / m_pinchSpread, centre);
    }
    m_pinchCentre = centre;
    m_pinchSpread = spread;
}

void ZoomScrollView::nativeGesture(QNativeGestureEvent* event)
{
    if (m_interactive && event->gestureType() == Qt::ZoomNativeGesture)
        zoomBy(1 + event->value(), event->position());
    event->accept();
}
