#pragma once

#include <QMarginsF>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <functional>

class QBrush;
class QPainter;
class ShapeStyle;

// What a style draws and where. A view fills in the first group (its text, its image,
// its own content); the style's parts keep the second group up to date as they draw:
// fills and borders use `frame`, text and images `contentFrame`, and both follow the
// last shape part.
struct StyleContext
{
    QString text;
    /// The element's own image (for instance one loaded from its URL); when null,
    /// `imageUrl` is taken when it names a bundle image.
    QPixmap image;
    QString imageUrl;
    bool highlighted = false;
    /// The view's own content, drawn by a content part; its size counts when measuring.
    std::function<void(QPainter&, const QRectF&)> drawContent;
    QSizeF contentSize;

    QRectF frame;
    QRectF contentFrame;
    const ShapeStyle* shape = nullptr; ///< valid while the style draws; null: a rectangle

    /// The current shape's outline for `rect`.
    [[nodiscard]] QPainterPath shapePath(const QRectF& rect) const;
    /// Shrinks the frame; the content frame stays inside it.
    void shrinkFrame(const QMarginsF& margins);
    void shrinkContentFrame(const QMarginsF& margins);
    /// Strokes the current shape `width` wide just inside the frame, then moves the
    /// frame in by `width` so what follows draws inside the border.
    void strokeBorder(QPainter& painter, const QBrush& brush, qreal width);
};
