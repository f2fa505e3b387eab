/*
 * Shows a shared StyledText in a widget and turns taps on its links into linkTapped. setStyledText
 * drops any press, starts fetching the text's http(s) pictures, lays the text out at the widget's
 * width and announces new geometry; paint and resize lay it out again before use. A press is kept
 * only when it lands on a link. Moves track whether the pointer is still on that same link, which
 * decides the pressed colour, and a release over it emits the signal. A touch-cancel event,
 * hiding, or a new text drops the press.
 */
#include "platform/framework/styledtext/StyledTextView.h"

#include "platform/framework/image/UrlImageLoader.h"
#include "platform/kit/TouchArbiter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace {

const QString kImageLoads = QStringLiteral("styledTextImageLoads");

// Fetches the network pictures of `text` for `view`. The waits hang off one child of the
// view, so a new text (or the view going) drops those of the old one; a picture that
// arrives goes into the text it was asked for, which redraws if still shown.
void loadImages(StyledTextView* view, const StyledTextPtr& text)
{
    // The previous text's holder goes first, together with the waits hanging off it, even when the
    // new text is null.
    delete view->findChild<QObject*>(kImageLoads, Qt::FindDirectChildrenOnly);
    if (!text)
        return;
    QObject* loads = nullptr;
    for (const QString& src : text->imageSources()) {
        const QUrl url(src);
        // Only http and https sources are fetched; any other source is skipped here.
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            continue;
        // A picture the loader already holds goes in at once, with no holder or callback.
        const QImage cached = UrlImageLoader::shared().cachedImage(url);
        if (!cached.isNull()) {
            text->setImage(src, QPixmap::fromImage(cached));
            continue;
        }
        // The holder is made only for the first source that must wait, so a text whose pictures
        // are all cached leaves no child.
        if (!loads) {
            loads = new QObject(view);
            loads->setObjectName(kImageLoads);
        }
        // The weak pointer lets the text be released while a load waits; the callback then does
        // nothing.
        const std::weak_ptr<StyledText> weak = text;
        UrlImageLoader::shared().load(
            url, loads, { .loaded = [view, weak, src](const QImage& image) {
                const StyledTextPtr shown = weak.lock();
                if (!shown)
                    return;
                shown->setImage(src, QPixmap::fromImage(image));
                // A replaced text still gets its picture, but only the text being shown triggers a
                // repaint.
                if (view->styledText() == shown)
                    view->update();
            } });
    }
}

} // namespace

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
    // Clearing the press first keeps a link pressed in the old text from being tapped in the new
    // one.
    cancelTouch();
    m_text = std::move(text);
    // What a script driving the screen reads here (ScreenDriver's "waitfor").
    setProperty("driverText", m_text ? m_text->plainText() : QString());
    loadImages(this, m_text);
    layoutText();
    // The preferred height depends on the text, so layouts are told the hint changed.
    updateGeometry();
    update();
}

QMetaObject::Connection StyledTextView::setLinkHandler(
    QObject* context, std::function<void(const QString&)> handler)
{
    // The returned connection lets the caller disconnect; Qt also drops it when context is
    // destroyed.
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
    // A width that is not positive is reported as 0.
    return { int(std::ceil(m_text->width() > 0 ? m_text->width() : 0)),
        int(std::ceil(m_text->height())) };
}

int StyledTextView::heightForWidth(int width) const
{
    if (!m_text)
        return 0;
    // At the width already laid out, the current height is read without relaying.
    if (m_text->width() == width)
        return int(std::ceil(m_text->height()));
    // Measuring must not change the layout the view draws.
    const qreal drawnWidth = m_text->width();
    // Example: drawn at 300 and asked for 200, the height at 200 is returned and the text ends
    // laid out at 300 again.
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
    // Laying out before each paint draws the text at the widget's current width, even if it was
    // set while the widget had none.
    layoutText();
    QPainter painter(this);
    // The pressed link is passed only while the pointer is on it, so the pressed colour shows just
    // then.
    m_text->draw(painter, {}, m_onPressedLink ? m_pressedLink : QString());
}

void StyledTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutText();
}

bool StyledTextView::event(QEvent* event)
{
    // The arbiter's cancel event is consumed here and drops the press, so no tap follows.
    if (event->type() == TouchArbiter::cancelEventType()) {
        cancelTouch();
        return true;
    }
    return QWidget::event(event);
}

void StyledTextView::mousePressEvent(QMouseEvent* event)
{
    const QString link = (m_text && event->button() == Qt::LeftButton)
        ? m_text->linkAt(event->position())
        : QString();
    if (link.isEmpty()) {
        event->ignore(); // not ours: the row below takes it
        return;
    }
    m_pressedLink = link;
    m_onPressedLink = true;
    event->accept();
    update();
}

void StyledTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedLink.isEmpty()) {
        event->ignore();
        return;
    }
    // m_text needs no check here: a press is kept only when m_text existed, and setStyledText
    // clears the press.
    const bool on = m_text->linkAt(event->position()) == m_pressedLink;
    if (on != m_onPressedLink) {
        m_onPressedLink = on;
        update();
    }
    event->accept();
}

void StyledTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedLink.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    const QString link = m_pressedLink;
    // Only the release position counts: sliding off the link and back before releasing is still a
    // tap.
    const bool tapped = m_text->linkAt(event->position()) == link;
    // The press is cleared before emitting, so a handler that changes the text finds no press
    // left.
    m_pressedLink.clear();
    m_onPressedLink = false;
    update();
    if (tapped)
        emit linkTapped(link);
}

void StyledTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second quick tap is a new press, not a double click.
    mousePressEvent(event);
}

void StyledTextView::hideEvent(QHideEvent* event)
{
    // A hidden view cannot finish a press, so it is dropped and its colour reset.
    cancelTouch();
    QWidget::hideEvent(event);
}
