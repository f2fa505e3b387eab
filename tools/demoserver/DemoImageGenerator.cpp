/*
 * Draws seeded placeholder pictures: avatars, landscape and coffee photos, backgrounds, banners,
 * tiles and app icons. Each public method builds its own QRandomGenerator from the seed and hands
 * it by reference to the painting helpers, so one seed always gives the same picture. The order of
 * the random draws decides the picture, so adding, removing or reordering a draw changes
 * everything painted after it for every seed. Helpers paint over what is already there, so their
 * call order sets which layer lies in front.
 */
#include "tools/demoserver/DemoImageGenerator.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace {

// Picks a hue from hueFrom to hueTo inclusive (bounded excludes its upper end, hence the +1),
// wrapped into 0..359; each call uses exactly one draw.
QColor hsv(QRandomGenerator& rng, int hueFrom, int hueTo, int sat, int val)
{
    return QColor::fromHsv(rng.bounded(hueFrom, hueTo + 1) % 360, sat, val);
}

void drawSky(QPainter& painter, QRandomGenerator& rng, const QRect& area, bool evening)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    // Evening has three stops (dark blue at the top, orange at 0.6, pale yellow at the bottom);
    // day has two blues, paler toward the horizon.
    if (evening) {
        sky.setColorAt(0, hsv(rng, 230, 260, 140, 120));
        sky.setColorAt(0.6, hsv(rng, 10, 30, 170, 240));
        sky.setColorAt(1, hsv(rng, 35, 50, 150, 250));
    } else {
        sky.setColorAt(0, hsv(rng, 200, 215, 170, 230));
        sky.setColorAt(1, hsv(rng, 190, 200, 60, 250));
    }
    painter.fillRect(area, sky);
}

void drawHills(QPainter& painter, QRandomGenerator& rng, const QRect& area, int layers)
{
    // Later layers are painted over earlier ones and lie lower: the base sits at (4 + layer)
    // tenths of the height, so on a 600-pixel image layer 0 is at 240 and layer 2 at 360.
    for (int layer = 0; layer < layers; ++layer) {
        QPainterPath path;
        const int base = area.top() + area.height() * (4 + layer) / 10;
        path.moveTo(area.left(), area.bottom());
        path.lineTo(area.left(), base);
        int x = area.left();
        // Each step is 60..159 pixels wide, so the last curve may end past the right edge; the
        // closing lineTo then comes back to area.right().
        while (x < area.right()) {
            const int step = rng.bounded(60, 160);
            // Nearer layers get lower peaks: layer 0 rises 20..119 above its base, layer 3 only
            // 20..59.
            const int peak = base - rng.bounded(20, 120 - layer * 20);
            path.quadTo(x + step / 2, peak, x + step, base + rng.bounded(-10, 20));
            x += step;
        }
        path.lineTo(area.right(), area.bottom());
        path.closeSubpath();
        // Nearer layers are more saturated and darker: layer 0 is saturation 90 and value 170,
        // layer 3 saturation 210 and value 65.
        painter.fillPath(path, hsv(rng, 90, 150, 90 + layer * 40, 170 - layer * 35));
    }
}

void drawSkyline(QPainter& painter, QRandomGenerator& rng, const QRect& area)
{
    // Towers stand on a line at 70% of the height; on the 200-pixel banner scene that is y = 140,
    // with towers 60..99 tall.
    const int ground = area.top() + area.height() * 7 / 10;
    int x = area.left();
    const QColor body = hsv(rng, 210, 240, 60, 70);
    while (x < area.right()) {
        const int width = rng.bounded(30, 90);
        const int height = rng.bounded(60, area.height() / 2);
        const QRect tower(x, ground - height, width, height);
        painter.fillRect(tower, body.darker(100 + rng.bounded(0, 40)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 220, 140, 180));
        for (int wy = tower.top() + 8; wy < tower.bottom() - 8; wy += 14) {
            for (int wx = tower.left() + 6; wx < tower.right() - 8; wx += 12) {
                // About one window in three is lit; the draw is taken for every window slot, lit
                // or not.
                if (rng.bounded(3) == 0)
                    painter.drawRect(wx, wy, 5, 7);
            }
        }
        x += width + rng.bounded(2, 12);
    }
    // The ground strip from the tower line down to the bottom is painted last, over the tower
    // bases.
    painter.fillRect(QRect(area.left(), ground, area.width(), area.bottom() - ground + 1),
        hsv(rng, 200, 220, 120, 90));
}

