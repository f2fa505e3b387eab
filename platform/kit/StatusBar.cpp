/*
 * Paints the bar's background in one of three styles, then signal bars, the product name, the time
 * and a battery in a single ink colour. A one-second timer repaints only when the minute text
 * changes.
 */
#include "platform/kit/StatusBar.h"

#include "platform/kit/AppIdentity.h"
#include "platform/kit/Clock.h"
#include "platform/kit/Timer.h"

#include <QPainter>
#include <QPainterPath>

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    // The paint event fills the whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Set here so the first paint shows the time without waiting for a tick.
    m_shownTime = timeText();
    // Checked every second so the shown minute turns over on time.
    Timer::repeating(1000, this, [this] { tick(); });
}

void StatusBar::setStyle(int style)
{
    m_style = style;
    // The translucent fill has alpha 128, so what lies behind must show through and the widget
    // cannot count as opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, style != BlackTranslucent);
    update();
}

QString StatusBar::timeText() const
{
    return Clock::now().toLocalTime().toString(QStringLiteral("HH:mm"));
}

void StatusBar::tick()
{
    const QString now = timeText();
    // Repaints only when the text changes, about once a minute.
    if (now != m_shownTime) {
        m_shownTime = now;
        update();
    }
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Ink is white on the black styles; the grey default switches it to near black.
    QColor ink = Qt::white;
    switch (m_style) {
    case Default: {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(200, 204, 210));
        gradient.setColorAt(1, QColor(150, 156, 166));
        p.fillRect(rect(), gradient);
        ink = QColor(20, 20, 20);
        break;
    }
    case BlackTranslucent:
        p.fillRect(rect(), QColor(0, 0, 0, 128));
        break;
    default:
        p.fillRect(rect(), Qt::black);
        break;
    }

    // Signal bars, growing left to right.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < 5; ++i) {
        // Bar heights are 4, 6, 8, 10 and 12, all with bottoms at y = 15, at x = 5, 9, 13, 17 and
        // 21.
        const int h = 4 + i * 2;
        p.drawRect(QRectF(5 + i * 4, 15 - h, 3, h));
    }

    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(
        QRect(28, 0, 80, height()), Qt::AlignLeft | Qt::AlignVCenter, AppIdentity::productName());
    p.drawText(rect(), Qt::AlignCenter, m_shownTime);

    // Battery: outline, tip, and a full charge.
    const QRectF body(width() - 31, 5, 22, 10);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(ink);
    p.drawRect(QRectF(body.right() + 1, 8, 2, 4));
    // The charge is the body inset by 2 on each side, so it is always drawn full.
    p.drawRect(body.adjusted(2, 2, -2, -2));
}
