#pragma once

#include "platform/kit/StretchableImage.h"

#include <QBrush>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSizeF>
#include <QString>

// The app's bundle images. Every image is an SVG file under <resource root>/images/
// whose own size is the image's size in points; "name.png", "name@2x.png" and
// "bundle://name@2x.png" all name <root>/images/name.svg (a raster file of the same
// name is taken when there is no SVG). Images are rendered for the screen's pixel
// ratio and cached. A missing image gives a null pixmap and one warning naming it.
class ImageLoader final
{
public:
    static constexpr const char* kBundleScheme = "bundle://";

    /// The process-wide loader.
    [[nodiscard]] static ImageLoader& shared();

    /// The folder holding images/ (and the other resources). Default: the source tree's
    /// resources folder this build was made from, else "resources" beside the program.
    static void setResourceRoot(const QString& path);
    [[nodiscard]] static QString resourceRoot();

    /// Forgets the cache and any resource root set (tests).
    static void resetForTests();

    /// The image's base name: "bundle://a/b@2x.png" -> "a/b"; empty for names that could
    /// leave the images folder ("..", absolute paths) or name nothing.
    [[nodiscard]] static QString baseName(const QString& nameOrUrl);

    /// Path of the file that backs the image, or empty when there is none.
    [[nodiscard]] QString filePath(const QString& nameOrUrl) const;
    [[nodiscard]] bool contains(const QString& nameOrUrl) const
    {
        return !filePath(nameOrUrl).isEmpty();
    }

    /// Size in points; empty when the image is missing.
    [[nodiscard]] QSizeF pointSize(const QString& nameOrUrl);

    /// The image at its own size. `devicePixelRatio` 0 means the application's.
    [[nodiscard]] QPixmap pixmap(const QString& nameOrUrl, qreal devicePixelRatio = 0);
    /// The image rendered at `pointSize` (vector images stay sharp at any size).
    [[nodiscard]] QPixmap pixmap(
        const QString& nameOrUrl, const QSizeF& pointSize, qreal devicePixelRatio = 0);

    /// The image as a stretchable image with the given caps (points).
    [[nodiscard]] StretchableImage stretchableImage(
        const QString& nameOrUrl, int leftCapWidth, int topCapHeight, qreal devicePixelRatio = 0);

    /// A brush tiling the image at its own size (a "pattern colour").
    [[nodiscard]] QBrush patternBrush(const QString& nameOrUrl, qreal devicePixelRatio = 0);

    void clearCache();
    /// Drops the cached renders of at least `minKilobytes` nobody else holds: a
    /// screen-sized picture shown once (a coach mark, a backdrop) is not kept for
    /// the idle app.
    void dropUnsharedLarge(qsizetype minKilobytes = kLargeKilobytes);
    static constexpr qsizetype kLargeKilobytes = 128;

private:
    ImageLoader();

    struct Source
    {
        QString path;
        QSizeF pointSize;
        bool vector = false;
    };

    [[nodiscard]] const Source* source(const QString& nameOrUrl);
    [[nodiscard]] QPixmap render(const Source& source, const QSizeF& pointSize, qreal dpr) const;
    [[nodiscard]] static qreal effectiveRatio(qreal devicePixelRatio);

    QHash<QString, Source> m_sources; // by base name; an empty path records a miss
    QCache<QString, QPixmap> m_pixmaps;
    QHash<QString, StretchableImage> m_stretchables; // sliced once per name, caps and ratio
    QSet<QString> m_reportedMisses; // names already logged as missing
};