void drawWater(QPainter& painter, QRandomGenerator& rng, const QRect& area)
{
    // Water covers the lowest quarter of the area; on an 800 x 600 photo it starts at y = 450.
    const int top = area.top() + area.height() * 3 / 4;
    QLinearGradient water(QPoint(0, top), area.bottomLeft());
    water.setColorAt(0, hsv(rng, 190, 210, 120, 200));
    water.setColorAt(1, hsv(rng, 210, 225, 160, 120));
    painter.fillRect(QRect(area.left(), top, area.width(), area.bottom() - top + 1), water);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    for (int i = 0; i < 14; ++i) {
        const int y = rng.bounded(top + 6, area.bottom());
        // Ripples start at least 60 pixels short of the right edge; with lengths of 20..69, most
        // end inside the image.
        const int x = rng.bounded(area.left(), area.right() - 60);
        painter.drawLine(x, y, x + rng.bounded(20, 70), y);
    }
}

} // namespace

QImage DemoImageGenerator::avatar(quint32 seed, int gender, const QString& nickname)
{
    QRandomGenerator rng(seed);
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 400, 400);
    const QColor base = hsv(rng, 0, 359, 70, 235);
    back.setColorAt(0, base);
    back.setColorAt(1, base.darker(125));
    painter.fillRect(image.rect(), back);

    // Skin and hair colours come from fixed hue ranges and do not go through hsv; these draws
    // happen whatever the gender, so two avatars with the same seed and different gender share all
    // their colours.
    const QColor skin = QColor::fromHsv(rng.bounded(18, 30), rng.bounded(60, 110), 240);
    const QColor hair
        = QColor::fromHsv(rng.bounded(15, 35), rng.bounded(60, 160), rng.bounded(30, 90));
    const QColor shirt = hsv(rng, 0, 359, 150, 200);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shirt);
    // The shirt ellipse reaches y = 510, past the 400-pixel image, so only its upper part shows.
    painter.drawEllipse(QRectF(70, 290, 260, 220));
    painter.setBrush(skin);
    painter.drawRect(QRectF(175, 250, 50, 60));
    // Painted before the face so that the face ellipse covers the middle of the hair.
    if (gender == 0) {
        // Long hair behind the face.
        painter.setBrush(hair);
        painter.drawRoundedRect(QRectF(105, 110, 190, 210), 90, 90);
    }
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(125, 115, 150, 170));
    painter.setBrush(hair);
    QPainterPath fringe;
    fringe.moveTo(120, 190);
    fringe.cubicTo(110, 80, 290, 80, 280, 190);
    fringe.cubicTo(250, 140 + rng.bounded(0, 20), 170, 130, 120, 190);
    painter.drawPath(fringe);
    painter.setBrush(QColor(50, 40, 40));
    painter.drawEllipse(QPointF(170, 205), 8, 9);
    painter.drawEllipse(QPointF(230, 205), 8, 9);
    painter.setBrush(QColor(240, 120, 120, 70));
    painter.drawEllipse(QPointF(155, 235), 16, 10);
    painter.drawEllipse(QPointF(245, 235), 16, 10);
    // One avatar in four wears glasses; the draw is taken for every avatar.
    if (rng.bounded(4) == 0) {
        painter.setPen(QPen(QColor(40, 40, 50), 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(170, 205), 24, 20);
        painter.drawEllipse(QPointF(230, 205), 24, 20);
        painter.drawLine(QPointF(194, 205), QPointF(206, 205));
    }
    painter.setPen(QPen(QColor(170, 80, 80), 4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc runs from 200° to 340°, the lower part of the
    // ellipse, which makes a smile.
    painter.drawArc(QRectF(180, 220, 40, 30), 200 * 16, 140 * 16);
    if (!nickname.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(46);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 230));
        // Only the nickname's first character is drawn, in the lower right corner over the shirt.
        painter.drawText(QRect(300, 320, 90, 70), Qt::AlignCenter, nickname.left(1));
    }
    return image;
}

