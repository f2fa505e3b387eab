#pragma once

#include "tools/demoserver/DemoReply.h"

#include <QCache>
#include <QString>

// The demo world's map tiles: GET "/tiles/{z}/{x}/{y}.png", standard XYZ addressing
// (zoom 0 to 19), drawn from DemoMapWorld on first request and kept as PNG (a few
// megabytes at most). Anything else below "/tiles/" is 404.
class DemoTiles final
{
public:
    [[nodiscard]] DemoReply serve(const QString& urlPath);
    [[nodiscard]] int drawnCount() const { return m_drawn; }

private:
    QCache<QString, QByteArray> m_png { 16 * 1024 }; // kilobytes
    int m_drawn = 0;
};
