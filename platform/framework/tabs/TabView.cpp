/*
 * Draws a tab as a styled button with a red pill badge painted over its top right corner. Setting
 * the badge number clamps it and schedules a repaint. badgeText and badgeRect derive the label and
 * its place from that number, and paintEvent draws the pill over the button only when the rect is
 * non-empty.
 */
#include "platform/framework/tabs/TabView.h"

#include "platform/kit/Fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBadgeFontSize = 11;
constexpr int kBadgePadding = 5;
const QColor kBadgeColor(220, 40, 40);

QFont badgeFont()
{
    return Fonts::boldSystem(kBadgeFontSize);
}

} // namespace

TabView::TabView(const QString& title, QWidget* parent)
    : StyledButton(QString(), title, parent)
{ }

TabView::~TabView() = default;

void TabView::setBadgeNumber(int number)
{
    // Negative values become 0, and an unchanged number skips the repaint.
    number = std::max(number, 0);
    if (number == m_badgeNumber)
        return;
    m_badgeNumber = number;
    update();
}

QString TabView::badgeText() const
{
    if (m_badgeNumber <= 0)
        return {};
    // For example, 150 shows "99+" while 99 shows "99".
    if (m_badgeNumber > kBadgeMaximum)
        return QStringLiteral("%1+").arg(kBadgeMaximum);
    return QString::number(m_badgeNumber);
}

QRect TabView::badgeRect() const
{
    const QString text = badgeText();
    if (text.isEmpty())
        return {};
    const int textWidth = QFontMetrics(badgeFont()).horizontalAdvance(text);
    // Never narrower than high, so a single digit sits in a circle.
    const int width = std::max(kBadgeHeight, textWidth + 2 * kBadgePadding);
    // Inside the tab: the bar clips its tabs, and the tab's own top edge is the bar's.
    return QRect(std::max(0, this->width() - width - 2), 1, width, kBadgeHeight);
}

void TabView::paintEvent(QPaintEvent* event)
{
    StyledButton::paintEvent(event);
    const QRect rect = badgeRect();
    if (rect.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    const qreal radius = rect.height() / 2.0;
    pill.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The pill is filled first, then stroked with a white outline along the same path, then its
    // text is drawn centred on top.
    painter.fillPath(pill, kBadgeColor);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawPath(pill);
    painter.setFont(badgeFont());
    painter.drawText(rect, Qt::AlignCenter, badgeText());
}
