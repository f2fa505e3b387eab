#include "platform/kit/PickerView.h"

#include "platform/kit/Animator.h"
#include "platform/kit/Fonts.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// How fast a released wheel slows down, in pixels per square millisecond.
constexpr double kDeceleration = 0.003;
// Only the last part of a drag counts for its speed.
constexpr qint64 kSpeedWindowMs = 100;
// Beyond its ends a wheel follows the finger at this fraction.
constexpr double kOverscrollResistance = 0.4;
constexpr int kFontPixelSize = 20;

const QColor kBackground(0xf4, 0xf4, 0xf6);
const QColor kText(0x1a, 0x1a, 0x1a);
const QColor kBandFill(0x5a, 0x8f, 0xd8, 48);
const QColor kBandLine(0x5a, 0x8f, 0xd8, 150);
const QColor kSeparator(0xc8, 0xc8, 0xcc);

int scaled(int ms)
{
    return int(std::lround(ms * Animator::timeScale()));
}

} // namespace

PickerView::PickerView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(Fonts::system(kFontPixelSize));
    resize(320, kDefaultHeight);
}

PickerView::~PickerView() = default;

void PickerView::setNumberOfComponents(int count)
{
    count = std::max(count, 0);
    while (m_wheels.size() > count) {
        stopAnimation(int(m_wheels.size()) - 1);
        m_wheels.removeLast();
    }
    while (m_wheels.size() < count)
        m_wheels.append(Wheel());
    if (m_drag.component >= count)
        m_drag = Drag();
    update();
}

void PickerView::setComponentWidths(const QList<int>& widths)
{
    m_widths = widths;
    update();
}

void PickerView::setRows(int component, const QStringList& titles)
{
    if (!isValid(component))
        return;
    stopAnimation(component);
    if (m_drag.component == component)
        m_drag = Drag();
    Wheel& wheel = m_wheels[component];
    wheel.rows = titles;
    int row = wheel.selected;
    if (titles.isEmpty())
        row = -1;
    else if (row < 0 || row >= titles.size())
        row = 0;
    settle(component, row, false);
}

QStringList PickerView::rows(int component) const
{
    return isValid(component) ? m_wheels[component].rows : QStringList();
}

int PickerView::numberOfRows(int component) const
{
    return isValid(component) ? int(m_wheels[component].rows.size()) : 0;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (!isValid(component) || m_wheels[component].rows.isEmpty())
        return;
    row = std::clamp(row, 0, numberOfRows(component) - 1);
    stopAnimation(component);
    if (m_drag.component == component)
        m_drag = Drag();
    if (animated)
        turnTo(component, row, kSnapMs, false);
    else
        settle(component, row, false);
}

int PickerView::selectedRow(int component) const
{
    return isValid(component) ? m_wheels[component].selected : -1;
}

QString PickerView::selectedTitle(int component) const
{
    const int row = selectedRow(component);
    return row >= 0 ? m_wheels[component].rows.at(row) : QString();
}

bool PickerView::isMoving(int component) const
{
    if (!isValid(component))
        return false;
    return m_drag.component == component || m_wheels[component].animation;
}

QRect PickerView::componentRect(int component) const
{
    if (!isValid(component))
        return {};
    const int count = numberOfComponents();
    QList<int> weights = m_widths.mid(0, count);
    while (weights.size() < count)
        weights.append(1);
    int total = 0;
    for (int w : weights)
        total += std::max(w, 0);
    if (total <= 0)
        return {};
    int left = 0;
    for (int i = 0; i < component; ++i)
        left += width() * std::max(weights[i], 0) / total;
    const int right = component == count - 1
        ? width()
        : left + width() * std::max(weights[component], 0) / total;
    return QRect(left, 0, right - left, height());
}

QRect PickerView::rectForRow(int row, int component) const
{
    if (!isValid(component))
        return {};
    const QRect column = componentRect(component);
    const double top = bandTop() + row * double(kRowHeight) - m_wheels[component].offset;
    return QRect(column.left(), int(std::lround(top)), column.width(), kRowHeight);
}

QRect PickerView::selectionBand() const
{
    return QRect(0, int(std::lround(bandTop())), width(), kRowHeight);
}

