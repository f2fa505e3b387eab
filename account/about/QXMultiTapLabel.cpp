/*
 * Counts taps from either a mouse or a touch screen. The mouse handlers count a real click
 * released inside the area. event() counts a touch that ends with the required number of fingers,
 * and resets the run for any other number. Both paths go through handleTap, which checks the time
 * and distance from the run's start, runs the handler once the tap count is reached, and starts
 * counting again.
 */
#include "account/about/QXMultiTapLabel.h"

#include "platform/kit/Clock.h"

#include <QMouseEvent>
#include <QTouchEvent>

QXMultiTapLabel::QXMultiTapLabel(QWidget* parent)
    : QXMultiTapLabel(3, 10, parent)
{ }

QXMultiTapLabel* QXMultiTapLabel::createInfo(QWidget* parent)
{
    return new QXMultiTapLabel(1, 15, parent);
}

QXMultiTapLabel::QXMultiTapLabel(int touches, int taps, QWidget* parent)
    : QWidget(parent)
    , m_touches(touches)
    , m_taps(taps)
{
    attachTapHandler();
}

void QXMultiTapLabel::attachTapHandler()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(false);
}

void QXMultiTapLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come to this widget rather than its parent.
    event->accept();
}

// A second quick click arrives as a double click in place of its press.
void QXMultiTapLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void QXMultiTapLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click synthesised from a touch was already counted as the touch.
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    // A release outside the area does not count, but it does not reset the run either.
    if (rect().contains(event->position().toPoint()))
        handleTap(event->position());
}

bool QXMultiTapLabel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // The run keeps the most fingers ever down, so a finger lifted early still counts toward
        // the gesture.
        m_fingers = std::max(m_fingers, int(touch->points().size()));
        event->accept();
        return true;
    }
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        const int fingers = std::max(m_fingers, int(touch->points().size()));
        m_fingers = 0;
        // Any other number of fingers breaks the run.
        if (fingers == m_touches && !touch->points().isEmpty())
            handleTap(touch->points().first().position());
        else
            m_count = 0;
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        // A cancelled touch also breaks the run, and no handler runs.
        m_fingers = 0;
        m_count = 0;
        return true;
    default:
        return QWidget::event(event);
    }
}

void QXMultiTapLabel::handleTap(const QPointF& at)
{
    const qint64 now = Clock::nowMs();
    // A tap continues the run if it comes within 500 ms of the last tap and within 2 × 20 = 40
    // points (Manhattan distance) of the run's first tap. A first tap at (0,0) followed by one at
    // (25,20) is 45 away, so that second tap starts a new run and counts as 1.
    const bool continues = m_count > 0 && m_lastTapMs >= 0 && now - m_lastTapMs <= kTapIntervalMs
        && (at - m_runStart).manhattanLength() <= 2 * kSlopPoints;
    if (!continues) {
        m_count = 0;
        m_runStart = at;
    }
    m_lastTapMs = now;
    // With ten taps required, the tenth tap fires the handler. The count resets, so an eleventh
    // tap starts a fresh run.
    if (++m_count < m_taps)
        return;
    m_count = 0;
    if (m_handler)
        m_handler();
}
