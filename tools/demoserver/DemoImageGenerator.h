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
    [[nodiscard]] static QImage avatar(quint32 seed, int gender, const QString& nickname);
    // A landscape: sky, sun or moon, hills or a skyline, water or a field.
    [[nodiscard]] static QImage photo(quint32 seed);
    [[nodiscard]] static QImage background(quint32 seed);
    [[nodiscard]] static QImage banner(quint32 seed, const QString& title);
    [[nodiscard]] static QImage tile(quint32 seed, const QString& title);
    /// A square tile: its pictogram above its title.
    [[nodiscard]] static QImage tile(quint32 seed, const QString& title, DemoPictogram pictogram);
    /// An application's icon: its pictogram on a rounded coloured square.
    [[nodiscard]] static QImage appIcon(quint32 seed, DemoPictogram pictogram);
};
