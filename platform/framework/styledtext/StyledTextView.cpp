#include "platform/framework/styledtext/StyledTextView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

StyledTextView::StyledTextView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

StyledTextView::~StyledTextView() = default;

void StyledTextView::setStyledText(StyledTextPtr text)
{
    cancelTouch();
    m_text = std::move(text);
    layoutText();
    updateGeometry();
    update();
}

QMetaObject::Connection StyledTextView::setLinkHandler(
    QObject* context, std::function<void(const QString&)> handler)
{
    return connect(this, &StyledTextView::linkTapped, context,
        [handler = std::move(handler)](const QString& url) { handler(url); });
}

void StyledTextView::cancelTouch()
{
    if (m_pressedLink.isEmpty())
        return;
    m_pressedLink.clear();
    m_onPressedLink = false;
    update();
}

QSize StyledTextView::sizeHint() const
{
    if (!m_text)
        return { 0, 0 };
    return { int(std::ceil(m_text->width() > 0 ? m_text->width() : 0)),
        int(std::ceil(m_text->height())) };
}

int StyledTextView::heightForWidth(int width) const
{
    if (!m_text)
        return 0;
    if (m_text->width() == width)
        return int(std::ceil(m_text->height()));
    // Measuring must not change the layout the view draws.
    const qreal drawnWidth = m_text->width();
    m_text->layout(width);
    const int height = int(std::ceil(m_text->height()));
    m_text->layout(drawnWidth);
    return height;
}

void StyledTextView::layoutText()
{
    if (m_text && width() > 0)
        m_text->layout(width());
}

void StyledTextView::paintEvent(QPaintEvent*)
{
    if (!m_text)
        return;
    layoutText();
    QPainter painter(this);
    m_text->draw(painter, {}, m_onPressedLink ? m_pressedLink : QString());
}

void StyledTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutText();
}

void StyledTextView::mousePressEvent(QMouseEvent* event)
{
    m_passingOn = false;
    const QString link = (m_text && event->button() == Qt::LeftButton)
        ? m_text->linkAt(event->position())
        : QString();
    if (link.isEmpty()) {
        event->ignore(); // not ours: the row below takes it
        return;
    }
    m_pressedLink = link;
    m_onPressedLink = true;
    m_pressPosition = event->position();
    event->accept();
    update();
}

void StyledTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_passingOn) {
        passOn(QEvent::MouseMove, event->position(), event);
        return;
    }
    if (m_pressedLink.isEmpty()) {
        event->ignore();
        return;
    }
    if (std::abs(event->position().y() - m_pressPosition.y()) > kScrollSlop) {
        // Not a tap but a scroll: the widgets below get the touch from where it began.
        cancelTouch();
        m_passingOn = true;
        passOn(QEvent::MouseButtonPress, m_pressPosition, event);
        passOn(QEvent::MouseMove, event->position(), event);
        return;
    }
    const bool on = m_text->linkAt(event->position()) == m_pressedLink;
    if (on != m_onPressedLink) {
        m_onPressedLink = on;
        update();
    }
    event->accept();
}

void StyledTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_passingOn) {
        m_passingOn = false;
        passOn(QEvent::MouseButtonRelease, event->position(), event);
        return;
    }
    if (m_pressedLink.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    const QString link = m_pressedLink;
    const bool tapped = m_text->linkAt(event->position()) == link;
    m_pressedLink.clear();
    m_onPressedLink = false;
    update();
    if (tapped)
        emit linkTapped(link);
}

void StyledTextView::passOn(QEvent::Type type, const QPointF& position, QMouseEvent* event)
{
    event->accept();
    QWidget* below = parentWidget();
    if (!below)
        return;
    // Qt carries the event up from parent to parent until one takes it (the list).
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent passed(
        type, mapToParent(position), mapToGlobal(position), button, buttons, event->modifiers());
    QCoreApplication::sendEvent(below, &passed);
}

void StyledTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second quick tap is a new press, not a double click.
    mousePressEvent(event);
}

void StyledTextView::hideEvent(QHideEvent* event)
{
    cancelTouch();
    m_passingOn = false; // a hidden widget loses the touch; the rest goes where Qt sends it
    QWidget::hideEvent(event);
}
