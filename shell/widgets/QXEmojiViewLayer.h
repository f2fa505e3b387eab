#pragma once

#include <QPixmap>
#include <QWidget>

// The key-top bubble over a touched emoji: the bubble picture over the whole 82 x 111
// frame and the emoji enlarged to 55 x 55 in its upper part. Touches pass through.
class QXEmojiViewLayer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 82;
    static constexpr int kHeight = 111;
    static constexpr QRect kEmojiFrame { 13, 11, 55, 55 };
    static constexpr const char* kBubbleImage = "emoji_touch.png";

    explicit QXEmojiViewLayer(QWidget* parent = nullptr);

    [[nodiscard]] QPixmap emoji() const { return m_emoji; }
    void setEmoji(const QPixmap& emoji);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_emoji;
};
