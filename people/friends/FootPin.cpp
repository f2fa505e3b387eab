/*
 * Maps a footprint's list index to its numbered marker image.
 */
#include "people/friends/FootPin.h"

#include "platform/framework/ImageLoader.h"

QString FootPin::imageNameForIndex(int index)
{
    if (index < 0 || index >= kMarkerCount)
        return {};
    return QStringLiteral("marker_%1@2x.png").arg(index + 1, 3, 10, QLatin1Char('0'));
}

QPixmap FootPin::imageForIndex(int index)
{
    const QString name = imageNameForIndex(index);
    if (name.isEmpty())
        return {};
    return ImageLoader::shared().pixmap(name, QSizeF(kSize, kSize));
}
