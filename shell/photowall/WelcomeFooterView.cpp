/*
 * Builds a footer widget that owns one white activity indicator. The indicator is created stopped
 * and hidden, and is centred again on every resize. Paging code starts it through
 * activityIndicator().
 */
#include "shell/photowall/WelcomeFooterView.h"

#include "platform/kit/ActivityIndicator.h"

WelcomeFooterView::WelcomeFooterView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The indicator is a child of the footer, so Qt deletes it along with the footer.
    m_indicator = new ActivityIndicator(ActivityIndicator::IndicatorStyle::White, this);
    m_indicator->setHidesWhenStopped(true);
    // With hidesWhenStopped set, this leaves the indicator hidden until something starts it.
    m_indicator->stopAnimating();
}

WelcomeFooterView::~WelcomeFooterView() = default;

void WelcomeFooterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = m_indicator->sizeHint();
    // Integer halves, so an odd leftover pixel goes to the right and bottom.
    m_indicator->setGeometry(
        (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}
