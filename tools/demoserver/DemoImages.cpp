/*
 * Keeps the media pictures as JPEG files in one folder, each named after a checked name, and
 * serves them by URL path. Uploads pass two stages: uploadBytes checks the Base64 text and the
 * picture's header without decoding anything, then workUpload decodes the picture, caps each side
 * at kMaxSide and re-encodes it. serve reads the stored file, scales it down to one of the fixed
 * sizes and caches the bytes per URL path in m_scaled. saveEncoded and remove empty that cache, so
 * no scaled copy outlives a changed file.
 */
#include "tools/demoserver/DemoImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

namespace {

constexpr qsizetype kMaxUploadBytes = 4 * 1024 * 1024;
constexpr int kMaxSide = 2048;
// Larger uploads are refused; smaller ones are scaled down to kMaxSide.
constexpr int kMaxUploadSide = 8192;
const int kSizes[] = { 32, 64, 100, 200, 300, 400 };

bool validName(const QString& name)
{
    // A name starts with a letter or digit, followed by up to 63 more letters, digits or '-'. It
    // has no '/' or '.', so filePath always names a file directly in the media folder.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 85 of 100. A failed save leaves the bytes empty, which saveEncoded refuses.
    image.save(&buffer, "JPG", 85);
    return bytes;
}

} // namespace

DemoImages::DemoImages(QString mediaDir)
    : m_dir(std::move(mediaDir))
{
    QDir().mkpath(m_dir);
}

QString DemoImages::filePath(const QString& name) const
{
    return m_dir + u'/' + name + QStringLiteral(".jpg");
}

bool DemoImages::exists(const QString& name) const
{
    return validName(name) && QFile::exists(filePath(name));
}

bool DemoImages::save(const QString& name, const QImage& image)
{
    return !image.isNull() && saveEncoded(name, encode(image));
}

bool DemoImages::saveEncoded(const QString& name, const QByteArray& jpeg)
{
    if (!validName(name) || jpeg.isEmpty())
        return false;
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size())
        return false;
    // The whole cache is dropped, since scaled copies of this name would otherwise still be
    // served.
    m_scaled.clear();
    return true;
}

QByteArray DemoImages::encode(const QImage& image)
{
    // JPEG has no alpha channel, so the picture is first made opaque 32-bit.
    return jpeg(image.convertToFormat(QImage::Format_RGB32));
}

DemoImages::Upload DemoImages::uploadBytes(const QString& base64)
{
    // Base64 uses four characters for every three bytes, so 4 MiB allows 4194304 * 4 / 3 + 8 =
    // 5592413 characters; the 8 covers padding.
    if (base64.size() > kMaxUploadBytes * 4 / 3 + 8)
        demoFail(400);
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1());
    if (!decoded || decoded.decoded.isEmpty())
        demoFail(400);
    QBuffer buffer;
    buffer.setData(decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxUploadSide || size.height() > kMaxUploadSide)
        demoFail(400);
    // The most the decoder itself would allocate (QImageReader::allocationLimit), so that a
    // picture it would refuse is refused before it is queued.
    const QImage::Format format = reader.imageFormat();
    // A format the header does not name counts as 32 bits a pixel. For example, 4000 x 3000 at 32
    // bits is 48000000 bytes, which is compared with the reader's limit in megabytes; a limit of 0
    // means there is none.
    const qint64 depth
        = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const qint64 pixelBytes = qint64(size.width()) * size.height() * depth / 8;
    if (limit > 0 && pixelBytes > limit)
        demoFail(400);
    return { decoded.decoded, pixelBytes };
}

QByteArray DemoImages::workUpload(const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes) || image.width() > kMaxUploadSide
        || image.height() > kMaxUploadSide)
        return {};
    // Fits inside 2048 x 2048 and keeps the aspect ratio: 4000 x 3000 becomes 2048 x 1536.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return encode(image);
}

void DemoImages::remove(const QString& name)
{
    if (validName(name))
        QFile::remove(filePath(name));
    m_scaled.clear();
}

DemoReply DemoImages::serve(const QString& urlPath)
{
    static const QRegularExpression pattern(
        QStringLiteral("^/media/([a-z0-9][a-z0-9-]{0,63})/(origin|[0-9]{1,4})\\.jpg$"));
    const QRegularExpressionMatch match = pattern.match(urlPath);
    if (!match.hasMatch() || !exists(match.captured(1)))
        return DemoReply::error(404, 404);
    const QString name = match.captured(1);
    const QString size = match.captured(2);
    DemoReply reply;
    reply.contentType = QByteArrayLiteral("image/jpeg");
    // Keyed by the whole path, so "origin" and each size of one name are cached separately.
    if (QByteArray* cached = m_scaled.object(urlPath)) {
        reply.body = *cached;
        return reply;
    }
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return DemoReply::error(404, 404);
    reply.body = file.readAll();
    if (size != QLatin1String("origin")) {
        const int side = size.toInt();
        // The pattern allows up to four digits, but only the listed sides are served: "150.jpg"
        // gives 404.
        if (std::find(std::begin(kSizes), std::end(kSizes), side) == std::end(kSizes))
            return DemoReply::error(404, 404);
        QImage image;
        // The shorter side becomes `side`: 800 x 600 asked at 200 becomes 266 x 200. A picture no
        // larger than `side` keeps its stored bytes.
        if (image.loadFromData(reply.body) && (image.width() > side || image.height() > side)) {
            reply.body = jpeg(
                image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        }
    }
    // The cost is in kilobytes, rounded up, against a 32 MiB budget: 50000 bytes cost 48 + 1 = 49.
    // The cache owns the new array.
    m_scaled.insert(urlPath, new QByteArray(reply.body), int(reply.body.size() / 1024) + 1);
    return reply;
}
