/*
 * Draws an on/off toggle whose knob position, from 0 to 1, sets both where the knob sits and how
 * far the track colour has blended toward the tint. The tracking overrides snap the knob to the
 * current value on press and follow the touch once it passes a small threshold. On release they
 * pick the value: past half for a drag, a flip for a tap inside. They then settle through setOn()
 * and send ValueChanged only when the value changed. moveKnob() either jumps or runs one animation
 * that rewrites the knob each frame; any earlier animation is stopped first.
 */
#include "platform/kit/Switch.h"

#include "platform/kit/Animator.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// Base duration; moveKnob() multiplies it by the animator's time scale, so a scale of 2 gives 400
// ms.
constexpr int kAnimationMs = 200;
constexpr qreal kDragThreshold = 4; // points a touch moves before it drags the knob
const QColor kOffTrack(228, 228, 228);
const QColor kOffBorder(196, 196, 196);

// Mixes each channel linearly and leaves the result opaque; t = 0.5 between the off track and the
// default tint gives about (114, 177.5, 231).
QColor blend(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

Switch::Switch(QWidget* parent)
    : Control(parent)
{
    resize(kWidth, kHeight);
}

Switch::~Switch() = default;

QSize Switch::sizeHint() const
{
    return { kWidth, kHeight };
}

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    moveKnob(on ? 1.0 : 0.0, animated);
}

void Switch::setOnTintColor(const QColor& color)
{
    m_onTintColor = color;
    update();
}

qreal Switch::knobTravel() const
{
    // Room the knob can slide, width minus height: 52 for 79 x 27. The floor of 1 keeps the drag
    // division in continueTracking() finite.
    return std::max<qreal>(1, width() - height());
}

void Switch::moveKnob(qreal to, bool animated)
{
    if (m_animation)
        m_animation->stop();
    const double scale = Animator::timeScale();
    // qFuzzyCompare cannot compare against 0, so both sides are shifted by 1.
    if (!animated || scale <= 0 || !isVisible() || qFuzzyCompare(m_knob + 1, to + 1)) {
        m_knob = to;
        update();
        return;
    }
    // Deletes itself when stopped or finished, and the QPointer then reads null.
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(int(kAnimationMs * scale));
    animation->setStartValue(m_knob);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_knob = value.toReal();
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Switch::beginTracking(const QPointF& point)
{
    if (m_animation)
        m_animation->stop();
    m_dragStartX = point.x();
    // A drag starts from the settled position of the current value, not from where an interrupted
    // slide left the knob.
    m_dragStartKnob = m_on ? 1.0 : 0.0;
    m_knob = m_dragStartKnob;
    m_dragged = false;
    return true;
}

bool Switch::continueTracking(const QPointF& point)
{
    const qreal dx = point.x() - m_dragStartX;
    // Movement under 4 points keeps the press a tap; once dragging, it stays a drag even if the
    // touch comes back.
    if (!m_dragged && std::abs(dx) < kDragThreshold)
        return true;
    m_dragged = true;
    // 26 points of travel on a 52-point run moves the knob 0.5 from its start.
    m_knob = std::clamp(m_dragStartKnob + dx / knobTravel(), 0.0, 1.0);
    update();
    return true;
}

void Switch::endTracking(const QPointF&)
{
    bool on = m_on;
    if (m_dragged)
        on = m_knob >= 0.5;
    else if (isTouchInside())
        on = !m_on;
    // Taken before setOn() overwrites m_on.
    const bool changed = on != m_on;
    setOn(on, true);
    if (changed)
        sendActions(ControlEvent::ValueChanged);
}

void Switch::cancelTracking()
{
    moveKnob(m_on ? 1.0 : 0.0, true);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, blend(kOffTrack, m_onTintColor, m_knob));
    painter.setPen(QPen(blend(kOffBorder, m_onTintColor.darker(115), m_knob), 1));
    painter.drawPath(trackPath);

    // Inner shade along the top edge gives the track its depth.
    QLinearGradient shade(track.topLeft(), track.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 40));
    shade.setColorAt(0.45, QColor(0, 0, 0, 0));
    painter.fillPath(trackPath, shade);

    const qreal diameter = height() - 2;
    // The knob's x runs from 1 to 53, so its right edge at 78 stays inside the 79-wide widget.
    const QRectF knob(1 + m_knob * knobTravel(), 1, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(knob.translated(0, 1));
    QLinearGradient face(knob.topLeft(), knob.bottomLeft());
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(236, 236, 236));
    painter.setBrush(face);
    painter.setPen(QPen(isHighlighted() ? QColor(150, 150, 150) : QColor(180, 180, 180), 1));
    painter.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}
