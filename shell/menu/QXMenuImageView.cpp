/*
 * Draws a stretchable bundle image over the whole view and switches to a second image while
 * highlighted. An empty name clears either image. Only the normal image decides the size hint.
 */
#include "shell/menu/QXMenuImageView.h"

#include "platform/framework/ImageLoader.h"

#include <QPainter>

QXMenuImageView::QXMenuImageView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QXMenuImageView::~QXMenuImageView() = default;

void QXMenuImageView::setImage(const QString& name, int leftCapWidth, int topCapHeight)
{
    m_imageName = name;
    m_image = name.isEmpty()
        ? StretchableImage()
        : ImageLoader::shared().stretchableImage(name, leftCapWidth, topCapHeight);
    // sizeHint follows the normal image, so the layout is told the size may have changed. The
    // highlighted setter skips this step.
    updateGeometry();
    update();
}

void QXMenuImageView::setHighlightedImage(const QString& name, int leftCapWidth, int topCapHeight)
{
    m_highlightedName = name;
    m_highlightedImage = name.isEmpty()
        ? StretchableImage()
        : ImageLoader::shared().stretchableImage(name, leftCapWidth, topCapHeight);
    update();
}

void QXMenuImageView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QSize QXMenuImageView::sizeHint() const
{
    return m_image.isNull() ? QSize() : m_image.size().toSize();
}

void QXMenuImageView::paintEvent(QPaintEvent*)
{
    const StretchableImage& image
        = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    if (image.isNull())
        return;
    QPainter painter(this);
    image.draw(painter, QRectF(rect()));
}
