#include "platform/framework/image/NetImageDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

QImage NetImageDecoder::decode(const QByteArray& bytes, int maxSide, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid()) {
        if (qint64(full.width()) * full.height() > maxPixels)
            return {};
        if (full.width() > maxSide || full.height() > maxSide)
            reader.setScaledSize(full.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void NetImageDecoder::decodeAsync(
    QByteArray bytes, QObject* owner, std::function<void(const QImage&)> done)
{
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start(
        [guard, bytes = std::move(bytes), done = std::move(done)]() mutable {
            QImage image = decode(bytes);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, image = std::move(image), done = std::move(done)] {
                    if (guard)
                        done(image);
                },
                Qt::QueuedConnection);
        });
}
