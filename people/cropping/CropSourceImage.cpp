#include "people/cropping/CropSourceImage.h"

namespace CropSourceImage {

QSize croppingSize(const QSize& size)
{
    if (size.isEmpty())
        return {};
    const int width = size.width() > size.height() ? kLandscapeWidth : kPortraitWidth;
    const qreal height = qreal(size.height()) * width / size.width();
    if (height <= kMaxSide)
        return { width, qMax(1, qRound(height)) };
    // A strip or a long page: its length held to kMaxSide, the width in proportion.
    return { qMax(1, qRound(width * kMaxSide / height)), kMaxSide };
}

QImage scaledForCropping(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage scaled
        = image.scaled(croppingSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1);
    return scaled;
}

} // namespace CropSourceImage
