/*
 * Builds an emoji grid below a 10-point inset and keeps it sized to the pane. A tapped emoji goes
 * into the post controller's text view, and the controller is then told the text changed so its
 * counter and placeholder follow.
 */
#include "publishing/compose/QXEmojiPaneController.h"

#include "publishing/compose/QXPostController.h"
#include "shell/widgets/QXEmojiView.h"

#include <QPlainTextEdit>
#include <QTextCursor>

QXEmojiPaneController::QXEmojiPaneController(QXPostController* controller, QWidget* parent)
    : QXViewController(parent)
{
    setTitle(QXPostTypes::tabStyle(QXPostPaneEmoji));
    setPostController(controller);
}

QXEmojiPaneController::~QXEmojiPaneController() = default;

void QXEmojiPaneController::viewDidLoad()
{
    // The height is clamped at 0, so a pane shorter than kTopInset gets an empty view rather than
    // a negative height.
    m_emojiView
        = new QXEmojiView(QRect(0, kTopInset, width(), std::max(0, height() - kTopInset)), this);
    m_emojiView->setDelegate(this);
    m_emojiView->show();
    QXViewController::viewDidLoad();
}

void QXEmojiPaneController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    if (m_emojiView)
        m_emojiView->setGeometry(0, kTopInset, width(), std::max(0, height() - kTopInset));
}

void QXEmojiPaneController::insertEmoji(QPlainTextEdit* textView, const QString& emoji)
{
    if (!textView || emoji.isEmpty())
        return;
    QTextCursor cursor = textView->textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    // Moving the cursor to the start drops the selection, so the insert below deletes nothing.
    // Example: "abc" with "b" selected (start 1, length 1) and an emoji two units long: the text
    // becomes "a", emoji, "bc", and the selection is reset to 3..4, still covering "b".
    cursor.setPosition(start);
    cursor.insertText(emoji);
    const int after = start + int(emoji.size());
    cursor.setPosition(after);
    cursor.setPosition(after + length, QTextCursor::KeepAnchor);
    textView->setTextCursor(cursor);
}

void QXEmojiPaneController::didTouchEmojiView(QXEmojiView* emojiView, const QString& emoji)
{
    QXPostController* controller = postController();
    if (!controller)
        return;
    insertEmoji(controller->textView(), emoji);
    // textViewDidChange reads the whole text again, so running it after the text view's own change
    // signal leaves the same count.
    controller->textViewDidChange();
}
