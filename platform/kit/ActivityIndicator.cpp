/*
 * Draws a spinning busy mark of twelve spokes. A Timer ticks every kStepMs, advance() moves the
 * phase (the brightest spoke) on by one and repaints, and paintEvent fades each spoke by how many
 * steps it trails that phase. startAnimating and stopAnimating only start and stop the timer, and
 * visibility follows hidesWhenStopped whenever the indicator is stopped.
 */
#include "platform/kit/ActivityIndicator.h"

#include "platform/kit/Timer.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kSpokes = 12;
// Integer division gives 83 ms a step, so one full turn of twelve steps takes 996 ms.
constexpr int kStepMs = 1000 / kSpokes;

} // namespace

ActivityIndicator::ActivityIndicator(IndicatorStyle style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
{
    // Clicks pass through to whatever lies underneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeForStyle(style));
    m_timer = new Timer(this);
    m_timer->setInterval(kStepMs);
    m_timer->setCallback([this] { advance(); });
    // No timer is running yet, so with the default hidesWhenStopped the indicator starts hidden.
    QWidget::setVisible(!m_hidesWhenStopped);
}

ActivityIndicator::~ActivityIndicator() = default;

QSize ActivityIndicator::sizeForStyle(IndicatorStyle style)
{
    return style == IndicatorStyle::WhiteLarge ? QSize(37, 37) : QSize(20, 20);
}

QSize ActivityIndicator::sizeHint() const
{
    return sizeForStyle(m_style);
}

void ActivityIndicator::setIndicatorStyle(IndicatorStyle style)
{
    m_style = style;
    resize(sizeForStyle(style));
    update();
}

QColor ActivityIndicator::color() const
{
    if (m_color.isValid())
        return m_color;
    return m_style == IndicatorStyle::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
}

void ActivityIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ActivityIndicator::startAnimating()
{
    // A second start keeps the running timer and the current phase.
    if (m_timer->isActive())
        return;
    m_timer->start();
    // Shown while animating even when hidesWhenStopped is false.
    show();
    update();
}

void ActivityIndicator::stopAnimating()
{
    m_timer->stop();
    if (m_hidesWhenStopped)
        hide();
}

bool ActivityIndicator::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // A running indicator stays visible; the new setting takes effect at the next stop.
    if (!isAnimating())
        setVisible(!hides);
}

void ActivityIndicator::advance()
{
    m_phase = (m_phase + 1) % kSpokes;
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the spoke lengths, so a non-square widget still fits them.
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    // Example: 37 x 37 gives 3.1 pt thick spokes, while 20 x 20 gives 1.7; the floor is 1.5.
    const qreal thickness = std::max<qreal>(1.5, side * 0.085);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = color();
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke i trails the brightest one by `age` steps and fades with it.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor spoke = base;
        // Example: phase 2 and spoke 5 give age 9, so alpha is scaled by 1 - 0.75 * 9 / 11, about
        // 0.39; the oldest spoke keeps 25 %.
        spoke.setAlphaF(float(base.alphaF() * (1.0 - 0.75 * age / (kSpokes - 1))));
        painter.save();
        // The -90 degrees turns spoke 0 to point straight up, and later spokes follow clockwise.
        painter.rotate(360.0 * i / kSpokes - 90);
        painter.setPen(QPen(spoke, thickness, Qt::SolidLine, Qt::RoundCap));
        // The end stops half a thickness short so the round cap stays inside the widget.
        painter.drawLine(QPointF(inner, 0), QPointF(outer - thickness / 2, 0));
        painter.restore();
    }
}
