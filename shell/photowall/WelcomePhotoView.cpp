/*
 * Implements a pressable thumbnail control. It loads its image from a URL through the shared
 * UrlImageLoader, taking a cached image at once or otherwise loading in the background under a
 * ticket that can be cancelled. It paints through the "welcomePhotoView:" style chosen by the
 * current state, and overlays a caption label pinned to its bottom edge with the listed
 * private-use characters removed. A state change repaints the control, a resize lays the caption
 * out again, and destruction cancels a pending load whose callbacks capture this.
 */
#include "shell/photowall/WelcomePhotoView.h"

#include "platform/framework/StyleSheet.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/image/UrlImageLoader.h"

#include <QPainter>
#include <QUrl>
#include <array>
#include <cmath>

namespace {

// Both ends are inclusive, as isOldEmoji compares with >= and <=.
struct Range
{
    char16_t first;
    char16_t last;
};

// The emoji of old phones, in the private-use area.
constexpr std::array<Range, 10> kEmojiRanges { {
    { 0xE001, 0xE05A },
    { 0xE101, 0xE15A },
    { 0xE201, 0xE257 },
    { 0xE301, 0xE34D },
    { 0xE401, 0xE5DF },
    { 0xE63E, 0xE757 },
    { 0xEA80, 0xEB88 },
    { 0xEC40, 0xECFC },
    { 0xED40, 0xED80 },
    { 0xEF4B, 0xEF4B },
} };

// A linear scan over all ten ranges. Since every range lies above the surrogate block, halves of
// surrogate pairs never match and other emoji pass through.
bool isOldEmoji(QChar c)
{
    const char16_t u = c.unicode();
    for (const Range& range : kEmojiRanges) {
        if (u >= range.first && u <= range.last)
            return true;
    }
    return false;
}

} // namespace

WelcomePhotoView::WelcomePhotoView(QWidget* parent)
    : Control(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_captionLabel = new StyledView(this);
    m_captionLabel->setStyleName(QStringLiteral("welcomePhotoCaption"));
    // Presses on the caption fall through to the control, so it still highlights and takes the
    // tap.
    m_captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The drawn style depends on the state, so each state change schedules a repaint.
    connect(this, &Control::stateChanged, this, qOverload<>(&QWidget::update));
}

WelcomePhotoView::~WelcomePhotoView()
{
    cancelLoad();
}

// Filters one UTF-16 unit at a time and keeps every unit that isn't in the table.
QString WelcomePhotoView::strippedCaption(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (QChar c : caption) {
        if (!isOldEmoji(c))
            text.append(c);
    }
    return text;
}

QString WelcomePhotoView::caption() const
{
    // Returns the stripped text, which can differ from what was passed to setCaption.
    return m_captionLabel->text();
}

void WelcomePhotoView::setCaption(const QString& caption)
{
    m_captionLabel->setText(strippedCaption(caption));
    // A caption made only of removed characters hides the label entirely.
    m_captionLabel->setVisible(!m_captionLabel->text().isEmpty());
    layoutCaption();
}

void WelcomePhotoView::setThumbUrl(const QString& url)
{
    // Setting the same URL again does nothing, so a reused view showing the same photo doesn't
    // clear its image or load again.
    if (url == m_url)
        return;
    cancelLoad();
    m_url = url;
    // The old image is dropped before loading, so a new URL never shows the previous thumbnail.
    m_image = QPixmap();
    update();
    // An empty URL, which an empty frame gives, leaves a blank frame.
    if (url.isEmpty())
        return;
    UrlImageLoader& loader = UrlImageLoader::shared();
    const QImage cached = loader.cachedImage(QUrl(url));
    // A cache hit is used synchronously; the update() just above already scheduled the repaint.
    if (!cached.isNull()) {
        m_image = QPixmap::fromImage(cached);
        return;
    }
    // A failed load keeps the empty frame.
    m_ticket = loader.load(QUrl(url), this,
        { .loaded =
                [this](const QImage& image) {
                    // Clearing the ticket first means a later cancelLoad won't cancel a load that
                    // has already finished.
                    m_ticket = 0;
                    m_image = QPixmap::fromImage(image);
                    update();
                },
            .failed = [this](const NetError&) { m_ticket = 0; } });
}

void WelcomePhotoView::cancelLoad()
{
    if (m_ticket != 0)
        UrlImageLoader::shared().cancel(m_ticket);
    m_ticket = 0;
}

void WelcomePhotoView::layoutCaption()
{
    // The caption sits on the bottom edge, full width, as high as its text needs.
    const qreal height = m_captionLabel->sizeThatFits(QSizeF(width(), 0)).height();
    // Flooring keeps the label's top on a whole pixel and lets the label grow by the fraction. For
    // a height of 100 and a 27.4-point text, the top is 72 and the label is 28 high.
    const int top = int(std::floor(this->height() - height));
    m_captionLabel->setGeometry(0, top, width(), this->height() - top);
}

void WelcomePhotoView::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    layoutCaption();
}

void WelcomePhotoView::paintEvent(QPaintEvent*)
{
    // The style is looked up on every paint, so a highlight change picks the darkened variant.
    const StylePtr style = StyleSheet::globalStyleSheet().styleWithSelector(
        QStringLiteral("welcomePhotoView:"), state());
    // Without a registered "welcomePhotoView:" style, nothing is drawn.
    if (!style)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    StyleContext context;
    // The loaded pixmap, or a null one while nothing is loaded, is what the style's unnamed image
    // layer draws.
    context.image = m_image;
    context.highlighted = isHighlighted();
    style->draw(painter, QRectF(rect()), context);
}
