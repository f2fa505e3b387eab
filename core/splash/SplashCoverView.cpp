/*
 * Paints the start-up cover from the picture SplashCoverArt makes and keeps a large spinner
 * animating over it. The picture is fetched on the first paint and again whenever the widget's
 * size in device pixels changes. It is dropped when the widget hides.
 */
#include "core/splash/SplashCoverView.h"

#include "core/splash/SplashCoverArt.h"
#include "platform/kit/ActivityIndicator.h"

#include <QPainter>

namespace {

constexpr int kSpinnerCentrePercent = 76;

} // namespace

SplashCoverView::SplashCoverView(QWidget* parent)
    : QWidget(parent)
{
    // Each paint covers the whole widget with the picture, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_indicator = new ActivityIndicator(ActivityIndicator::IndicatorStyle::WhiteLarge, this);
    m_indicator->setColor(QColor(232, 236, 244));
    m_indicator->startAnimating();
}

SplashCoverView::~SplashCoverView() = default;

QList<TextTargetSource::Target> SplashCoverView::textTargets() const
{
    return SplashCoverArt::textTargets(size());
}

void SplashCoverView::resizeEvent(QResizeEvent*)
{
    //      |        (*)        |  37 x 37, centred at 76 % of the height
    const QSize spinner = m_indicator->sizeHint();
    m_indicator->setGeometry((width() - spinner.width()) / 2,
        height() * kSpinnerCentrePercent / 100 - spinner.height() / 2, spinner.width(),
        spinner.height());
}

void SplashCoverView::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The sizes are compared in device pixels. A 390 x 844 widget at ratio 3 needs a 1170 x 2532
    // picture, so a resize or a change of ratio fetches a new one.
    if (m_picture.size() != size() * ratio)
        m_picture = SplashCoverArt::picture(size(), ratio);
    QPainter(this).drawImage(QPoint(0, 0), m_picture);
}

void SplashCoverView::hideEvent(QHideEvent*)
{
    // Once the cover has flown away its picture is only memory (a window's worth).
    m_picture = QImage();
}
