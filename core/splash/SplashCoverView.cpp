#include "core/splash/SplashCoverView.h"

#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPainter>

namespace {

// The name's bottom edge, as a share of the height; the accent and the tagline
// hang below it.
constexpr int kNameBottomPercent = 44;
constexpr int kSpinnerCentrePercent = 76;

} // namespace

SplashCoverView::SplashCoverView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_nameLabel = new Label(QStringLiteral("duv"), this);
    m_nameLabel->setFont(Fonts::arial(72, true));
    m_nameLabel->setTextColor(QColor(244, 246, 250));
    m_nameLabel->setShadowColor(QColor(0, 0, 0, 90));
    m_nameLabel->setShadowOffset(QPointF(0, 2));
    m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    m_taglineLabel = new Label(QStringLiteral("走出门，遇见身边有趣的人"), this);
    m_taglineLabel->setFont(Fonts::system(15));
    m_taglineLabel->setTextColor(QColor(176, 186, 204));
    m_taglineLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_indicator = new ActivityIndicator(ActivityIndicator::IndicatorStyle::WhiteLarge, this);
    m_indicator->setColor(QColor(232, 236, 244));
    m_indicator->startAnimating();
    layoutViews();
}

SplashCoverView::~SplashCoverView() = default;

void SplashCoverView::layoutViews()
{
    //      |        duv        |  72 bold, bottom at 44 % of the height
    //      |       -----       |  accent, 48 x 4, 14 below
    //      |   tagline text    |  15, 30 below
    //      |                   |
    //      |        (*)        |  37 x 37, centred at 76 %
    const int w = width();
    const int h = height();
    const int nameBottom = h * kNameBottomPercent / 100;
    m_nameLabel->setGeometry(0, nameBottom - 92, w, 92);
    m_taglineLabel->setGeometry(16, nameBottom + 30, w - 32, 24);
    const QSize spinner = m_indicator->sizeHint();
    m_indicator->setGeometry((w - spinner.width()) / 2,
        h * kSpinnerCentrePercent / 100 - spinner.height() / 2, spinner.width(), spinner.height());
}

void SplashCoverView::resizeEvent(QResizeEvent*)
{
    layoutViews();
}

void SplashCoverView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(38, 46, 66));
    background.setColorAt(0.55, QColor(22, 26, 38));
    background.setColorAt(1.0, QColor(10, 12, 18));
    p.fillRect(rect(), background);

    // A soft glow behind the name.
    QRadialGradient glow(QPointF(width() / 2.0, height() * 0.38), width() * 0.6);
    glow.setColorAt(0.0, QColor(90, 130, 200, 70));
    glow.setColorAt(1.0, QColor(90, 130, 200, 0));
    p.fillRect(rect(), glow);

    const int accentTop = height() * kNameBottomPercent / 100 + 14;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 164, 64));
    p.drawRoundedRect(QRectF(width() / 2.0 - 24, accentTop, 48, 4), 2, 2);
}
