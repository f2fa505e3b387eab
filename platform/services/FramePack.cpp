/*
 * Loads photo frame packs from zip archives through the optional zip module, and draws a frame at
 * a requested size. load lists the entries, reads and checks the manifest, then reads every named
 * image and trial-renders it. Any failure along the way discards the whole pack. loadAll applies
 * load to each .zip in a folder, in name order.
 */
#include "platform/services/FramePack.h"

#include "platform/modules/ModuleLoader.h"
#include "platform/modules/zip/ZipModuleApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Without the zip module there are no packs, as with an empty pack folder.
std::unique_ptr<ZipArchiveReader> openArchive(const QString& path)
{
    ZipModuleApi* zip
        = ModuleLoader::module<ZipModuleApi>("duv-zip", DUV_ZIP_MODULE_ENTRY, "no frame packs");
    // When the module is absent, every load fails.
    return zip ? zip->open(path) : nullptr;
}

bool isPlainFileName(const QString& name)
{
    // Names holding a separator, or the dot names, are refused, so the manifest can only name
    // entries at the archive's top level.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

std::optional<FramePack> FramePack::load(const QString& zipPath)
{
    const std::unique_ptr<ZipArchiveReader> zip = openArchive(zipPath);
    if (!zip)
        return std::nullopt;
    // Listing is bounded by kMaxEntries. It maps each entry name to its size, which is checked
    // below before any read.
    const std::optional<QHash<QString, qint64>> entries = zip->entries(kMaxEntries);
    if (!entries || !entries->contains(kManifestName))
        return std::nullopt;
    const std::optional<QByteArray> manifestBytes = zip->read(kManifestName, kMaxEntryBytes);
    if (!manifestBytes)
        return std::nullopt;
    const QJsonDocument manifest = QJsonDocument::fromJson(*manifestBytes);
    if (!manifest.isObject() || !manifest.object().value(u"frames").isArray())
        return std::nullopt;

    FramePack pack;
    pack.m_name = manifest.object().value(u"name").toString();
    for (const QJsonValue& value : manifest.object().value(u"frames").toArray()) {
        const QJsonObject object = value.toObject();
        Frame frame;
        frame.id = object.value(u"id").toString();
        frame.title = object.value(u"title").toString();
        const QString file = object.value(u"file").toString();
        if (frame.id.isEmpty() || !isPlainFileName(file) || !entries->contains(file))
            return std::nullopt;
        // The declared size is checked first, so an oversized image is never read. The read itself
        // is also bounded.
        if (entries->value(file) > kMaxEntryBytes)
            return std::nullopt;
        std::optional<QByteArray> data = zip->read(file, kMaxEntryBytes);
        if (!data)
            return std::nullopt;
        // SVG is decided by extension alone; any other file is decoded as a raster image.
        frame.isSvg = file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
        frame.data = std::move(*data);
        // The trial render only proves the data decodes. The raw bytes are kept, and the image is
        // drawn again at each size asked for.
        if (render(frame, QSize(16, 16)).isNull())
            return std::nullopt;
        pack.m_frames.append(std::move(frame));
    }
    // A manifest whose frames list is empty gives no pack.
    if (pack.m_frames.isEmpty())
        return std::nullopt;
    return pack;
}

QList<FramePack> FramePack::loadAll(const QString& directory)
{
    QList<FramePack> packs;
    const QDir dir(directory);
    for (const QString& file :
        dir.entryList({ QStringLiteral("*.zip") }, QDir::Files, QDir::Name)) {
        if (std::optional<FramePack> pack = load(dir.filePath(file)))
            packs.append(std::move(*pack));
    }
    return packs;
}

QString FramePack::bundledDirectory()
{
#ifdef DUV_FRAME_PACK_DIR
    // A build-time folder is preferred when it exists; otherwise the folder next to the executable
    // is used.
    if (QDir(QStringLiteral(DUV_FRAME_PACK_DIR)).exists())
        return QStringLiteral(DUV_FRAME_PACK_DIR);
#endif
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/framepacks");
}

QImage FramePack::render(int index, const QSize& size) const
{
    if (index < 0 || index >= m_frames.size())
        return {};
    return render(m_frames.at(index), size);
}

QImage FramePack::render(const Frame& frame, const QSize& size)
{
    // An empty or negative size gives a null image.
    if (size.isEmpty())
        return {};
    if (!frame.isSvg) {
        const QImage image = QImage::fromData(frame.data);
        // A raster is stretched to the exact size, ignoring its aspect ratio. It is converted to
        // the same premultiplied format the SVG path produces.
        return image.isNull() ? image
                              : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QSvgRenderer renderer(frame.data);
    if (!renderer.isValid())
        return {};
    // The SVG is stretched over the whole image as well, onto a transparent background.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
