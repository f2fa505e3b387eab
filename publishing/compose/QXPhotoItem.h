#pragma once

#include "platform/services/UploadImage.h"
#include "publishing/compose/QXPostItem.h"

#include <QJsonObject>
#include <QString>

class QImage;

// The upload form of a photo: a JPEG at quality 0.7 in standard Base64 and the mime type
// text "jpg". In a request body the two travel as "data" and "mimeType" of "medium".
class QXPhotoItem final : public QXPostItem
{
public:
    QXPhotoItem(QString data, QString mimeType, const QSize& size = {});

    /// `image` as it stands (no scaling): JPEG 0.7, Base64 into data, "jpg".
    [[nodiscard]] static std::shared_ptr<QXPhotoItem> itemWithImage(const QImage& image);
    [[nodiscard]] static std::shared_ptr<QXPhotoItem> itemWithBody(const UploadImage::Body& body);

    [[nodiscard]] const QString& data() const { return m_data; }
    [[nodiscard]] const QString& mimeType() const { return m_mimeType; }
    /// Pixel size of the encoded photo.
    [[nodiscard]] QSize size() const { return m_size; }
    /// {"data": ..., "mimeType": ...}
    [[nodiscard]] QJsonObject medium() const;

private:
    QString m_data;
    QString m_mimeType;
    QSize m_size;
};

using QXPhotoItemPtr = std::shared_ptr<QXPhotoItem>;
