/*
 * Implements the link control. build makes a Label in the link colour and ties TouchUpInside to
 * open, which hands the URL to the custom opener or to the app's navigator. Presses are ignored
 * while there is no URL, so they fall through to what lies below. paintEvent draws a translucent
 * rounded highlight only while the control is highlighted and linked.
 */
#include "shell/widgets/QXLinkLabel.h"

#include "core/app/CoreHooks.h"
#include "platform/kit/Label.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kPressedColor(0, 0, 0, 40);
constexpr qreal kPressedRadius = 3;
} // namespace

QXLinkLabel::QXLinkLabel(QWidget* parent)
    : Control(parent)
{
    // The label starts at zero size until setGeometry or sizeToFit gives it one.
    build(QSize(0, 0));
}

QXLinkLabel::QXLinkLabel(const QRect& frame, QWidget* parent)
    : Control(parent)
{
    setGeometry(frame);
    build(frame.size());
}

QXLinkLabel::~QXLinkLabel() = default;

void QXLinkLabel::build(const QSize& size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* label = new Label(this);
    label->setGeometry(QRect(QPoint(0, 0), size));
    label->setTextColor(QColor(kLinkRed, kLinkGreen, kLinkBlue));
    setLabel(label);
    addAction(ControlEvent::TouchUpInside, this, [this] { open(); });
}

void QXLinkLabel::setLabel(Label* label)
{
    if (label == m_label)
        return;
    // Passing null deletes the old label and leaves none, and sizeToFit then does nothing.
    delete m_label;
    m_label = label;
    if (m_label) {
        // Qt hides a widget when it is reparented, so the label is shown again here.
        m_label->setParent(this);
        m_label->show();
    }
}

void QXLinkLabel::setUrl(const QString& url)
{
    m_url = url;
}

void QXLinkLabel::setOpener(QObject* context, std::function<void(const QString&)> opener)
{
    m_openerContext = context;
    m_opener = std::move(opener);
}

void QXLinkLabel::sizeToFit()
{
    if (!m_label)
        return;
    m_label->sizeToFit();
    m_label->move(0, 0);
    resize(m_label->size());
}

void QXLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Without a URL the text is no link: the touch goes to what lies below.
    if (m_url.isEmpty()) {
        event->ignore();
        return;
    }
    Control::mousePressEvent(event);
}

void QXLinkLabel::open()
{
    if (m_url.isEmpty())
        return;
    const QString url = m_url; // the opener may change or delete this link
    if (m_opener) {
        // Once the opener's context object is gone, a tap does nothing; it does not fall back to
        // the navigator.
        if (m_openerContext)
            m_opener(url);
        return;
    }
    CoreHooks::navigator().openUrl(url);
}

void QXLinkLabel::paintEvent(QPaintEvent*)
{
    // Draws only the highlight; the label paints itself as a child.
    if (!isHighlighted() || m_url.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPressedColor);
    painter.drawRoundedRect(QRectF(rect()), kPressedRadius, kPressedRadius);
}
