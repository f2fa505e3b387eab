/*
 * Makes photo items from an image, or from an upload body that is already encoded; the body's
 * bytes become the item's text as Latin-1. An item is turned into the data and mimeType pair of a
 * request's medium.
 */
#include "publishing/compose/QXPhotoItem.h"

#include <QImage>

QXPhotoItem::QXPhotoItem(QString data, QString mimeType, const QSize& size)
    : m_data(std::move(data))
    , m_mimeType(std::move(mimeType))
    , m_size(size)
{ }

std::shared_ptr<QXPhotoItem> QXPhotoItem::itemWithImage(const QImage& image)
{
    // The image is encoded as it stands, with no scaling.
    return itemWithBody(UploadImage::encode(image));
}

std::shared_ptr<QXPhotoItem> QXPhotoItem::itemWithBody(const UploadImage::Body& body)
{
    return std::make_shared<QXPhotoItem>(
        QString::fromLatin1(body.data), UploadImage::kMimeType, body.size);
}

QJsonObject QXPhotoItem::medium() const
{
    return { { QStringLiteral("data"), m_data }, { QStringLiteral("mimeType"), m_mimeType } };
}
