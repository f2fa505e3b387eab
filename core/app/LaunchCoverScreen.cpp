/*
 * Paints the launch cover by hand. It draws a vertical dark gradient, then the name centred a
 * little above the middle, then a short accent bar and the status text under it.
 */
#include "core/app/LaunchCoverScreen.h"

#include "platform/kit/Fonts.h"

#include <QPainter>

LaunchCoverScreen::LaunchCoverScreen(QWidget* parent)
    : Screen(parent)
{
    // The gradient fills every pixel in paintEvent, so Qt need not clear the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setHidesNavigationBar(true);
    // The status text is also set as the dynamic property driverText, the same words the cover
    // paints.
    setProperty("driverText", QStringLiteral("正在启动…"));
}

void LaunchCoverScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(34, 40, 52));
    background.setColorAt(1.0, QColor(14, 16, 22));
    p.fillRect(rect(), background);

    // The name sits a little above the middle, the status line under it.
    const int nameTop = height() / 2 - 70;
    p.setPen(QColor(236, 240, 246));
    p.setFont(Fonts::arial(64, true));
    p.drawText(
        QRect(0, nameTop, width(), 80), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("duv"));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 160, 60));
    p.drawRoundedRect(QRectF(width() / 2 - 24, nameTop + 90, 48, 4), 2, 2);

    p.setPen(QColor(150, 158, 172));
    p.setFont(Fonts::system(14));
    p.drawText(QRect(0, nameTop + 106, width(), 24), Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("正在启动…"));
}
