/*
 * Draws one of a fixed set of line pictograms. draw moves the painter to the box and scales it so
 * each helper works in 100 × 100 grid units, sets a 6-unit round-capped pen in the requested
 * colour with no brush, and dispatches on the enum. Helpers fill with the pen's colour or set a
 * brush of it; draw's save and restore hand the painter back to the caller as it was.
 */
#include "tools/demoserver/DemoPictogram.h"

#include <QPainterPath>

namespace {

// Every drawing works on a 100 x 100 grid scaled into the box.
void drawPhoto(QPainter& p)
{
    // The frame, the hills (18 to 82) and the sun (centre 70,36) all sit inside the 12..88 by
    // 22..78 frame.
    p.drawRoundedRect(QRectF(12, 22, 76, 56), 6, 6);
    QPainterPath hills;
    hills.moveTo(18, 72);
    hills.lineTo(40, 46);
    hills.lineTo(54, 62);
    hills.lineTo(64, 52);
    hills.lineTo(82, 72);
    hills.closeSubpath();
    p.fillPath(hills, p.pen().color());
    // Setting the brush here fills the sun; the outlines drawn before it stay hollow.
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(70, 36), 6, 6);
}

void drawFeeling(QPainter& p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(10, 16, 80, 56), 14, 14);
    bubble.moveTo(28, 70);
    bubble.lineTo(24, 88);
    bubble.lineTo(44, 71);
    // simplified() merges the tail triangle into the rounded rectangle, so the outline has no seam
    // where they join.
    p.drawPath(bubble.simplified());
    QPainterPath heart;
    heart.moveTo(50, 62);
    heart.cubicTo(22, 44, 34, 22, 50, 36);
    heart.cubicTo(66, 22, 78, 44, 50, 62);
    p.fillPath(heart, p.pen().color());
}

void drawPhotoWall(QPainter& p)
{
    const QColor colour = p.pen().color();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            QColor cell = colour;
            // Cells where row + column is odd are drawn at 55% opacity, giving a checkerboard.
            cell.setAlphaF((row + column) % 2 ? 0.55 : 1.0);
            // Cells start every 27 units and are 22 wide, leaving 5-unit gaps; the last ends at 12
            // + 54 + 22 = 88.
            p.fillRect(QRectF(12 + column * 27, 12 + row * 27, 22, 22), cell);
        }
    }
}

void drawShake(QPainter& p)
{
    p.drawRoundedRect(QRectF(34, 12, 32, 76), 6, 6);
    p.drawLine(QPointF(44, 80), QPointF(56, 80));
    for (int side : { -1, 1 }) {
        const qreal x = 50 + side * 28;
        // Angles are in sixteenths of a degree; the left arc (x = 22) runs from 100° through 160°,
        // bowing outward to the left, and the right arc (x = 78) runs from -80°, bowing right.
        p.drawArc(QRectF(x - 10, 34, 20, 32), side < 0 ? 100 * 16 : -80 * 16, 160 * 16);
        // A larger arc shifted 8 units further out gives each side a second motion mark.
        p.drawArc(QRectF(x + side * 8 - 12, 26, 24, 48), side < 0 ? 100 * 16 : -80 * 16, 160 * 16);
    }
}

void drawApps(QPainter& p)
{
    p.setBrush(p.pen().color());
    // A 2 × 2 grid at 16 and 54, each square 30 wide with an 8-unit gap.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(16 + (i % 2) * 38, 16 + (i / 2) * 38, 30, 30), 8, 8);
}

void drawCalendar(QPainter& p)
{
    p.drawRoundedRect(QRectF(14, 20, 72, 66), 6, 6);
    // The filled band marks the page's header; the two rings above it rise from y = 12.
    p.fillRect(QRectF(14, 20, 72, 16), p.pen().color());
    p.drawLine(QPointF(32, 12), QPointF(32, 26));
    p.drawLine(QPointF(68, 12), QPointF(68, 26));
    p.setBrush(p.pen().color());
    for (int i = 0; i < 8; ++i)
        p.drawEllipse(QPointF(26 + (i % 4) * 16, 52 + (i / 4) * 18), 3.5, 3.5);
}

void drawAlbum(QPainter& p)
{
    p.drawLine(QPointF(50, 24), QPointF(50, 84));
    p.drawPolygon(QPolygonF({ { 50, 24 }, { 12, 18 }, { 12, 78 }, { 50, 84 } }));
    p.drawPolygon(QPolygonF({ { 50, 24 }, { 88, 18 }, { 88, 78 }, { 50, 84 } }));
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(30, 44), 7, 7);
    p.drawPolygon(QPolygonF({ { 58, 70 }, { 70, 46 }, { 82, 68 } }));
}

