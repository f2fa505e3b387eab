#pragma once

#include "content/detail/MediaDetailComposeController.h"

#include <memory>

// The report of a medium or a comment: a preset text the member may change. Sent, a
// note says so and the composer goes; refused, a note says so and it stays with the
// text.
class MediaDetailReportComposeController final : public MediaDetailComposeController
{
    Q_OBJECT

public:
    static inline const QString kPresetText = QStringLiteral("这是一条不良信息，我要举报");
    static inline const QString kSentTitle = QStringLiteral("举报");
    static inline const QString kSentMessage = QStringLiteral("举报成功!");
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kFailedMessage = QStringLiteral("举报失败, 请重试!");

    MediaDetailReportComposeController(qint64 itemId, int mediaType, QWidget* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<MediaDetailReportComposeController> initWithMediaId(
        qint64 mediaId);
    [[nodiscard]] static std::unique_ptr<MediaDetailReportComposeController> initWithCommentId(
        qint64 commentId);

    /// The "完成" button.
    void report() { send(); }

protected:
    void viewDidLoad() override;
    void sendText(const QString& text) override;
    void didSend() override;
    void didFail() override;
};
