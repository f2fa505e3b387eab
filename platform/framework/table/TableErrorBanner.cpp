/*
 * Draws a translucent dark strip with centred white text over the list and calls the retry
 * callback when a touch both starts and ends on it. The label always fills the banner, and each
 * resize re-lays it out.
 */
#include "platform/framework/table/TableErrorBanner.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QMouseEvent>
#include <QPainter>

TableErrorBanner::TableErrorBanner(
    const QString& text, std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , m_label(new Label(text, this))
    , m_retry(std::move(retry))
{
    m_label->setFont(Fonts::system(13));
    m_label->setTextColor(Qt::white);
    m_label->setAlignment(Qt::AlignCenter);
}

TableErrorBanner::~TableErrorBanner() = default;

QString TableErrorBanner::text() const
{
    return m_label->text();
}

void TableErrorBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label always covers the whole banner, so the text stays centred at any size.
    m_label->setGeometry(rect());
}

void TableErrorBanner::paintEvent(QPaintEvent* event)
{
    // Alpha 170 of 255 darkens the rows underneath without hiding them.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 170));
}

void TableErrorBanner::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from reaching the list beneath.
    event->accept();
}

void TableErrorBanner::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releasing outside the banner, after dragging off it, cancels the retry.
    if (rect().contains(event->position().toPoint()) && m_retry) {
        // The retry may take this banner down; call a copy.
        const std::function<void()> retry = m_retry;
        retry();
    }
}