void drawRunning(QPainter& p)
{
    QPainterPath route;
    route.moveTo(20, 80);
    route.cubicTo(70, 80, 20, 40, 60, 36);
    route.lineTo(70, 36);
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    // save and restore keep the dashed pen to the route, so the start dot and the flag use the
    // solid pen.
    p.save();
    p.setPen(dashed);
    p.drawPath(route);
    p.restore();
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(20, 80), 7, 7);
    p.drawLine(QPointF(72, 14), QPointF(72, 44));
    p.drawPolygon(QPolygonF({ { 72, 14 }, { 90, 20 }, { 72, 26 } }));
}

void drawDining(QPainter& p)
{
    QPainterPath bowl;
    bowl.moveTo(12, 52);
    bowl.lineTo(88, 52);
    bowl.cubicTo(86, 76, 70, 84, 50, 84);
    bowl.cubicTo(30, 84, 14, 76, 12, 52);
    p.fillPath(bowl, p.pen().color());
    p.drawLine(QPointF(44, 46), QPointF(76, 12));
    p.drawLine(QPointF(54, 46), QPointF(86, 16));
    for (int i = 0; i < 3; ++i)
        p.drawArc(QRectF(20 + i * 10, 30, 8, 16), 90 * 16, 180 * 16);
}

void drawCards(QPainter& p)
{
    p.save();
    // The back card is rotated 12 degrees about the grid's centre, and the front card is drawn
    // after it, on top.
    p.translate(50, 50);
    p.rotate(-12);
    p.drawRoundedRect(QRectF(-34, -30, 50, 64), 6, 6);
    p.restore();
    p.drawRoundedRect(QRectF(36, 24, 50, 64), 6, 6);
    QPainterPath letter;
    QFont font;
    font.setPixelSize(34);
    font.setBold(true);
    // The font's pixel size counts in grid units because the painter is scaled; the baseline sits
    // at (50,68) inside the front card.
    letter.addText(QPointF(50, 68), font, QStringLiteral("A"));
    p.fillPath(letter, p.pen().color());
}

void drawBus(QPainter& p)
{
    p.drawRoundedRect(QRectF(20, 12, 60, 68), 10, 10);
    p.fillRect(QRectF(28, 22, 44, 26), p.pen().color());
    p.drawLine(QPointF(28, 58), QPointF(72, 58));
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(32, 68), 4, 4);
    p.drawEllipse(QPointF(68, 68), 4, 4);
    p.drawRect(QRectF(26, 80, 10, 8));
    p.drawRect(QRectF(64, 80, 10, 8));
}

void drawLedger(QPainter& p)
{
    p.drawRoundedRect(QRectF(16, 12, 56, 76), 6, 6);
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(26, 30 + i * 12), QPointF(62, 30 + i * 12));
    p.setBrush(p.pen().color());
    // The filled coin overlaps the notebook's lower right corner, reaching the grid's edge.
    p.drawEllipse(QPointF(72, 72), 16, 16);
}

} // namespace

void DemoPictograms::draw(
    QPainter& painter, DemoPictogram pictogram, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // For a 48 × 48 box the factor is 0.48, so the 6-unit pen draws 2.88 pixels wide; a box that
    // is not square stretches the drawing.
    painter.scale(box.width() / 100.0, box.height() / 100.0);
    painter.setPen(QPen(colour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With no brush, closed shapes stay outlines unless a helper sets one.
    painter.setBrush(Qt::NoBrush);
    switch (pictogram) {
    case DemoPictogram::Photo:
        drawPhoto(painter);
        break;
    case DemoPictogram::Feeling:
        drawFeeling(painter);
        break;
    case DemoPictogram::PhotoWall:
        drawPhotoWall(painter);
        break;
    case DemoPictogram::Shake:
        drawShake(painter);
        break;
    case DemoPictogram::Apps:
        drawApps(painter);
        break;
    case DemoPictogram::Calendar:
        drawCalendar(painter);
        break;
    case DemoPictogram::Album:
        drawAlbum(painter);
        break;
    case DemoPictogram::Running:
        drawRunning(painter);
        break;
    case DemoPictogram::Dining:
        drawDining(painter);
        break;
    case DemoPictogram::Cards:
        drawCards(painter);
        break;
    case DemoPictogram::Bus:
        drawBus(painter);
        break;
    case DemoPictogram::Ledger:
        drawLedger(painter);
        break;
    }
    // Undoes the transform, pen, brush and render hint, including any brush a helper set.
    painter.restore();
}
