#pragma once

#include "tools/demoserver/DemoPictogram.h"

#include <QImage>
#include <QString>

// Draws the demo world's pictures with QPainter: avatars, photos, profile
// backgrounds, banners and square tiles. The same seed always gives the same
// picture; nothing is read from outside.
class DemoImageGenerator final
{
public:
    /// What a photo shows, so that its caption can say so.
    enum class Scene {
        Coffee, ///< a cup on a wooden table
        Lake, ///< hills over water
        Mountains, ///< ranges of hills
        Meadow, ///< hills over a field
        City, ///< a skyline over the street
        Riverside, ///< a skyline over water
        Flowers, ///< a field of flowers
        Sea, ///< open water to the horizon
    };

    [[nodiscard]] static QImage avatar(quint32 seed, int gender, const QString& nickname);
    // A landscape: sky, sun or moon, hills or a skyline, water or a field.
    [[nodiscard]] static QImage photo(quint32 seed);
    /// A photo of `scene`, by day or in the evening; the seed varies the details.
    [[nodiscard]] static QImage photo(quint32 seed, Scene scene, bool evening);
    [[nodiscard]] static QImage background(quint32 seed);
    [[nodiscard]] static QImage banner(quint32 seed, const QString& title);
    [[nodiscard]] static QImage tile(quint32 seed, const QString& title);
    /// A square tile: its pictogram above its title.
    [[nodiscard]] static QImage tile(quint32 seed, const QString& title, DemoPictogram pictogram);
    /// An application's icon: its pictogram on a rounded coloured square.
    [[nodiscard]] static QImage appIcon(quint32 seed, DemoPictogram pictogram);
};