namespace {

// A cup of coffee on a wooden table, seen from above.
void drawCoffee(QPainter& painter, QRandomGenerator& rng, const QRect& area)
{
    const QColor wood = QColor::fromHsv(rng.bounded(20, 35), 120, 150);
    painter.fillRect(area, wood);
    painter.setPen(QPen(wood.darker(120), 3));
    // Grain lines every 70 pixels from y = 30, each end moved down by 0..9 pixels, so they slant
    // slightly.
    for (int y = 30; y < area.height(); y += 70)
        painter.drawLine(0, y + rng.bounded(10), area.width(), y + rng.bounded(10));
    // The centre is fixed in pixels, not taken from area: with a saucer radius of 190 and the
    // handle reaching 260 to the right, the cup fits the 800 x 600 photo.
    const QPointF centre(rng.bounded(300, 500), rng.bounded(250, 350));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(centre + QPointF(12, 14), 190, 190);
    painter.setBrush(QColor(250, 250, 245));
    painter.drawEllipse(centre, 190, 190);
    // The handle is painted in the saucer's colour and on the same layer, so it joins the saucer's
    // edge.
    painter.drawRoundedRect(QRectF(centre.x() + 150, centre.y() - 30, 110, 60), 30, 30);
    painter.setBrush(QColor(235, 235, 230));
    painter.drawEllipse(centre, 130, 130);
    painter.setBrush(QColor(120, 70, 40));
    painter.drawEllipse(centre, 110, 110);
    painter.setBrush(QColor(230, 200, 160));
    // Two cubics from the bottom point to the dip at (0, -30) and back trace a latte heart on the
    // coffee.
    QPainterPath heart;
    heart.moveTo(centre + QPointF(0, 50));
    heart.cubicTo(centre + QPointF(-90, -10), centre + QPointF(-40, -80), centre + QPointF(0, -30));
    heart.cubicTo(centre + QPointF(40, -80), centre + QPointF(90, -10), centre + QPointF(0, 50));
    painter.drawPath(heart);
}

// A meadow of flowers under the sky.
void drawFlowers(QPainter& painter, QRandomGenerator& rng, const QRect& area)
{
    // The meadow covers everything below y = 320 and hides the sky and hills there.
    painter.fillRect(QRect(0, 320, area.width(), area.height() - 320),
        QColor::fromHsv(rng.bounded(80, 120), 140, 150));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        const QPointF at(rng.bounded(0, area.width()), rng.bounded(340, area.height()));
        // Flowers lower in the picture are larger: at y = 340 the size is about 7.1, at y = 599
        // about 21.5.
        const double size = 6 + (at.y() - 320) / 18.0;
        const QColor petal = QColor::fromHsv(rng.bounded(0, 360), 150, 250);
        painter.setBrush(petal);
        // Five petals 72° apart, each centred one size from the flower's middle.
        for (int k = 0; k < 5; ++k) {
            const double angle = k * 2 * M_PI / 5;
            painter.drawEllipse(at + QPointF(std::cos(angle) * size, std::sin(angle) * size),
                size * 0.8, size * 0.8);
        }
        painter.setBrush(QColor(250, 210, 60));
        painter.drawEllipse(at, size * 0.6, size * 0.6);
    }
}

} // namespace

QImage DemoImageGenerator::photo(quint32 seed)
{
    QRandomGenerator rng(seed);
    // The first draw picks a coffee photo one time in five; otherwise one in three is evening, and
    // the scene is one of four landscapes. The overload reseeds from the same seed, so the draws
    // made here are made again there, and photo(seed) equals photo(seed, chosen scene, chosen
    // evening).
    if (rng.bounded(5) == 0)
        return photo(seed, Scene::Coffee, false);
    const bool evening = rng.bounded(3) == 0;
    static constexpr Scene kLandscapes[]
        = { Scene::Lake, Scene::Riverside, Scene::Meadow, Scene::Flowers };
    return photo(seed, kLandscapes[rng.bounded(4)], evening);
}

