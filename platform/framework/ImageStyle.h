#pragma once

#include "platform/framework/StylePart.h"
#include "platform/kit/ContentMode.h"

#include <QString>

// Draws an image into the content frame, clipped to the current shape. The image is a
// bundle image by name ("a.png", "bundle://a@2x.png"), or, with no name, the element's
// own image (StyleContext::image or a bundle URL in StyleContext::imageUrl), with a
// default image when the element has none. Non-zero caps make it stretchable (nine
// slices); otherwise the content mode places it at its own size or the given size.
class ImageStyle final : public StylePart
{
public:
    struct Params
    {
        QString name; ///< empty: the element's image
        QString defaultName; ///< shown when there is no image
        ContentMode contentMode = ContentMode::ScaleToFill;
        QSizeF size; ///< empty: the image's own size
        int leftCap = 0;
        int topCap = 0;
    };

    explicit ImageStyle(const Params& params);
    /// A bundle image stretched with caps (points).
    [[nodiscard]] static ImageStyle stretchable(const QString& name, int leftCap, int topCap);
    /// A bundle image at its own size, placed by `mode`.
    [[nodiscard]] static ImageStyle placed(
        const QString& name, ContentMode mode = ContentMode::Center);

    [[nodiscard]] const Params& params() const { return m_params; }
    /// The bundle image this part shows for `context` (empty when it shows a pixmap).
    [[nodiscard]] QString imageNameFor(const StyleContext& context) const;

    void draw(QPainter& painter, StyleContext& context) const override;
    void measure(Measure& measure, const StyleContext& context) const override;

private:
    [[nodiscard]] QSizeF naturalSize(const StyleContext& context) const;

    Params m_params;
};
