/*
 * Decides which image a style part shows for an element, measures it, and draws it into the
 * content frame. imageNameFor() chooses between the fixed name, the element's own pixmap, a bundle
 * URL the loader can resolve, and the default name. naturalSize() and draw() both go through
 * imageNameFor(), so measuring and drawing agree. Caps send drawing through the loader's
 * stretchable image; otherwise the content mode's target rectangle sets the size and position.
 */
#include "platform/framework/ImageStyle.h"

#include "platform/framework/ImageLoader.h"

#include <QPaintDevice>
#include <QPainter>

ImageStyle::ImageStyle(const Params& params)
    : m_params(params)
{ }

ImageStyle ImageStyle::stretchable(const QString& name, int leftCap, int topCap)
{
    return ImageStyle({ .name = name, .leftCap = leftCap, .topCap = topCap });
}

ImageStyle ImageStyle::placed(const QString& name, ContentMode mode)
{
    return ImageStyle({ .name = name, .contentMode = mode });
}

QString ImageStyle::imageNameFor(const StyleContext& context) const
{
    // A fixed name wins even when the element has its own pixmap.
    if (!m_params.name.isEmpty())
        return m_params.name;
    // An empty result tells the caller to draw context.image directly.
    if (!context.image.isNull())
        return {};
    // Only a bundle URL whose file exists is used. Other URLs, and missing bundle files, fall
    // through to the default name, which may itself be empty.
    if (context.imageUrl.startsWith(QLatin1String(ImageLoader::kBundleScheme), Qt::CaseInsensitive)
        && ImageLoader::shared().contains(context.imageUrl)) {
        return context.imageUrl;
    }
    return m_params.defaultName;
}

QSizeF ImageStyle::naturalSize(const StyleContext& context) const
{
    // An explicit size overrides the image's own size, for bundle images and pixmaps alike.
    if (!m_params.size.isEmpty())
        return m_params.size;
    const QString name = imageNameFor(context);
    if (name.isEmpty())
        return context.image.isNull() ? QSizeF() : context.image.deviceIndependentSize();
    return ImageLoader::shared().pointSize(name);
}

void ImageStyle::draw(QPainter& painter, StyleContext& context) const
{
    const QRectF& frame = context.contentFrame;
    if (frame.isEmpty())
        return;
    // With no paint device, the ratio is taken as 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString name = imageNameFor(context);
    const bool fromContext = name.isEmpty();
    if (fromContext && context.image.isNull())
        return;

    // The shape's path clips the drawing. Without a shape, only AspectFill is clipped to the
    // frame, since its target can spill over. Intersecting keeps any outer clip.
    if (context.shape)
        painter.setClipPath(context.shapePath(frame), Qt::IntersectClip);
    else if (m_params.contentMode == ContentMode::AspectFill)
        painter.setClipRect(frame, Qt::IntersectClip);

    // Caps apply only to bundle images. The stretched image fills the whole frame, and the content
    // mode is not used.
    if (!fromContext && (m_params.leftCap > 0 || m_params.topCap > 0)) {
        ImageLoader::shared()
            .stretchableImage(name, m_params.leftCap, m_params.topCap, dpr)
            .draw(painter, frame);
        return;
    }
    const QSizeF own = naturalSize(context);
    const QRectF target = rectForContentMode(m_params.contentMode, own, frame);
    // An empty natural size yields an empty target, so nothing is drawn.
    if (target.isEmpty())
        return;
    if (fromContext) {
        painter.drawPixmap(target, context.image, QRectF(context.image.rect()));
        return;
    }
    // Vector images are rendered at the size they are shown, so they stay sharp.
    const QPixmap pixmap = ImageLoader::shared().pixmap(name, target.size(), dpr);
    if (!pixmap.isNull())
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void ImageStyle::measure(Measure& measure, const StyleContext& context) const
{
    measure.fitContent(naturalSize(context));
}
