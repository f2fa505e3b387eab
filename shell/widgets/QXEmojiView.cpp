/*
 * Implements the emoji pane. build fills two parallel lists, image names and one-character
 * strings, and paintEvent draws each image in its grid cell. Press and move map the finger to a
 * cell through indexAt and call updateWithIndex, which places the bubble layer on the window and
 * makes it opaque. Release fades the bubble and reports the last emoji's character to the
 * delegate. A TouchArbiter cancel or hiding the view goes through cancelTouch, which hides the
 * bubble at once. m_touchedIndex is the shared state: -1 means no touch is in progress.
 */
#include "shell/widgets/QXEmojiView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Animator.h"
#include "platform/kit/TouchArbiter.h"
#include "shell/widgets/QXEmojiViewDelegate.h"
#include "shell/widgets/QXEmojiViewLayer.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// In grid order; each one code point (U+263A without a variation selector).
constexpr char32_t kSymbols[QXEmojiView::kEmojiCount] = {
    0x1F604,
    0x1F60A,
    0x1F603,
    0x263A,
    0x1F609,
    0x1F60D,
    0x1F618,
    0x1F61A,
    0x1F633,
    0x1F60C,
    0x1F601,
    0x1F61C,
    0x1F61D,
    0x1F612,
    0x1F60F,
    0x1F613,
    0x1F614,
    0x1F61E,
    0x1F616,
    0x1F625,
    0x1F630,
    0x1F628,
    0x1F623,
    0x1F622,
    0x1F62D,
    0x1F602,
    0x1F632,
    0x1F631,
};

// Glide is the bubble moving between emoji while it shows; fade is its exit after a release.
constexpr int kGlideMs = 150;
constexpr int kFadeMs = 250;

} // namespace

QXEmojiView::QXEmojiView(QWidget* parent)
    : QWidget(parent)
{
    build();
}

QXEmojiView::QXEmojiView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    build();
}

QXEmojiView::~QXEmojiView()
{
    // Takes this view off the delegate's list before the view goes.
    setDelegate(nullptr);
    // The bubble may live on the window, outside this view.
    delete m_emojiPadLayer.data();
}

void QXEmojiView::build()
{
    for (int i = 0; i < kEmojiCount; ++i) {
        // The number is i + 1 padded to three digits: index 0 gives emo_001.png, index 27 gives
        // emo_028.png.
        m_emojiArray.append(QStringLiteral("emo_%1.png").arg(i + 1, 3, 10, QLatin1Char('0')));
        m_symbolArray.append(QString::fromUcs4(&kSymbols[i], 1));
    }
    // The bubble starts as a hidden, fully transparent child; updateWithIndex moves it to the
    // window on first use.
    m_emojiPadLayer = new QXEmojiViewLayer(this);
    m_emojiPadLayer->hide();
    Animator::setOpacity(m_emojiPadLayer, 0);
    setAttribute(Qt::WA_TranslucentBackground);
}

void QXEmojiView::setDelegate(QXEmojiViewDelegate* delegate)
{
    // Returns early for the same delegate, so the view is never listed twice.
    if (m_delegate == delegate)
        return;
    if (m_delegate)
        m_delegate->m_views.removeAll(QPointer<QXEmojiView>(this));
    m_delegate = delegate;
    if (m_delegate)
        m_delegate->m_views.append(QPointer<QXEmojiView>(this));
}

qreal QXEmojiView::bubbleOpacity() const
{
    if (!m_emojiPadLayer || m_emojiPadLayer->isHidden())
        return 0;
    return Animator::opacity(m_emojiPadLayer);
}

int QXEmojiView::indexAt(const QPointF& point, qreal viewWidth)
{
    // With a width of 320 the side is about 45.71, so the point (100, 50) gives column 2, row 1,
    // index 9. The negated test also rejects a NaN side.
    const qreal side = viewWidth / kColumns;
    if (!(side > 0))
        return -1;
    // Clamped explicitly: a finger slid past an edge stays in the edge column
    // rather than wrapping to the next row.
    const int column = std::clamp(int(std::floor(point.x() / side)), 0, kColumns - 1);
    // Rows are clamped only at the top; a point below the fourth row gives index 28 or more and so
    // -1.
    const int row = std::max(0, int(std::floor(point.y() / side)));
    // Computed in 64 bits so a huge y cannot overflow before the bounds check.
    const qint64 index = qint64(row) * kColumns + column;
    return index < kEmojiCount ? int(index) : -1;
}

QRectF QXEmojiView::emojiFrame(int index, qreal viewWidth)
{
    const qreal side = viewWidth / kColumns;
    // With a width of 320 the inset is about 0.36, so index 9 is drawn at about (91.8, 46.1).
    const qreal inset = (side - kEmojiSide) / 2;
    return { side * (index % kColumns) + inset, side * (index / kColumns) + inset, kEmojiSide,
        kEmojiSide };
}

void QXEmojiView::cancelTouch()
{
    // Without a touch this does nothing, so hiding an idle view leaves the bubble alone.
    if (m_touchedIndex < 0)
        return;
    m_touchedIndex = -1;
    hideBubble(false);
    update();
}

