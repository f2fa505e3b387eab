#include "platform/services/UploadImage.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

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

// The size to decode a picture stored as `stored` at for a user who keeps `kept` of it
// (both as stored): twice that, so the user's own scaling halves it at least and comes
// out as sharp as from the whole picture, as long as that stays within kMaxReadPixels,
// and never less than `kept`. Rounded up to whole eighths of the picture, the sizes a
// JPEG decodes to by itself: a second resampling to a size in between would soften it.
QSize readSize(const QSize& stored, const QSize& kept)
{
    const double needed
        = std::max(double(kept.width()) / stored.width(), double(kept.height()) / stored.height());
    const auto eighths
        = [](double fraction) { return std::clamp(int(std::ceil(8 * fraction - 1e-9)), 1, 8); };
    const auto pixels
        = [&stored](int m) { return double(stored.width()) * stored.height() * m * m / 64; };
    int m = eighths(UploadImage::kReadHeadroom * needed);
    while (m > eighths(needed) && pixels(m) > double(UploadImage::kMaxReadPixels))
        --m;
    if (m == 8)
        return stored;
    // Rounded down: the decoder's own size (rounded up) is then at most a pixel larger.
    return QSize(std::max(1, stored.width() * m / 8), std::max(1, stored.height() * m / 8));
}

QImage readFitted(QImageReader& reader, const UploadImage::Fit& fit)
{
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (fit && !stored.isEmpty()) {
        // The decoder scales the grid as stored, before the orientation turns it.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize kept = fit(turned ? stored.transposed() : stored);
        if (!kept.isEmpty()) {
            const QSize size = readSize(stored, turned ? kept.transposed() : kept);
            if (size != stored)
                reader.setScaledSize(size);
        }
    }
    return reader.read();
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

QImage UploadImage::readOriented(const QString& path, const Fit& fit)
{
    QImageReader reader(path);
    return readFitted(reader, fit);
}

QImage UploadImage::readOriented(const QByteArray& bytes, const Fit& fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFitted(reader, fit);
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
    return prepare(readOriented(path, &UploadImage::scaledSize));
}

void UploadImage::prepareAsync(const QImage& image, QObject* receiver, Done done)
{
    runAsync([image] { return prepare(image); }, receiver, std::move(done));
}

void UploadImage::prepareFileAsync(const QString& path, QObject* receiver, Done done)
{
    runAsync([path] { return prepareFile(path); }, receiver, std::move(done));
}
