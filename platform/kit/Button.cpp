/*
 * Paints a push button from per-state hashes holding titles, title and shadow colours, images and
 * stretchable backgrounds. lookUp resolves a state to a stored value, falling back to the normal
 * state. Setters that can change size store their value and call changed(), which updates geometry
 * and repaints; the rest only repaint. layoutContent places the image and title side by side
 * inside the content insets, and titleRect, imageRect and paintEvent all reuse it. sizeThatFits
 * adds up the same parts. When the current state has no image or background of its own, paintEvent
 * darkens it for highlight or fades it for disabled.
 */
#include "platform/kit/Button.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/TextPainter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Alpha of the overlay: int(255 * 0.35) truncates to 89.
constexpr qreal kHighlightDarkening = 0.35; // black laid over a highlighted image
constexpr qreal kDisabledOpacity = 0.45;

QPixmap darkened(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return pixmap;
    // Converted to premultiplied ARGB so QPainter can draw on it directly.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceAtop keeps the image's own alpha, so transparent pixels stay transparent and only
    // opaque parts are darkened.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), QColor(0, 0, 0, int(255 * kHighlightDarkening)));
    painter.end();
    QPixmap result = QPixmap::fromImage(image);
    // Keeps the device pixel ratio, so the darkened copy has the same logical size as the
    // original.
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

// Titles are drawn on one centred line, with overflow cut out of the middle.
TextPainter::Attributes titleAttributes(const QFont& font)
{
    TextPainter::Attributes attributes;
    attributes.font = font;
    attributes.alignment = Qt::AlignCenter;
    attributes.lineBreakMode = LineBreakMode::TruncateMiddle;
    attributes.numberOfLines = 1;
    return attributes;
}

} // namespace

Button::Button(QWidget* parent)
    : Control(parent)
    , m_titleFont(Fonts::boldSystem(15))
{
    // The normal title colour defaults to white, which every other state falls back to through
    // lookUp.
    m_titleColors.insert(ControlState::Normal, Qt::white);
}

Button::~Button() = default;

// Tries the exact state first, then the first of Highlighted, Selected and Disabled that the state
// contains and that has a value, then Normal. For example, Highlighted|Disabled with only a
// Disabled value yields that value, but a Highlighted value would win. If Normal is also missing,
// a default-constructed T comes back (empty title, invalid colour, null pixmap).
template <class T> T Button::lookUp(const QHash<int, T>& values, int state) const
{
    if (const auto it = values.constFind(state); it != values.cend())
        return *it;
    for (const int flag :
        { ControlState::Highlighted, ControlState::Selected, ControlState::Disabled }) {
        if (state & flag) {
            if (const auto it = values.constFind(flag); it != values.cend())
                return *it;
        }
    }
    return values.value(ControlState::Normal);
}

void Button::setTitle(const QString& title, int state)
{
    m_titles.insert(state, title);
    changed();
}

QString Button::title(int state) const
{
    return lookUp(m_titles, state);
}

void Button::setTitleColor(const QColor& color, int state)
{
    m_titleColors.insert(state, color);
    changed();
}

QColor Button::titleColor(int state) const
{
    return lookUp(m_titleColors, state);
}

void Button::setTitleShadowColor(const QColor& color, int state)
{
    m_titleShadowColors.insert(state, color);
    changed();
}

QColor Button::titleShadowColor(int state) const
{
    return lookUp(m_titleShadowColors, state);
}

void Button::setImage(const QPixmap& image, int state)
{
    m_images.insert(state, image);
    changed();
}

QPixmap Button::image(int state) const
{
    return lookUp(m_images, state);
}

void Button::setBackgroundImage(const StretchableImage& image, int state)
{
    m_backgroundImages.insert(state, image);
    changed();
}

StretchableImage Button::backgroundImage(int state) const
{
    return lookUp(m_backgroundImages, state);
}

void Button::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    changed();
}

void Button::setTitleShadowOffset(const QPointF& offset)
{
    m_titleShadowOffset = offset;
    // The shadow offset does not take part in sizing, so only a repaint is needed.
    update();
}

void Button::setContentEdgeInsets(const QMarginsF& insets)
{
    m_contentInsets = insets;
    changed();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    changed();
}

void Button::setImageEdgeInsets(const QMarginsF& insets)
{
    m_imageInsets = insets;
    changed();
}

void Button::setContentAlignment(Qt::Alignment alignment)
{
    m_contentAlignment = alignment;
    update();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsWhenHighlighted = adjusts;
    update();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsWhenDisabled = adjusts;
    update();
}

void Button::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void Button::changed()
{
    updateGeometry();
    update();
}

QSizeF Button::titleSize() const
{
    const QString title = currentTitle();
    // An empty title measures as an empty size, so layout and sizing then leave out the title and
    // its insets.
    return title.isEmpty() ? QSizeF() : TextPainter::measure(title, titleAttributes(m_titleFont));
}

