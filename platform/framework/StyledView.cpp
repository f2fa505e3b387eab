/*
 * Holds a view's style, text, image and highlight, and turns them into a StyleContext for drawing
 * and measuring. Setters that can change the size call updateGeometry before update. Subclasses
 * add content through drawContent() and contentSize().
 */
#include "platform/framework/StyledView.h"

#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"

#include <QPainter>

StyledView::StyledView(QWidget* parent)
    : QWidget(parent)
{ }

StyledView::~StyledView() = default;

void StyledView::setViewStyle(StylePtr style)
{
    m_style = std::move(style);
    updateGeometry();
    update();
}

void StyledView::setStyleName(const QString& name)
{
    m_styleName = name;
    // An unknown name yields a null style, so the view then paints nothing and has no size.
    setViewStyle(StyleSheet::globalStyleSheet().styleWithSelector(name));
}

void StyledView::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void StyledView::setImage(const QPixmap& image)
{
    m_image = image;
    updateGeometry();
    update();
}

void StyledView::setImageUrl(const QString& url)
{
    m_imageUrl = url;
    updateGeometry();
    update();
}

void StyledView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    // Highlighting takes no part in measuring, so the geometry is left alone.
    update();
}

StyleContext StyledView::styleContext()
{
    StyleContext context;
    context.text = m_text;
    context.image = m_image;
    context.imageUrl = m_imageUrl;
    context.highlighted = m_highlighted;
    context.contentSize = contentSize();
    context.drawContent
        = [this](QPainter& painter, const QRectF& rect) { drawContent(painter, rect); };
    return context;
}

QSizeF StyledView::sizeThatFits(const QSizeF& size) const
{
    if (!m_style)
        return {};
    // Measuring needs neither the highlight nor drawContent, only the text, image and content
    // size.
    StyleContext context;
    context.text = m_text;
    context.image = m_image;
    context.imageUrl = m_imageUrl;
    context.contentSize = contentSize();
    return m_style->sizeThatFits(size, context);
}

void StyledView::sizeToFit()
{
    // Offers the current width and lets the style choose the height.
    const QSizeF size = sizeThatFits(QSizeF(width(), 0));
    resize(size.toSize());
}

QSize StyledView::sizeHint() const
{
    return sizeThatFits(QSizeF()).toSize();
}

QList<TextTargetSource::Target> StyledView::textTargets() const
{
    // Gives a text target only when the style has a text part to show the text.
    if (m_text.isEmpty() || !m_style || !m_style->part<TextStyle>())
        return {};
    return { { m_text, rect() } };
}

void StyledView::drawContent(QPainter&, const QRectF&)
{ }

void StyledView::paintEvent(QPaintEvent*)
{
    if (!m_style)
        return;
    QPainter painter(this);
    m_style->draw(painter, QRectF(rect()), styleContext());
}
