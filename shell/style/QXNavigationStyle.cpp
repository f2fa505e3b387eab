/*
 * Plugs the app's bar look into the kit's navigation defaults. install registers a background
 * painter and a back-item factory, and uninstall clears both. The painter draws the bar image
 * stretched over the bar at the device's pixel ratio; when the image cannot be loaded it fills the
 * bar with a flat colour instead.
 */
#include "shell/style/QXNavigationStyle.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationStack.h"
#include "shell/style/QXBarButtonItem.h"

#include <QPainter>

void QXNavigationStyle::install()
{
    NavigationBar::setDefaultBackgroundPainter(&QXNavigationStyle::drawBarBackground);
    NavigationStack::setDefaultBackItemFactory(&QXNavigationStyle::createBackItem);
}

void QXNavigationStyle::uninstall()
{
    // A null factory brings back the kit's plain back item; bars draw no background.
    NavigationStack::setDefaultBackItemFactory({});
    NavigationBar::setDefaultBackgroundPainter({});
}

void QXNavigationStyle::drawBarBackground(QPainter& painter, const QRect& rect)
{
    // A painter with no device draws at ratio 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString name = QString::fromLatin1(kBarBackgroundImage);
    const QPixmap image = ImageLoader::shared().pixmap(name, QSizeF(rect.size()), dpr);
    if (image.isNull()) {
        painter.fillRect(rect, QColor(24, 62, 88));
        return;
    }
    painter.drawPixmap(QRectF(rect), image, QRectF(image.rect()));
}

QWidget* QXNavigationStyle::createBackItem(Screen*, std::function<void()> goBack)
{
    // The previous screen is not used; a tap on the item only runs goBack.
    return new QXBarButtonItem(QXBarButtonKindBack, nullptr, std::move(goBack));
}