QRect QXEmojiView::bubbleRectInLayerParent() const
{
    // The bubble's top-left is mapped into the layer's current parent; its size is always the
    // layer's fixed size.
    const QRect own = m_bubbleFrame.toAlignedRect();
    QWidget* host = m_emojiPadLayer->parentWidget();
    if (host == nullptr || host == this)
        return QRect(own.topLeft(), QSize(QXEmojiViewLayer::kWidth, QXEmojiViewLayer::kHeight));
    return QRect(
        mapTo(host, own.topLeft()), QSize(QXEmojiViewLayer::kWidth, QXEmojiViewLayer::kHeight));
}

void QXEmojiView::updateWithIndex(int index, bool animated)
{
    if (index < 0 || index >= kEmojiCount || !m_emojiPadLayer)
        return;
    m_touchedIndex = index;
    const QRectF emoji = emojiFrame(index, width());
    // For the emoji at (91.8, 46.1) the bubble starts at (73.8, -19.9), above the view's top edge.
    m_bubbleFrame = QRectF(emoji.left() - kBubbleLeftInset, emoji.top() - kBubbleTopInset,
        QXEmojiViewLayer::kWidth, QXEmojiViewLayer::kHeight);

    // The bubble stands above the top row, so it lives on the window, not clipped
    // by this view.
    QWidget* host = window() != this ? window() : this;
    // After a reparent the old geometry is in other coordinates, so the bubble jumps instead of
    // gliding.
    if (m_emojiPadLayer->parentWidget() != host) {
        m_emojiPadLayer->setParent(host);
        animated = false;
    }
    m_emojiPadLayer->setEmoji(ImageLoader::shared().pixmap(
        m_emojiArray.at(index), QSizeF(QXEmojiViewLayer::kEmojiFrame.size())));
    const QRect target = bubbleRectInLayerParent();
    // The bubble glides only when it is already visible and not fully faded; otherwise pending
    // animations are finished and it jumps to the new place.
    const bool wasShown = m_emojiPadLayer->isVisible() && Animator::opacity(m_emojiPadLayer) > 0;
    if (animated && wasShown) {
        Animator::setGeometry(m_emojiPadLayer, target, AnimationOptions::lasting(kGlideMs));
    } else {
        Animator::finishAll(m_emojiPadLayer);
        m_emojiPadLayer->setGeometry(target);
    }
    if (Animator::opacity(m_emojiPadLayer) != 1)
        Animator::setOpacity(m_emojiPadLayer, 1);
    // Raised so the bubble stands above the window's other children.
    m_emojiPadLayer->show();
    m_emojiPadLayer->raise();
}

void QXEmojiView::hideBubble(bool animated)
{
    if (!m_emojiPadLayer)
        return;
    // Ends any glide or earlier fade before the new state starts.
    Animator::finishAll(m_emojiPadLayer);
    if (animated) {
        QPointer<QXEmojiViewLayer> layer = m_emojiPadLayer;
        QPointer<QXEmojiView> self = this;
        // The completion holds guarded pointers, since the view or the layer may be gone when the
        // fade ends.
        Animator::fadeTo(layer, 0, AnimationOptions::lasting(kFadeMs, [self, layer] {
            // A new touch may have shown the bubble again meanwhile.
            if (self && layer && self->m_touchedIndex < 0)
                layer->hide();
        }));
    } else {
        Animator::setOpacity(m_emojiPadLayer, 0);
        m_emojiPadLayer->hide();
    }
}

void QXEmojiView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each image is asked for at the emoji's size; an image that fails to load leaves its cell
    // empty.
    for (int i = 0; i < kEmojiCount; ++i) {
        const QRectF frame = emojiFrame(i, width());
        const QPixmap image = ImageLoader::shared().pixmap(m_emojiArray.at(i), frame.size());
        if (!image.isNull())
            painter.drawPixmap(frame, image, QRectF(QPointF(0, 0), image.size()));
    }
}

bool QXEmojiView::event(QEvent* event)
{
    // The cancel event is consumed here and does not reach QWidget.
    if (event->type() == TouchArbiter::cancelEventType()) {
        cancelTouch();
        return true;
    }
    return QWidget::event(event);
}

void QXEmojiView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // A press while a cancelled or lost touch left state behind starts clean.
    m_touchedIndex = -1;
    const int index = indexAt(event->position(), width());
    if (index >= 0)
        updateWithIndex(index, false);
}

void QXEmojiView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // A move onto no emoji, or onto the same one, leaves the bubble where it is.
    if (m_touchedIndex < 0)
        return;
    const int index = indexAt(event->position(), width());
    if (index >= 0 && index != m_touchedIndex)
        updateWithIndex(index, true);
}

void QXEmojiView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The index is read before the reset; a release without a touch reports nothing.
    const int index = m_touchedIndex;
    m_touchedIndex = -1;
    if (index < 0)
        return;
    hideBubble(true);
    update();
    // Reported last, after the state is reset, so the delegate finds the view idle.
    if (m_delegate)
        m_delegate->didTouchEmojiView(this, m_symbolArray.at(index));
}

void QXEmojiView::hideEvent(QHideEvent* event)
{
    // The bubble may live on the window, so it must not outlast this view being hidden.
    cancelTouch();
    QWidget::hideEvent(event);
}
