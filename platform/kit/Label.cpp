/*
 * Shows read-only text laid out by TextPainter with the label's attributes. The layout is made
 * lazily on paint by layoutForSize and kept either for the exact size it was made at or, when
 * handed in through setText(text, layout), for any size it fits. Changes that alter the layout go
 * through changed(), which drops the layout, updates the geometry and repaints; colour, highlight,
 * shadow and alignment changes only repaint.
 */
#include "platform/kit/Label.h"

#include "platform/kit/Fonts.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kDisabledOpacity = 0.45;

} // namespace

Label::Label(QWidget* parent)
    : Label(QString(), parent)
{ }

Label::Label(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    // The widget's font is copied into the attributes; changeEvent keeps the copy in step with
    // later font changes.
    setFont(Fonts::system(17));
    m_attributes.font = font();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Label::~Label() = default;

void Label::setText(const QString& text)
{
    // The same text again returns early and keeps the current layout.
    if (m_text == text)
        return;
    m_text = text;
    changed();
}

void Label::setText(const QString& text, const TextPainter::Layout& layout)
{
    // changed() clears the layout and the given flag, so the handed-in layout has to be stored
    // after it; this overload sets the text even when it is unchanged.
    m_text = text;
    changed();
    m_layout = layout;
    m_layoutGiven = true;
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void Label::setHighlightedTextColor(const QColor& color)
{
    m_highlightedTextColor = color;
    update();
}

void Label::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Label::setShadowColor(const QColor& color)
{
    m_shadow.color = color;
    update();
}

void Label::setShadowOffset(const QPointF& offset)
{
    m_shadow.offset = offset;
    update();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    m_attributes.alignment = alignment;
    update();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_attributes.lineBreakMode = mode;
    changed();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count is clamped to 0, which means no line limit.
    m_attributes.numberOfLines = std::max(0, lines);
    changed();
}

void Label::setMinimumFontSize(int pixelSize)
{
    m_attributes.minimumFontSize = std::max(0, pixelSize);
    changed();
}

void Label::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    // A one-line label is measured at unlimited width so its natural width comes back; a height of
    // zero or less is unlimited too.
    const qreal width = m_attributes.numberOfLines == 1 ? TextPainter::kUnlimited : size.width();
    return TextPainter::measure(
        m_text, m_attributes, width, size.height() > 0 ? size.height() : TextPainter::kUnlimited);
}

void Label::sizeToFit()
{
    // A multi-line label with a width keeps it and takes the height its lines need; otherwise both
    // sides come from the fitted size, rounded up so no text is clipped.
    const bool keepWidth = m_attributes.numberOfLines != 1 && width() > 0;
    const QSizeF fitted = sizeThatFits(QSizeF(keepWidth ? width() : 0, 0));
    resize(keepWidth ? width() : int(std::ceil(fitted.width())), int(std::ceil(fitted.height())));
}

QSize Label::sizeHint() const
{
    // An empty QSizeF has negative sides, so the hint is measured without width or height limits.
    return sizeThatFits(QSizeF()).toSize();
}

QList<TextTargetSource::Target> Label::textTargets() const
{
    // An empty label gives no text target.
    if (m_text.isEmpty())
        return {};
    return { { m_text, rect() } };
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The background is filled before the opacity is lowered, so only the text fades when
    // disabled.
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    // The highlighted colour applies only while it has been set to a valid colour.
    const QColor color
        = m_highlighted && m_highlightedTextColor.isValid() ? m_highlightedTextColor : m_textColor;
    TextPainter::drawLayout(
        painter, QRectF(rect()), layoutForSize(), m_attributes.alignment, color, m_shadow);
}

const TextPainter::Layout& Label::layoutForSize() const
{
    // A handed-in layout is reused while it fits within the label with half a pixel to spare; a
    // layout made here is reused only at the exact size it was made for, so going from 100x20 to
    // 100x21 lays the text out again.
    if (m_layout) {
        const bool fits
            = m_layout->size.width() <= width() + 0.5 && m_layout->size.height() <= height() + 0.5;
        if (m_layoutGiven ? fits : m_layoutFor == size())
            return *m_layout;
    }
    // Lines beyond the label's height are not drawn, so the limit follows the frame.
    m_layout = TextPainter::layout(m_text, m_attributes, width(), height() + 0.5);
    m_layoutFor = size();
    m_layoutGiven = false;
    return *m_layout;
}

void Label::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Enabling or disabling changes only the opacity, so a repaint is enough.
    if (event->type() == QEvent::EnabledChange) {
        update();
    } else if (event->type() == QEvent::FontChange) {
        m_attributes.font = font();
        changed();
    }
}

void Label::changed()
{
    m_layout.reset();
    m_layoutGiven = false;
    updateGeometry();
    update();
}
