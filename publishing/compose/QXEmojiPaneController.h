#pragma once

#include "publishing/compose/QXPostControllerDelegate.h"
#include "shell/base/QXViewController.h"
#include "shell/widgets/QXEmojiView.h"
#include "shell/widgets/QXEmojiViewDelegate.h"

#include <QPointer>

class QPlainTextEdit;

// The emoji pane: the 28-emoji grid in the keyboard's place. A tapped emoji goes into
// the compose text at the caret; a selection stays selected, behind the emoji. It has
// no value of its own.
class QXEmojiPaneController final : public QXViewController,
                                    public QXPostControllerDelegate,
                                    public QXEmojiViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kTopInset = 10;

    explicit QXEmojiPaneController(QXPostController* controller, QWidget* parent = nullptr);
    ~QXEmojiPaneController() override;

    [[nodiscard]] QXEmojiView* emojiView() const { return m_emojiView; }

    void didTouchEmojiView(QXEmojiView* emojiView, const QString& emoji) override;
    /// Puts `emoji` into `textView` at its caret, keeping a selection behind it.
    static void insertEmoji(QPlainTextEdit* textView, const QString& emoji);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QXEmojiView> m_emojiView;
};