QSize PickerView::sizeHint() const
{
    return { 320, kDefaultHeight };
}

QList<TextTargetSource::Target> PickerView::textTargets() const
{
    QList<Target> targets;
    for (int c = 0; c < numberOfComponents(); ++c) {
        const QStringList& titles = m_wheels[c].rows;
        for (int r = 0; r < titles.size(); ++r) {
            const QRect visible = rectForRow(r, c).intersected(rect());
            if (visible.height() >= kRowHeight / 2)
                targets.append({ titles.at(r), visible });
        }
    }
    return targets;
}

bool PickerView::isValid(int component) const
{
    return component >= 0 && component < m_wheels.size();
}

int PickerView::componentAt(const QPointF& point) const
{
    for (int c = 0; c < numberOfComponents(); ++c) {
        const QRect column = componentRect(c);
        if (point.x() >= column.left() && point.x() < column.left() + column.width())
            return c;
    }
    return -1;
}

int PickerView::rowAt(int component, double y) const
{
    const double position = y - bandTop() + m_wheels[component].offset;
    if (position < 0)
        return -1;
    const int row = int(position / kRowHeight);
    return row < numberOfRows(component) ? row : -1;
}

double PickerView::maxOffset(int component) const
{
    return std::max(0, numberOfRows(component) - 1) * double(kRowHeight);
}

double PickerView::bandTop() const
{
    return (height() - kRowHeight) / 2.0;
}

double PickerView::releaseSpeed() const
{
    // Pixels per millisecond the wheel turns (positive: towards later rows).
    const auto& samples = m_drag.samples;
    if (samples.size() < 2)
        return 0;
    const auto& last = samples.last();
    auto first = samples.first();
    for (const auto& sample : samples) {
        if (last.first - sample.first <= kSpeedWindowMs) {
            first = sample;
            break;
        }
    }
    const qint64 dt = last.first - first.first;
    if (dt <= 0)
        return 0; // events without times (synthetic): no coasting
    return -(last.second - first.second) / double(dt);
}

void PickerView::stopAnimation(int component)
{
    if (!isValid(component))
        return;
    if (QVariantAnimation* animation = m_wheels[component].animation) {
        m_wheels[component].animation = nullptr;
        animation->stop();
        animation->deleteLater();
    }
}

void PickerView::turnTo(int component, int row, int durationMs, bool notify)
{
    stopAnimation(component);
    const double target = row * double(kRowHeight);
    const int duration = scaled(durationMs);
    if (duration <= 0 || std::abs(target - m_wheels[component].offset) < 0.5) {
        settle(component, row, notify);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(m_wheels[component].offset);
    animation->setEndValue(target);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(
        animation, &QVariantAnimation::valueChanged, this, [this, component](const QVariant& v) {
            if (isValid(component)) {
                m_wheels[component].offset = v.toDouble();
                update();
            }
        });
    connect(
        animation, &QVariantAnimation::finished, this, [this, component, row, notify, animation] {
            if (!isValid(component) || m_wheels[component].animation != animation)
                return;
            m_wheels[component].animation = nullptr;
            animation->deleteLater();
            settle(component, row, notify);
        });
    m_wheels[component].animation = animation;
    animation->start();
}

void PickerView::settle(int component, int row, bool notify)
{
    Wheel& wheel = m_wheels[component];
    const bool changed = wheel.selected != row;
    wheel.selected = row;
    wheel.offset = std::max(row, 0) * double(kRowHeight);
    update();
    if (notify && changed && row >= 0)
        emit rowSelected(row, component);
}

void PickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int component = componentAt(event->position());
    m_drag = Drag();
    if (component < 0 || m_wheels[component].rows.isEmpty())
        return;
    // A touch catches a turning wheel where it is.
    stopAnimation(component);
    m_drag.component = component;
    m_drag.startY = event->position().y();
    m_drag.startOffset = m_wheels[component].offset;
    m_drag.samples.append({ qint64(event->timestamp()), event->position().y() });
}

