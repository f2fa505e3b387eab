#pragma once

#include "tools/demoserver/DemoMapWorld.h"

#include <QImage>

// Draws one 256-pixel XYZ map tile of the demo world: land, parks and landmark
// grounds, water, roads by class (their widths follow the zoom, their names along
// them), then place and district names. Labels are placed on the whole plane at the
// tile's zoom, not per tile, so a name across a tile's edge continues in the next.
class DemoTilePainter final
{
public:
    static constexpr int kSize = 256;
    static constexpr int kMaxZoom = 19;

    [[nodiscard]] static QImage paint(const DemoMapWorld& world, int z, int x, int y);
};
