/*
 * Resolves image names to files in the resource root's images folder, reads each file's size once,
 * and renders pixmaps for a requested point size and pixel ratio. source() turns a name into a
 * cached Source through baseName() and filePath(), and a miss is stored as an empty path. pixmap()
 * renders through render() and keeps the results in a QCache bounded by kilobytes and keyed by
 * path, size and ratio. stretchableImage() and patternBrush() are built on pixmap(). One shared
 * instance holds every cache; changing the root or resetting empties them, and the idle trim and
 * the application's post routine drop renders.
 */
#include "platform/framework/ImageLoader.h"

#include "platform/kit/IdleMemoryTrim.h"
#include "platform/base/SingletonResets.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtDebug>
#include <cmath>

namespace {

// width="N" height="N" on the root <svg>, both whole numbers; empty otherwise.
QSize wholeSvgSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    // Skips the prolog, comments and any DOCTYPE up to the first start element. With no element at
    // all, isStartElement() is false and the size is empty.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) { }
    if (!reader.isStartElement() || reader.name() != u"svg")
        return {};
    const auto whole = [&](QLatin1StringView name) {
        const QStringView text = reader.attributes().value(name);
        bool ok = false;
        const int value = text.toInt(&ok);
        // When the text is empty, ok is false, so front() is never reached. The digit test rejects
        // a leading sign or space, and "12px" or "12.5" fail toInt. Each of these gives 0.
        return ok && value > 0 && text.front().isDigit() ? value : 0;
    };
    // If either side is 0 the size is empty, and the caller falls back to a full parse.
    return { whole(QLatin1StringView("width")), whole(QLatin1StringView("height")) };
}

// The total cost of m_pixmaps is counted in kilobytes, as kilobytesOf() measures them: 64 MiB of
// renders.
constexpr int kCacheKilobytes = 64 * 1024;

// What a render's pixels take (32 bits each): the cache's cost of it.
qsizetype kilobytesOf(const QPixmap& pixmap)
{
    // Widening before the multiply keeps large sizes from overflowing int. For example, 100x50
    // gives 20000/1024, which truncates to 19. Anything under 256 pixels gives 0, which is why
    // insert() raises the cost to at least 1.
    return qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024;
}

QString& rootOverride()
{
    // Registers the reset here as well, so setting a root before shared() is ever called is still
    // undone by the singleton resets.
    SingletonResets::addOnce<&ImageLoader::resetForTests>();
    static QString root;
    return root;
}

} // namespace

ImageLoader::ImageLoader()
    : m_pixmaps(kCacheKilobytes)
{ }

