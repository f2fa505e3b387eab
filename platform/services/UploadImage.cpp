#include "platform/services/UploadImage.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void runAsync(std::function<UploadImage::Body()> job, QObject* receiver, UploadImage::Done done)
{
    Q_ASSERT(receiver);
    // The watcher lives with the receiver: when the receiver goes, so does the
    // hand-off, and a result that comes later reaches nobody.
    auto* watcher = new QFutureWatcher<UploadImage::Body>(receiver);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, receiver, [watcher, done = std::move(done)] {
            const UploadImage::Body body = watcher->result();
            watcher->deleteLater();
            if (done)
                done(body);
        });
    watcher->setFuture(QtConcurrent::run(std::move(job)));
}

} // namespace

QSize UploadImage::scaledSize(const QSize& size)
{
    if (size.isEmpty())
        return {};
    double factor = 1.0;
    if (size.width() > kMaxWidth)
        factor = double(kMaxWidth) / size.width();
    if (size.height() * factor > kMaxHeight)
        factor = double(kMaxHeight) / size.height();
    if (factor >= 1.0)
        return size;
    return QSize(qMax(1, qRound(size.width() * factor)), qMax(1, qRound(size.height() * factor)));
}

QImage UploadImage::scaled(const QImage& image)
{
    const QSize target = scaledSize(image.size());
    if (target.isEmpty() || target == image.size())
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage UploadImage::readOriented(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

QImage UploadImage::readOriented(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

UploadImage::Body UploadImage::encode(const QImage& image)
{
    Body body;
    if (image.isNull())
        return body;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    // JPEG has no alpha: transparent parts become white, not black.
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(opaque))
        return body;
    body.data = jpeg.toBase64();
    body.size = image.size();
    return body;
}

UploadImage::Body UploadImage::prepare(const QImage& image)
{
    return encode(scaled(image));
}

UploadImage::Body UploadImage::prepareFile(const QString& path)
{
    return prepare(readOriented(path));
}

void UploadImage::prepareAsync(const QImage& image, QObject* receiver, Done done)
{
    runAsync([image] { return prepare(image); }, receiver, std::move(done));
}

void UploadImage::prepareFileAsync(const QString& path, QObject* receiver, Done done)
{
    runAsync([path] { return prepareFile(path); }, receiver, std::move(done));
}
