#pragma once

#include "content/events/ActivityOperationComposeController.h"

#include <memory>

// A comment on an event ("评论", with the photo pane) or a reply to one of its comments
// ("回复"). Sent, the detail screen hears of the new comment (of a reply: nothing to
// add, so it reloads) and the composer goes; refused, a note says so and the composer
// stays with the text.
class ActivityCommentViewController final : public ActivityOperationComposeController
{
    Q_OBJECT

public:
    /// What the comment is about.
    enum Type : int { OnEvent = 0, Reply = 1 };

    static inline const QString kSendingText = QStringLiteral("正在发布...");
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kCommentFailedMessage = QStringLiteral("评论失败，请重试!");
    static inline const QString kReplyFailedMessage = QStringLiteral("发表失败，请重试!");

    ActivityCommentViewController(qint64 itemId, int type, QWidget* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<ActivityCommentViewController> initWithActivityId(
        qint64 activityId);
    [[nodiscard]] static std::unique_ptr<ActivityCommentViewController> initWithCommentId(
        qint64 commentId);

    [[nodiscard]] int itemType() const { return mediaType(); }

    /// The "完成" button.
    void publish() { send(); }

    void didFinishCommentUpdating(const QJsonObject& comment) override;
    void didFailCommentUpdating(const QXError& error) override;

protected:
    void sendText(const QString& text) override;
    void didSend() override;
    void didFail() override;
    [[nodiscard]] QString sendingMessage() const override { return kSendingText; }

private:
    QJsonObject m_comment;
};