void Button::layoutContent(QRectF* imageRectOut, QRectF* titleRectOut) const
{
    const QRectF content = QRectF(rect()).marginsRemoved(m_contentInsets);
    const QPixmap image = currentImage();
    const QSizeF imageSize = image.isNull() ? QSizeF() : image.deviceIndependentSize();
    QSizeF title = titleSize();
    // The title gets at most the width left after the image; for a content width of 100, a 30-wide
    // image and a title measured at 90, the title gets 70 and TextPainter truncates it in the
    // middle.
    title.setWidth(
        std::min(title.width(), std::max<qreal>(0, content.width() - imageSize.width())));

    const qreal total = imageSize.width() + title.width();
    // Image and title are centred as one block by default; for a content left of 0, a width of 100
    // and a block 80 wide, x is 10.
    qreal x = content.left() + (content.width() - total) / 2;
    if (m_contentAlignment & Qt::AlignLeft)
        x = content.left();
    else if (m_contentAlignment & Qt::AlignRight)
        x = content.right() - total;

    auto place = [&](qreal left, const QSizeF& size, const QMarginsF& insets) {
        // Each part's slot is as wide as the part and as tall as the content, less that part's
        // insets. With a left inset of 10 and no right inset, cx becomes left + (10 - 0) / 2, so
        // the part shifts 5 to the right.
        const QRectF slot
            = QRectF(left, content.top(), size.width(), content.height()).marginsRemoved(insets);
        qreal y = slot.top() + (slot.height() - size.height()) / 2;
        if (m_contentAlignment & Qt::AlignTop)
            y = slot.top();
        else if (m_contentAlignment & Qt::AlignBottom)
            y = slot.bottom() - size.height();
        const qreal cx = slot.left() + (slot.width() - size.width()) / 2;
        // The position is rounded to whole pixels; the size is kept exact.
        return QRectF(std::round(cx), std::round(y), size.width(), size.height());
    };
    if (imageRectOut)
        *imageRectOut = imageSize.isEmpty() ? QRectF() : place(x, imageSize, m_imageInsets);
    if (titleRectOut)
        *titleRectOut
            = title.isEmpty() ? QRectF() : place(x + imageSize.width(), title, m_titleInsets);
}

QRectF Button::titleRect() const
{
    QRectF title;
    layoutContent(nullptr, &title);
    return title;
}

QRectF Button::imageRect() const
{
    QRectF image;
    layoutContent(&image, nullptr);
    return image;
}

// The size argument is not used. Width is the content insets plus the image and title widths, plus
// each part's own horizontal insets when that part is present. Height is the content insets plus
// the taller part with its own vertical insets. Both are raised to at least the background image's
// size and then rounded up.
QSizeF Button::sizeThatFits(const QSizeF&) const
{
    const QPixmap image = currentImage();
    const QSizeF imageSize = image.isNull() ? QSizeF() : image.deviceIndependentSize();
    const QSizeF title = titleSize();
    qreal width
        = m_contentInsets.left() + m_contentInsets.right() + imageSize.width() + title.width();
    if (!imageSize.isEmpty())
        width += m_imageInsets.left() + m_imageInsets.right();
    if (!title.isEmpty())
        width += m_titleInsets.left() + m_titleInsets.right();
    const qreal height = m_contentInsets.top() + m_contentInsets.bottom()
        + std::max(imageSize.isEmpty()
                ? 0
                : imageSize.height() + m_imageInsets.top() + m_imageInsets.bottom(),
            title.isEmpty() ? 0 : title.height() + m_titleInsets.top() + m_titleInsets.bottom());
    const QSizeF background = currentBackgroundImage().size();
    return { std::ceil(std::max(width, background.width())),
        std::ceil(std::max(height, background.height())) };
}

void Button::sizeToFit()
{
    const QSizeF size = sizeThatFits(QSizeF());
    // The size was already rounded up, so the int conversion loses nothing.
    resize(int(size.width()), int(size.height()));
}

QSize Button::sizeHint() const
{
    return sizeThatFits(QSizeF()).toSize();
}

// The title is offered as a target covering the whole button.
QList<TextTargetSource::Target> Button::textTargets() const
{
    const QString title = currentTitle();
    if (title.isEmpty())
        return {};
    return { { title, rect() } };
}

// True when an image or background is stored for the exact current state or for the flag alone;
// titles and colours do not count.
bool Button::hasOwn(int flag) const
{
    const int current = state();
    return m_images.contains(current) || m_images.contains(flag)
        || m_backgroundImages.contains(current) || m_backgroundImages.contains(flag);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);

    const int current = state();
    // Darkening and fading apply only when the button has no image or background of its own for
    // that state.
    const bool darken = (current & ControlState::Highlighted) && m_adjustsWhenHighlighted
        && !hasOwn(ControlState::Highlighted);
    const bool fade = (current & ControlState::Disabled) && m_adjustsWhenDisabled
        && !hasOwn(ControlState::Disabled);

    QRectF imageArea;
    QRectF titleArea;
    layoutContent(&imageArea, &titleArea);

    // Opacity is set between save and restore, so the fade reaches the background and image but
    // not the title, which is faded through its colour instead.
    painter.save();
    if (fade)
        painter.setOpacity(kDisabledOpacity);
    StretchableImage background = currentBackgroundImage();
    if (!background.isNull()) {
        if (darken)
            background = StretchableImage(darkened(background.pixmap()), background.leftCapWidth(),
                background.topCapHeight());
        background.draw(painter, rect());
    }
    const QPixmap image = currentImage();
    if (!image.isNull() && !imageArea.isEmpty())
        painter.drawPixmap(imageArea, darken ? darkened(image) : image, QRectF(image.rect()));
    painter.restore();

    const QString title = currentTitle();
    if (title.isEmpty() || titleArea.isEmpty())
        return;
    QColor color = currentTitleColor();
    // A disabled title is drawn at half its alpha unless a colour was set for the Disabled state
    // itself.
    if ((current & ControlState::Disabled) && m_adjustsWhenDisabled
        && !m_titleColors.contains(ControlState::Disabled))
        color.setAlphaF(color.alphaF() * 0.5f);
    const QColor shadow = lookUp(m_titleShadowColors, current);
    TextPainter::draw(painter, titleArea, title, titleAttributes(m_titleFont), color,
        { shadow, m_titleShadowOffset });
}
