#pragma once

#include "content/detail/MediaDetailComposeController.h"

#include <memory>

// A comment on a medium ("评论") or a reply to a comment ("回复"). Sent, the screen
// that opened it reloads when next shown and the composer goes; refused, a note says so
// and the composer stays with the text.
class MediaDetailReplyComposeController final : public MediaDetailComposeController
{
    Q_OBJECT

public:
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kFailedMessage = QStringLiteral("发表失败，请重试!");

    MediaDetailReplyComposeController(qint64 itemId, int mediaType, QWidget* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<MediaDetailReplyComposeController> initWithMediaId(
        qint64 mediaId);
    [[nodiscard]] static std::unique_ptr<MediaDetailReplyComposeController> initWithCommentId(
        qint64 commentId);

    /// The "完成" button.
    void reply() { send(); }

protected:
    void sendText(const QString& text) override;
    void didSend() override;
    void didFail() override;
};