// The lambda runs only on the first call. It ties the cache's lifetime to the application and
// gives the idle trim the default 128 KB threshold.
ImageLoader& ImageLoader::shared()
{
    SingletonResets::addOnce<&ImageLoader::resetForTests>();
    static ImageLoader loader;
    static const bool hooked = [] {
        // Pixmaps must go while the application still exists, not with the statics.
        qAddPostRoutine([] { loader.clearCache(); });
        IdleMemoryTrim::addRelease(
            QCoreApplication::instance(), [] { loader.dropUnsharedLarge(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return loader;
}

void ImageLoader::dropUnsharedLarge(qsizetype minKilobytes)
{
    // Iterates over a copy of the keys because entries are removed during the loop.
    const QList<QString> keys = m_pixmaps.keys();
    for (const QString& key : keys) {
        const QPixmap* pixmap = m_pixmaps.object(key);
        // isDetached() is false while any caller still holds a copy of the render, so pixmaps that
        // are in use stay. For example, an unshared 256x256 render costs 256 KB and is dropped.
        if (!pixmap || !pixmap->isDetached())
            continue;
        if (kilobytesOf(*pixmap) >= minKilobytes)
            m_pixmaps.remove(key);
    }
}

void ImageLoader::setResourceRoot(const QString& path)
{
    rootOverride() = path;
    // Cached paths and misses belong to the old root, so they are cleared. The reported misses are
    // kept.
    shared().clearCache();
}

QString ImageLoader::resourceRoot()
{
    // An empty override means none has been set. Next comes the build's resources folder if it
    // exists, and last the folder beside the program, whose existence is not checked.
    if (!rootOverride().isEmpty())
        return rootOverride();
#ifdef DUV_RESOURCES_DIR
    const QString built = QStringLiteral(DUV_RESOURCES_DIR);
    if (QFileInfo(built).isDir())
        return built;
#endif
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    return beside;
}

void ImageLoader::resetForTests()
{
    rootOverride().clear();
    shared().clearCache();
    // Unlike clearCache(), this also forgets which misses were logged, so each test sees its own
    // warnings.
    shared().m_reportedMisses.clear();
}

void ImageLoader::clearCache()
{
    // m_reportedMisses survives this call, so a missing name still warns only once per process.
    m_sources.clear();
    m_pixmaps.clear();
    m_stretchables.clear();
}

QString ImageLoader::baseName(const QString& nameOrUrl)
{
    QString name = nameOrUrl.trimmed();
    if (name.startsWith(QLatin1String(kBundleScheme), Qt::CaseInsensitive))
        name = name.mid(int(qstrlen(kBundleScheme)));
    for (const char* extension : { ".png", ".svg", ".jpg", ".jpeg", ".gif" }) {
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) {
            name.chop(int(qstrlen(extension)));
            break;
        }
    }
    for (const char* scale : { "@2x", "@3x" }) {
        if (name.endsWith(QLatin1String(scale))) {
            name.chop(3);
            break;
        }
    }
    // Names come from markup too: keep them inside the images folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0))
        || name.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        // Only whole ".." segments are refused: "a/../b" is empty here, while "..a" passes.
        return {};
    }
    return name;
}

QString ImageLoader::filePath(const QString& nameOrUrl) const
{
    const QString base = baseName(nameOrUrl);
    if (base.isEmpty())
        return {};
    const QString folder = resourceRoot() + QStringLiteral("/images/");
    // The first regular file wins in this order, so an SVG is preferred over "@2x.png", which is
    // preferred over ".png", which is preferred over ".jpg".
    for (const char* suffix : { ".svg", "@2x.png", ".png", ".jpg" }) {
        const QString path = folder + base + QLatin1String(suffix);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

const ImageLoader::Source* ImageLoader::source(const QString& nameOrUrl)
{
    const QString base = baseName(nameOrUrl);
    if (const auto it = m_sources.constFind(base); it != m_sources.cend())
        return it->path.isEmpty() ? nullptr : &*it;

    Source found;
    found.path = filePath(nameOrUrl);
    if (found.path.endsWith(QLatin1String(".svg"))) {
        // The size alone is read from the root element where it is given in whole
        // numbers: the whole document is parsed when the image is drawn anyway.
        if (const QSize size = wholeSvgSize(found.path); !size.isEmpty()) {
            found.vector = true;
            found.pointSize = size;
        } else if (QSvgRenderer renderer(found.path); renderer.isValid()) {
            found.vector = true;
            found.pointSize = renderer.defaultSize();
        } else {
            qWarning() << "ImageLoader: unreadable SVG" << found.path;
            // A cleared path stores this base name as a miss.
            found.path.clear();
        }
    } else if (!found.path.isEmpty()) {
        QImageReader reader(found.path);
        const qreal scale = found.path.endsWith(QLatin1String("@2x.png")) ? 2 : 1;
        // A "@2x.png" file of 64x48 pixels is 32x24 points.
        found.pointSize = QSizeF(reader.size()) / scale;
        // An unreadable raster file gives an invalid size, which becomes a miss.
        if (found.pointSize.isEmpty())
            found.path.clear();
    } else if (!nameOrUrl.trimmed().isEmpty() && !m_reportedMisses.contains(nameOrUrl)) {
        // Once per name, even after the cache is emptied: a list redraws often.
        m_reportedMisses.insert(nameOrUrl);
        qWarning() << "ImageLoader: no image named" << nameOrUrl << "under" << resourceRoot();
    }
    // Hits and misses are both stored, so the file system is not probed again for this base until
    // the cache is cleared.
    const auto it = m_sources.insert(base, found);
    return it->path.isEmpty() ? nullptr : &*it;
}

qreal ImageLoader::effectiveRatio(qreal devicePixelRatio)
{
    if (devicePixelRatio > 0)
        return devicePixelRatio;
    // Zero or a negative value means the application's ratio. Without a QGuiApplication, such as
    // under a QCoreApplication, the ratio is 1.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? qApp->devicePixelRatio()
                                                                        : 1.0;
}

QPixmap ImageLoader::render(const Source& source, const QSizeF& pointSize, qreal dpr) const
{
    // Pixel counts round up, with 0.01 of slack so float noise does not add a pixel. For example,
    // 24 pt at 1.5 gives 36, and 35.99 rounds up to 36. At 2.0, 10.3 pt gives 20.59, which rounds
    // up to 21. At least one pixel is always made.
    const QSize pixels(std::max(1, int(std::ceil(pointSize.width() * dpr - 0.01))),
        std::max(1, int(std::ceil(pointSize.height() * dpr - 0.01))));
    QImage image;
    if (source.vector) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The SVG is parsed again for each render; the pixmap cache keeps this from repeating for
        // the same size and ratio.
        QSvgRenderer renderer(source.path);
        renderer.render(&painter, QRectF(0, 0, pixels.width(), pixels.height()));
    } else {
        image = QImage(source.path);
        if (image.size() != pixels)
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // With its ratio set, the pixmap paints at its size in points: 36 pixels at 1.5 is 24 points.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QSizeF ImageLoader::pointSize(const QString& nameOrUrl)
{
    const Source* found = source(nameOrUrl);
    return found ? found->pointSize : QSizeF();
}

QPixmap ImageLoader::pixmap(const QString& nameOrUrl, qreal devicePixelRatio)
{
    const Source* found = source(nameOrUrl);
    // Calls source() a second time inside the sized overload, which is a cache hit.
    return found ? pixmap(nameOrUrl, found->pointSize, devicePixelRatio) : QPixmap();
}

QPixmap ImageLoader::pixmap(
    const QString& nameOrUrl, const QSizeF& pointSize, qreal devicePixelRatio)
{
    const Source* found = source(nameOrUrl);
    // An empty requested size returns a null pixmap without rendering.
    if (!found || pointSize.isEmpty())
        return {};
    const qreal dpr = effectiveRatio(devicePixelRatio);
    // The key uses the resolved path, so every distinct size and ratio of one file gets its own
    // render, for example "…/a.svg|24x24@2".
    const QString key = QStringLiteral("%1|%2x%3@%4")
                            .arg(found->path)
                            .arg(pointSize.width())
                            .arg(pointSize.height())
                            .arg(dpr);
    if (const QPixmap* cached = m_pixmaps.object(key))
        return *cached;
    const QPixmap rendered = render(*found, pointSize, dpr);
    // QCache owns the new pixmap. A render that costs more than the whole budget is not kept, but
    // it is still returned.
    m_pixmaps.insert(key, new QPixmap(rendered), std::max<qsizetype>(1, kilobytesOf(rendered)));
    return rendered;
}

StretchableImage ImageLoader::stretchableImage(
    const QString& nameOrUrl, int leftCapWidth, int topCapHeight, qreal devicePixelRatio)
{
    const qreal dpr = effectiveRatio(devicePixelRatio);
    // This key uses the base name rather than the path, and its entries are never evicted except
    // by clearCache().
    const QString key = QStringLiteral("%1|%2,%3@%4")
                            .arg(baseName(nameOrUrl))
                            .arg(leftCapWidth)
                            .arg(topCapHeight)
                            .arg(dpr);
    if (const auto it = m_stretchables.constFind(key); it != m_stretchables.cend())
        return *it;
    // The ratio is already resolved, so the inner call does not look it up again.
    const QPixmap image = pixmap(nameOrUrl, dpr);
    if (image.isNull())
        return {};
    const StretchableImage stretchable(image, leftCapWidth, topCapHeight);
    m_stretchables.insert(key, stretchable);
    return stretchable;
}

QBrush ImageLoader::patternBrush(const QString& nameOrUrl, qreal devicePixelRatio)
{
    const QPixmap image = pixmap(nameOrUrl, devicePixelRatio);
    // A null pixmap gives a default brush, which paints nothing.
    return image.isNull() ? QBrush() : QBrush(image);
}
