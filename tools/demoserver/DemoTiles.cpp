/*
 * Serves map tiles by URL path. The path is checked against the XYZ pattern and the tile range,
 * and a PNG already cached is returned as it is. Otherwise DemoTilePainter draws the tile, which
 * is encoded to PNG, counted in m_drawn and cached.
 */
#include "tools/demoserver/DemoTiles.h"

#include "tools/demoserver/DemoMapWorld.h"
#include "tools/demoserver/DemoTilePainter.h"

#include <QBuffer>
#include <QRegularExpression>

DemoReply DemoTiles::serve(const QString& urlPath)
{
    static const QRegularExpression pattern(
        QStringLiteral("^/tiles/([0-9]{1,2})/([0-9]{1,6})/([0-9]{1,6})\\.png$"));
    const QRegularExpressionMatch match = pattern.match(urlPath);
    if (!match.hasMatch())
        return DemoReply::error(404, 404);
    const int z = match.captured(1).toInt();
    const int x = match.captured(2).toInt();
    const int y = match.captured(3).toInt();
    // The zoom is checked first, so 1 << z is computed only for z up to 19. x and y must lie in 0
    // to 2^z − 1; at z = 2 that is 0 to 3.
    if (z > DemoTilePainter::kMaxZoom || x >= (1 << z) || y >= (1 << z))
        return DemoReply::error(404, 404);

    DemoReply reply;
    reply.contentType = QByteArrayLiteral("image/png");
    // The cache key "z/x/y" gives each tile one entry.
    const QString key = QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
    if (const QByteArray* png = m_png.object(key)) {
        reply.body = *png;
        return reply;
    }
    const QImage tile = DemoTilePainter::paint(DemoMapWorld::world(), z, x, y);
    ++m_drawn;
    QBuffer buffer(&reply.body);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    // The cache takes ownership of the new copy. Its cost is the PNG's size in kilobytes, at least
    // 1, counted against m_png's limit of 16 × 1024, so QCache evicts tiles once about 16
    // megabytes are held.
    m_png.insert(key, new QByteArray(reply.body), qMax<qsizetype>(1, reply.body.size() / 1024));
    return reply;
}
