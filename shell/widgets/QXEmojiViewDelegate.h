#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QXEmojiView;

// Told which emoji a finger lifted from. A delegate that goes away first detaches
// itself from every view it serves, so no view calls a destroyed delegate.
class QXEmojiViewDelegate
{
public:
    QXEmojiViewDelegate() = default;
    QXEmojiViewDelegate(const QXEmojiViewDelegate&) = delete;
    QXEmojiViewDelegate& operator=(const QXEmojiViewDelegate&) = delete;
    virtual ~QXEmojiViewDelegate();

    /// `emoji` is the character of the emoji, one code point.
    virtual void didTouchEmojiView(QXEmojiView* emojiView, const QString& emoji) { }

private:
    friend class QXEmojiView;
    QList<QPointer<QXEmojiView>> m_views;
};
