#pragma once

#include "publishing/compose/QXPostController.h"

class FeedbackDelegate;

// "意见反馈": a compose screen (emoji, voice and photo tabs, at most 245 characters) on
// which a member, or a guest from the sign-in screen, writes to the product's team,
// optionally with a photo. "完成" sends the text trimmed and stripped of markup when it
// is 1 to 245 characters long; the screen closes once the server has it.
class QXFeedBackViewController final : public QXPostController
{
    Q_OBJECT

public:
    static constexpr int kMaxCharacters = 245;
    static inline const QString kTitle = QStringLiteral("意见反馈");
    static inline const QString kPlaceholder
        = QStringLiteral("请输入意见和建议（匿名反馈请提供邮箱和昵称）");
    static inline const QString kLengthMessage
        = QStringLiteral("请输入1~245个字符间长度的意见反馈!");

    explicit QXFeedBackViewController(QWidget* parent = nullptr);
    ~QXFeedBackViewController() override;

    /// What is sent of `text`: white space and line breaks trimmed from both ends, markup
    /// tags removed, and trimmed again.
    [[nodiscard]] static QString feedbackText(const QString& text);

    [[nodiscard]] FeedbackDelegate* delegate() const { return m_delegate; }

    /// The "完成" button.
    void publish();
    /// The back button.
    void cancel();
    /// The server has the feedback: the screen goes.
    void didFinishWallPosting();

protected:
    void viewDidLoad() override;

private:
    FeedbackDelegate* m_delegate = nullptr;
};
