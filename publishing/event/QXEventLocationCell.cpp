/*
 * The time-row cell again, this time with the insert image as its accessory view.
 */
#include "publishing/event/QXEventLocationCell.h"

#include "platform/framework/ImageLoader.h"

#include <QLabel>

QXEventLocationCell::QXEventLocationCell(QWidget* parent)
    : QXEventCalendarCell(parent)
{
    auto* accessory = new QLabel();
    const QPixmap image = ImageLoader::shared().pixmap(QString::fromLatin1(kAccessoryImage));
    accessory->setPixmap(image);
    // A missing image still reserves 22×22; a loaded image is sized in points by dividing out its
    // pixel ratio.
    accessory->resize(image.isNull() ? QSize(22, 22) : image.size() / image.devicePixelRatio());
    setAccessoryView(accessory);
}

QXEventLocationCell::~QXEventLocationCell() = default;
