#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <optional>

// The photo editor's preview: the turned photo fitted into the view, the part
// outside the crop rectangle dimmed, the chosen frame over what will be kept.
// Dragging inside moves the crop rectangle (it stays within the photo).
class PhotoEditorCanvas final : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoEditorCanvas(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setCrop(const std::optional<QRectF>& crop);
    [[nodiscard]] std::optional<QRectF> crop() const { return m_crop; }
    void setFrame(const QImage& frame);

    /// Where the photo is drawn in the view.
    [[nodiscard]] QRectF imageRect() const;

signals:
    void cropMoved(const QRectF& crop);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QImage m_frame;
    std::optional<QRectF> m_crop;
    std::optional<QPointF> m_dragFrom;
    QRectF m_dragCrop;
};
