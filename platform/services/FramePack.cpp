#include "platform/services/FramePack.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <minizip/unzip.h>

namespace {

// Closes the archive on every way out.
class ZipReader
{
public:
    explicit ZipReader(const QString& path)
        : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    { }
    ~ZipReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    [[nodiscard]] bool isOpen() const { return m_zip != nullptr; }

    // Sizes of every entry by name; nullopt for an archive over the caps.
    [[nodiscard]] std::optional<QHash<QString, qint64>> entries()
    {
        QHash<QString, qint64> list;
        for (int status = unzGoToFirstFile(m_zip); status == UNZ_OK;
             status = unzGoToNextFile(m_zip)) {
            if (list.size() >= FramePack::kMaxEntries)
                return std::nullopt;
            unz_file_info64 info;
            char name[256];
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0)
                != UNZ_OK)
                return std::nullopt;
            list.insert(QString::fromUtf8(name), qint64(info.uncompressed_size));
        }
        return list;
    }

    // The entry's bytes, read no further than `maxBytes`; nullopt when bigger or unreadable.
    [[nodiscard]] std::optional<QByteArray> read(const QString& name, qint64 maxBytes)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        char buffer[16384];
        int got = 0;
        bool ok = true;
        // The header's size can lie; the count read is what is held to the cap.
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            if (data.size() + got > maxBytes) {
                ok = false;
                break;
            }
            data.append(buffer, got);
        }
        if (got < 0)
            ok = false;
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            ok = false; // a CRC mismatch shows here
        return ok ? std::optional<QByteArray>(data) : std::nullopt;
    }

private:
    unzFile m_zip;
};

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

std::optional<FramePack> FramePack::load(const QString& zipPath)
{
    ZipReader zip(zipPath);
    if (!zip.isOpen())
        return std::nullopt;
    const std::optional<QHash<QString, qint64>> entries = zip.entries();
    if (!entries || !entries->contains(kManifestName))
        return std::nullopt;
    const std::optional<QByteArray> manifestBytes = zip.read(kManifestName, kMaxEntryBytes);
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
        if (entries->value(file) > kMaxEntryBytes)
            return std::nullopt;
        std::optional<QByteArray> data = zip.read(file, kMaxEntryBytes);
        if (!data)
            return std::nullopt;
        frame.isSvg = file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
        frame.data = std::move(*data);
        if (render(frame, QSize(16, 16)).isNull())
            return std::nullopt;
        pack.m_frames.append(std::move(frame));
    }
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
    if (size.isEmpty())
        return {};
    if (!frame.isSvg) {
        const QImage image = QImage::fromData(frame.data);
        return image.isNull() ? image
                              : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QSvgRenderer renderer(frame.data);
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
