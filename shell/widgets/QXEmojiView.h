#pragma once

#include "shell/widgets/QXEmojiViewLayer.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QXEmojiViewDelegate;

// The emoji pane shown in place of the keyboard: 28 emoji in 7 columns of square
// cells (side = width / 7), 4 rows, one page. Touching an emoji shows it enlarged
// in a key-top bubble that follows the finger from emoji to emoji; lifting the finger
// hands the last emoji's character to the delegate, once. A touch that begins on no
// emoji shows nothing and reports nothing. A cancelled touch hides the bubble and
// reports nothing.
//
//   +------+------+-- ... --+   cell i: column i % 7, row i / 7
//   | 0    | 1    |         |   image 45 x 45 centred in the cell
//   +------+------+-- ... --+   bubble 82 x 111, its emoji over the cell
//   | 7    | 8    |         |
class QXEmojiView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = 7;
    static constexpr int kEmojiCount = 28;
    static constexpr qreal kEmojiSide = 45;
    static constexpr qreal kBubbleLeftInset = 18; // bubble edge left of the emoji
    static constexpr qreal kBubbleTopInset = 66; // bubble top above the emoji

    explicit QXEmojiView(QWidget* parent = nullptr);
    explicit QXEmojiView(const QRect& frame, QWidget* parent = nullptr);
    ~QXEmojiView() override;

    [[nodiscard]] QXEmojiViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXEmojiViewDelegate* delegate);

    [[nodiscard]] const QStringList& emojiArray() const { return m_emojiArray; }
    [[nodiscard]] const QStringList& symbolArray() const { return m_symbolArray; }
    [[nodiscard]] int touchedIndex() const { return m_touchedIndex; }
    [[nodiscard]] QXEmojiViewLayer* emojiPadLayer() const { return m_emojiPadLayer; }
    /// The bubble's frame in this view's coordinates (it may stand above the view).
    [[nodiscard]] QRectF bubbleFrame() const { return m_bubbleFrame; }
    /// Whether the bubble shows (or is fading in or out).
    [[nodiscard]] qreal bubbleOpacity() const;

    [[nodiscard]] qreal cellSide() const { return width() / qreal(kColumns); }
    /// The emoji cell under `point`, or -1 for none. Points left of or above the view
    /// count as the first column or row, points right of it as the last column.
    [[nodiscard]] static int indexAt(const QPointF& point, qreal viewWidth);
    /// Where emoji `index` is drawn, in a view of `viewWidth`.
    [[nodiscard]] static QRectF emojiFrame(int index, qreal viewWidth);

    /// Ends a touch in progress without reporting it.
    void cancelTouch();

protected:
    /// A scroll container around the view taking the touch cancels it (TouchArbiter).
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void updateWithIndex(int index, bool animated);
    void hideBubble(bool animated);
    [[nodiscard]] QRect bubbleRectInLayerParent() const;

    QStringList m_emojiArray;
    QStringList m_symbolArray;
    QPointer<QXEmojiViewLayer> m_emojiPadLayer;
    QXEmojiViewDelegate* m_delegate = nullptr; // detaches itself when it dies
    QRectF m_bubbleFrame;
    int m_touchedIndex = -1;
};
