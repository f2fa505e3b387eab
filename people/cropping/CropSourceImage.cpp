#include "people/cropping/CropSourceImage.h"

namespace CropSourceImage {

QSize croppingSize(const QSize& size)
{
    if (size.isEmpty())
        return {};
    const int width = size.width() > size.height() ? kLandscapeWidth : kPortraitWidth;
    const int height = qMax(1, qRound(qreal(size.height()) * width / size.width()));
    return { width, height };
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
