#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <optional>
#include <utility>

class QNativeGestureEvent;
class QTouchEvent;

// A scroll view zooming one picture: the picture is drawn zoomScale() points per pixel
// with its top-left corner at -contentOffset() in the view. The content insets widen the
// range the offset may take, so that each edge of the picture can be brought to the line
// the matching inset draws inside the view, and no further:
//
//   +------------ view ------------+
//   |          inset top           |
//   |      +--- inset frame ---+   |   contentOffset.x in [-left, contentWidth + right - width]
//   | left |                   | right
//   |      +-------------------+   |   contentOffset.y in [-top, contentHeight + bottom - height]
//   |         inset bottom         |
//   +------------------------------+
//
// No move ever passes those bounds (no rubber band, no bounce); a range the picture is
// too small for keeps the offset at its start. Zooming stays between the minimum and the
// maximum scale and keeps the picture point under the pointer (or the view's centre) in
// place before the offset is brought back within its range.
//
// Input: a left-button drag moves the picture with the pointer; the mouse wheel (Ctrl
// or not) zooms by kWheelZoomStep each notch about the pointer; a touchpad pinch and a
// two-finger touch pinch zoom about their centre, one finger moves. Nothing moves
// while the view is not interactive.
class ZoomScrollView final : public QWidget
{
    Q_OBJECT

public:
    /// The zoom factor of one wheel notch (120 eighths of a degree).
    static constexpr qreal kWheelZoomStep = 1.2;

    explicit ZoomScrollView(QWidget* parent = nullptr);
    ~ZoomScrollView() override;

    /// The picture; its pixel size is the content size at zoom 1.
    void setImage(const QImage& image);
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] QSizeF contentSize() const;

    void setContentInsets(const QMarginsF& insets);
    [[nodiscard]] QMarginsF contentInsets() const { return m_insets; }

    /// A maximum below the minimum counts as the minimum. The zoom is brought within.
    void setZoomScaleLimits(qreal minimum, qreal maximum);
    [[nodiscard]] qreal minimumZoomScale() const { return m_minimumZoom; }
    [[nodiscard]] qreal maximumZoomScale() const { return m_maximumZoom; }

    [[nodiscard]] qreal zoomScale() const { return m_zoom; }
    /// Zooms about the view's centre (within the limits).
    void setZoomScale(qreal scale);
    /// Multiplies the zoom by `factor` (within the limits) about `anchor`, a point of the view.
    void zoomBy(qreal factor, const QPointF& anchor);

    [[nodiscard]] QPointF contentOffset() const { return m_offset; }
    /// Moves the picture; the offset is brought within its range.
    void setContentOffset(const QPointF& offset);
    [[nodiscard]] QPointF minimumContentOffset() const;
    [[nodiscard]] QPointF maximumContentOffset() const;

    /// Where the picture is drawn, in the view's coordinates.
    [[nodiscard]] QRectF imageRect() const;

    /// Whether drags, the wheel and pinches move the picture (the default).
    void setInteractive(bool interactive);
    [[nodiscard]] bool isInteractive() const { return m_interactive; }

signals:
    /// The offset or the zoom changed.
    void moved();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void touch(QTouchEvent* event);
    void nativeGesture(QNativeGestureEvent* event);
    void apply(qreal zoom, const QPointF& offset);
    /// The least and the greatest offset at `zoom`.
    [[nodiscard]] std::pair<QPointF, QPointF> offsetRange(qreal zoom) const;
    [[nodiscard]] QPointF clamped(const QPointF& offset, qreal zoom) const;

    QImage m_image;
    QPixmap m_pixmap;
    QMarginsF m_insets;
    qreal m_minimumZoom = 1;
    qreal m_maximumZoom = 1;
    qreal m_zoom = 1;
    QPointF m_offset;
    bool m_interactive = true;
    std::optional<QPointF> m_dragFrom;
    // The last two-finger centre and spread of a touch pinch.
    std::optional<QPointF> m_pinchCentre;
    qreal m_pinchSpread = 0;
};
