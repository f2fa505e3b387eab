#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "publishing/compose/QXPhotoItem.h"

#include <QPointer>

class QXFeedBackViewController;

// Sends a feedback to the product's team: POST "systems/feedback.cn.json" with the
// account's session ("anonymitySession" for a guest, "session" for a member) and
// {"comment":{"body":text}}, plus "medium" {"data","mimeType"} when a photo goes with
// it. Behind "正在反馈..."; a success leaves "反馈成功" and closes the screen, a failure
// of any kind leaves "反馈失败" with the screen and its text as they were.
//
// Owned by its screen, which it refers to without owning; destroying it aborts the
// request without any callback.
class FeedbackDelegate final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    static inline const QString kPath = QStringLiteral("systems/feedback.cn.json");
    static inline const QString kSendingMessage = QStringLiteral("正在反馈...");
    static inline const QString kSentTitle = QStringLiteral("反馈成功");
    static inline const QString kSentMessage
        = QStringLiteral("感谢你的反馈，我们会在一个工\n作日内给回复");
    static inline const QString kFailedTitle = QStringLiteral("反馈失败");
    static inline const QString kFailedMessage = QStringLiteral("服务器或网络异常,请稍后重试");

    explicit FeedbackDelegate(QXFeedBackViewController* controller);
    ~FeedbackDelegate() override;

    [[nodiscard]] QXFeedBackViewController* controller() const { return m_controller; }

    /// Sends `text` with `photo` (may be null); a second call while one travels is ignored.
    void commitFeedBack(const QString& text, const QXPhotoItemPtr& photo);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    QPointer<QXFeedBackViewController> m_controller;
};
