#pragma once

#include "content/events/ActivityOperationComposeController.h"

#include <memory>

// The report of an event or of one of its comments: a preset text the member may
// change. Sent, a note says so and the composer goes; refused, a note says so and it
// stays with the text. Only blanks are trimmed: a text of nothing but line breaks is
// sent, one of nothing but blanks is not.
class ActivityReportViewController final : public ActivityOperationComposeController
{
    Q_OBJECT

public:
    /// What is reported.
    enum Type : int { OnEvent = 0, OnComment = 1 };

    static inline const QString kPresetText = QStringLiteral("这是一条不良信息，我要举报");
    static inline const QString kSendingText = QStringLiteral("正在处理请求...");
    static inline const QString kSentTitle = QStringLiteral("成功");
    static inline const QString kSentMessage = QStringLiteral("举报成功!");
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kFailedMessage = QStringLiteral("举报失败, 请重试!");

    ActivityReportViewController(qint64 itemId, int type, QWidget* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<ActivityReportViewController> initWithActivityId(
        qint64 activityId);
    [[nodiscard]] static std::unique_ptr<ActivityReportViewController> initWithCommentId(
        qint64 commentId);

    [[nodiscard]] int itemType() const { return mediaType(); }

    /// The "完成" button.
    void report() { send(); }

    void didFinishReport() override { finished(true); }
    void didFailReportRequest(const QXError&) override { finished(false); }

protected:
    void viewDidLoad() override;
    void sendText(const QString& text) override;
    void didSend() override;
    void didFail() override;
    [[nodiscard]] QString sendingMessage() const override { return kSendingText; }
};