QImage DemoImageGenerator::photo(quint32 seed, Scene scene, bool evening)
{
    QRandomGenerator rng(seed);
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coffee takes no sky, sun or clouds, and evening has no effect on it.
    if (scene == Scene::Coffee) {
        drawCoffee(painter, rng, image.rect());
        return image;
    }
    drawSky(painter, rng, image.rect(), evening);
    painter.setPen(Qt::NoPen);
    // An evening sun sits low over the horizon.
    const QPointF sunAt(
        rng.bounded(100, 700), evening ? rng.bounded(300, 400) : rng.bounded(80, 220));
    // The radial gradient fades to transparent at its 60-pixel edge, so the ellipse of the same
    // radius shows as a soft glow.
    QRadialGradient sun(sunAt, 60);
    sun.setColorAt(0, evening ? QColor(255, 200, 120) : QColor(255, 250, 220));
    sun.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(sun);
    painter.drawEllipse(sun.center(), 60, 60);
    const int clouds = rng.bounded(2, 6);
    for (int i = 0; i < clouds; ++i) {
        painter.setBrush(QColor(255, 255, 255, 170));
        const QPointF at(rng.bounded(0, 800), rng.bounded(40, 200));
        for (int puff = 0; puff < 4; ++puff)
            painter.drawEllipse(at + QPointF(puff * 28, (puff % 2) * -12), 36, 22);
    }
    switch (scene) {
    case Scene::Lake:
        drawHills(painter, rng, image.rect(), 3);
        drawWater(painter, rng, image.rect());
        break;
    case Scene::Mountains:
        drawHills(painter, rng, image.rect(), 4);
        break;
    case Scene::Meadow:
        drawHills(painter, rng, image.rect(), 2);
        painter.fillRect(QRect(0, 470, 800, 130), hsv(rng, 40, 110, 120, 190));
        break;
    case Scene::City:
        drawSkyline(painter, rng, image.rect());
        break;
    case Scene::Riverside:
        drawSkyline(painter, rng, image.rect());
        drawWater(painter, rng, image.rect());
        break;
    case Scene::Flowers:
        drawHills(painter, rng, image.rect(), 1);
        drawFlowers(painter, rng, image.rect());
        break;
    case Scene::Sea:
        // The area is stretched 300 pixels above the image, which moves the water's top from 450
        // to 375 ((900 * 3 / 4) - 300).
        drawWater(painter, rng, image.rect().adjusted(0, -300, 0, 0));
        break;
    case Scene::Coffee:
        break;
    }
    return image;
}

QImage DemoImageGenerator::background(quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image(640, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bounded(2) draw runs before drawSky does, so it is the first draw for the seed.
    drawSky(painter, rng, image.rect(), rng.bounded(2) == 0);
    drawHills(painter, rng, image.rect(), 2);
    return image;
}

QImage DemoImageGenerator::banner(quint32 seed, const QString& title)
{
    // Twice the banner's 320 x 50 points; the right 60 pixels stay plain for the
    // banner's close button.
    QRandomGenerator rng(seed);
    QImage scene(640, 200, QImage::Format_RGB32);
    {
        // The inner scope ends this painter before the scene is copied, so the copy holds
        // everything painted on it.
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSky(painter, rng, scene.rect(), true);
        drawSkyline(painter, rng, scene.rect());
    }
    // The strip of the evening scene around the rooftops.
    QImage image = scene.copy(0, 50, 640, 100);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A translucent dark band behind the text, rows 18..81, keeps white text readable over the
    // scene.
    painter.fillRect(QRect(0, 18, 640, 64), QColor(0, 0, 0, 110));
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    // The text box runs from x = 24 to x = 568.
    const QRect text(24, 0, 640 - 24 - 72, 100);
    painter.setPen(QColor(0, 0, 0, 110));
    // The same title is drawn twice: a dark copy two pixels down and right as its shadow, then
    // white on top.
    painter.drawText(text.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(Qt::white);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
    return image;
}

QImage DemoImageGenerator::tile(quint32 seed, const QString& title)
{
    return tile(seed, title, DemoPictogram::Photo);
}

QImage DemoImageGenerator::tile(quint32 seed, const QString& title, DemoPictogram pictogram)
{
    QRandomGenerator rng(seed);
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = hsv(rng, 0, 359, 150, 220);
    QLinearGradient fill(0, 0, 0, 200);
    fill.setColorAt(0, base.lighter(115));
    fill.setColorAt(1, base.darker(120));
    painter.fillRect(image.rect(), fill);
    // The 90-pixel pictogram is centred horizontally (55 + 45 = 100) above the title, which sits
    // in rows 130..179.
    DemoPictograms::draw(painter, pictogram, QRectF(55, 22, 90, 90), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 130, 200, 50), Qt::AlignCenter, title);
    return image;
}

QImage DemoImageGenerator::appIcon(quint32 seed, DemoPictogram pictogram)
{
    QRandomGenerator rng(seed);
    const QColor base = hsv(rng, 0, 359, 160, 215);
    // Stored as a JPEG: the corners are the white of the rows the icon sits on.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 200);
    fill.setColorAt(0, base.lighter(120));
    fill.setColorAt(1, base.darker(115));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The rounded square is inset 4 pixels on each side; everything outside it stays the white the
    // image was filled with.
    painter.drawRoundedRect(QRectF(4, 4, 192, 192), 40, 40);
    DemoPictograms::draw(painter, pictogram, QRectF(30, 30, 140, 140), Qt::white);
    return image;
}