void PickerView::mouseMoveEvent(QMouseEvent* event)
{
    const int component = m_drag.component;
    if (!isValid(component) || !(event->buttons() & Qt::LeftButton))
        return;
    const double y = event->position().y();
    if (!m_drag.moved && std::abs(y - m_drag.startY) < kTapSlop)
        return;
    m_drag.moved = true;
    m_drag.samples.append({ qint64(event->timestamp()), y });
    while (m_drag.samples.size() > 16)
        m_drag.samples.removeFirst();
    double offset = m_drag.startOffset - (y - m_drag.startY);
    const double top = maxOffset(component);
    if (offset < 0)
        offset *= kOverscrollResistance;
    else if (offset > top)
        offset = top + (offset - top) * kOverscrollResistance;
    m_wheels[component].offset = offset;
    update();
}

void PickerView::mouseReleaseEvent(QMouseEvent* event)
{
    const int component = m_drag.component;
    if (event->button() != Qt::LeftButton || !isValid(component))
        return;
    const int last = numberOfRows(component) - 1;
    if (!m_drag.moved) {
        const int row = rowAt(component, event->position().y());
        m_drag = Drag();
        if (row >= 0)
            turnTo(component, row, kSnapMs, true);
        else
            turnTo(component, m_wheels[component].selected, kSnapMs, true);
        return;
    }
    m_drag.samples.append({ qint64(event->timestamp()), event->position().y() });
    const double speed = releaseSpeed();
    m_drag = Drag();
    const double offset = m_wheels[component].offset;
    double projected = offset;
    int duration = kSnapMs;
    if (std::abs(speed) > 0.05) {
        projected += std::copysign(speed * speed / (2 * kDeceleration), speed);
        duration = std::clamp(int(std::abs(speed) / kDeceleration), kSnapMs, kMaxCoastMs);
    }
    const int row = std::clamp(int(std::lround(projected / kRowHeight)), 0, last);
    turnTo(component, row, duration, true);
}

void PickerView::wheelEvent(QWheelEvent* event)
{
    const int component = componentAt(event->position());
    const int steps = event->angleDelta().y() / 120;
    if (component < 0 || steps == 0 || m_wheels[component].rows.isEmpty())
        return;
    const int row
        = std::clamp(m_wheels[component].selected - steps, 0, numberOfRows(component) - 1);
    turnTo(component, row, kSnapMs, true);
    event->accept();
}

void PickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBackground);

    const QRect band = selectionBand();
    painter.fillRect(band, kBandFill);
    for (int c = 0; c < numberOfComponents(); ++c)
        drawWheel(painter, c);

    // Rows fade out towards the top and bottom edges.
    QLinearGradient fade(0, 0, 0, height());
    QColor clear = kBackground;
    clear.setAlpha(0);
    fade.setColorAt(0.0, kBackground);
    fade.setColorAt(0.3, clear);
    fade.setColorAt(0.7, clear);
    fade.setColorAt(1.0, kBackground);
    painter.fillRect(rect(), fade);

    painter.setPen(kBandLine);
    painter.drawLine(QPointF(0, band.top() + 0.5), QPointF(width(), band.top() + 0.5));
    painter.drawLine(QPointF(0, band.bottom() + 0.5), QPointF(width(), band.bottom() + 0.5));
    painter.setPen(kSeparator);
    for (int c = 1; c < numberOfComponents(); ++c) {
        const double x = componentRect(c).left() + 0.5;
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void PickerView::drawWheel(QPainter& painter, int component) const
{
    const QRect column = componentRect(component);
    const QStringList& titles = m_wheels[component].rows;
    if (titles.isEmpty() || column.isEmpty())
        return;
    painter.save();
    painter.setClipRect(column);
    painter.setFont(font());
    painter.setPen(kText);
    const QFontMetrics metrics(font());
    const int first = std::max(0, rowAt(component, 0) - 1);
    for (int r = std::max(first, 0); r < titles.size(); ++r) {
        const QRect row = rectForRow(r, component);
        if (row.top() > height())
            break;
        if (row.bottom() < 0)
            continue;
        const QRect textRect = row.adjusted(6, 0, -6, 0);
        painter.drawText(textRect, Qt::AlignCenter,
            metrics.elidedText(titles.at(r), Qt::ElideRight, textRect.width()));
    }
    painter.restore();
}
