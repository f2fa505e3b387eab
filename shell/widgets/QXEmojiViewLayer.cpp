/*
 * Paints the key-top bubble: the bubble picture scaled to the widget's size, then the stored emoji
 * pixmap in kEmojiFrame. setEmoji keeps the pixmap and asks for a repaint.
 */
#include "shell/widgets/QXEmojiViewLayer.h"

#include "platform/framework/ImageLoader.h"

#include <QPainter>

QXEmojiViewLayer::QXEmojiViewLayer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kWidth, kHeight);
}

void QXEmojiViewLayer::setEmoji(const QPixmap& emoji)
{
    m_emoji = emoji;
    update();
}

void QXEmojiViewLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The bubble is read from the image cache at each draw.
    const QPixmap bubble
        = ImageLoader::shared().pixmap(QString::fromLatin1(kBubbleImage), QSizeF(size()));
    // A picture that fails to load is skipped, leaving only the emoji.
    if (!bubble.isNull())
        painter.drawPixmap(rect(), bubble);
    if (!m_emoji.isNull())
        painter.drawPixmap(kEmojiFrame, m_emoji);
}
